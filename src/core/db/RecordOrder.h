#pragma once
// The order in which an open table shows its records: the live record numbers sorted by the
// key of the ordering expression (by number when there is none), over a flat array of keys,
// one fixed-width key per record.
//
// Changes are taken in cheaply and settled when the order is next read: records appended
// since are kept aside (pending) and merged in one pass; records deleted stay in place
// (stale) until then, so that deleting many records one after another does not shift the
// whole order each time.  While a record filter is installed, rows() is the order filtered,
// rebuilt when it was invalidated.  The unit knows nothing of files: the table hands it the
// records' bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/KeyExpression.h"
#include "core/db/Mdx.h"

namespace rv::db {

class RecordOrder {
public:
    using Accepts = std::function<bool(int recNo)>;

    // The key that orders the records; nothing for record-number order.  Takes effect at the
    // next build.
    void setKey(std::optional<KeyExpression> key);
    const std::optional<KeyExpression>& key() const { return key_; }
    int keyLength() const { return key_ ? key_->keyLength() : 0; }

    // Building from every record of a table of `count` records: begin, then add each record
    // (in ascending number; deleted ones too, they are skipped), then finish.
    void begin(int count);
    void add(int recNo, std::string_view record);
    void finish();
    // The order from index entries of the ordering key (every record, in key order);
    // deleted[r] is true for the deleted record r (index 0 unused).
    void adopt(int count, const std::vector<mdx::TagEntry>& entries, const std::vector<char>& deleted);
    // The order from a tag's keys as the table builds them: every record's key by number
    // (keyLength bytes each, record 1 first, taken over) and the record numbers in key order;
    // deleted[r] is true for the deleted record r (index 0 unused).
    void adoptKeys(int count, std::string keysByRecord, const std::vector<uint32_t>& order,
                   const std::vector<char>& deleted);
    // The order from the leaves of an index tag of the ordering key: `walk` feeds every
    // entry (record number, key bytes valid during the call; not looked at, may be null) in
    // the tag's order to the function it is given;
    // `deleted` lists the deleted records in ascending order.  The entries must hold every
    // record 1..count exactly once (deleted ones too), otherwise, or when walk fails, nothing
    // is kept and the result is false.  Their order is the caller's to vouch for (key order,
    // equal keys by number): it is not compared again.
    //
    // Only the record numbers are taken: the keys, which only a change to the order needs,
    // are fetched from `later` the first time one is needed, so that showing the records
    // costs neither the time nor the memory of copying every key.
    using EntrySink = std::function<bool(uint32_t recNo, const char* key)>;
    using Walk = std::function<bool(const EntrySink&)>;
    using RecordSink = std::function<void(int recNo, std::string_view record)>;
    // Where an order taken from leaves gets its keys: `walk` gives the same entries again;
    // when it cannot (false: the index file is no longer what it was), `records` feeds
    // records 1..count (the count at adoption) by number, every key is computed from them and
    // the order is put in their order.
    struct KeySource {
        Walk walk;
        std::function<void(int count, const RecordSink&)> records;
    };
    bool adoptLeaves(int count, const std::vector<uint32_t>& deleted, const Walk& walk, KeySource later);
    bool keysFetched() const { return !later_; }
    bool built() const { return built_; }
    void clear();  // forgets everything; built() becomes false

    // ---- Changes ----
    // Room for keys up to record `count` (records appended since the build).
    void grow(int count);
    // Records the key of record r from its bytes (the new or changed record).
    void computeKey(int recNo, std::string_view record);
    void addAppended(int recNo);  // a live record appended: pending until settled
    void markDeleted(int recNo);  // a record deleted: stale until settled
    size_t deletedSinceSettled() const { return stale_.size(); }
    void erase(int recNo);   // takes a record out now (settling first)
    void insert(int recNo);  // puts a record in its place now (settling first)
    void invalidateRows() { dropRows(); }
    // Whether rows(accepts) would give the filtered rows it kept, without asking `accepts`.
    bool rowsKept() const { return visibleValid_; }

    // ---- Reading ----
    // Merges the pending records in and takes the stale ones out.
    void settle();
    // Merges the pending records only; the stale ones stay (callers skip them).
    void mergePending();
    const std::vector<int>& order() const { return order_; }  // as it stands, stale ones included
    // The settled order, filtered by `accepts` when one is given (kept until invalidated).
    const std::vector<int>& rows(const Accepts& accepts);
    // The first n of those rows (fewer when there are not so many), asking `accepts` in the
    // order only as far as needed; the rows found are kept and later calls go on from there
    // until every record was asked, when they are the rows (rowsKept()).  The same `accepts`
    // must be given each time until the rows are invalidated.
    const std::vector<int>& firstRows(size_t n, const Accepts& accepts);
    // Record a before record b: by key, equal keys by number.
    bool less(int a, int b);
    // Position of record r's place in `rows` (where it is, or where it would be).
    size_t placeOf(const std::vector<int>& rows, int recNo);

private:
    // Fetches the keys of an order taken from leaves without them (see KeySource).
    void needKeys();
    // less() once the keys are there.
    bool before(int a, int b) const;

    // Where record r's key lies in keys_: its own place by number, or, for an order taken
    // from index leaves, the place given in slots_.
    size_t slotOf(int r) const { return slots_.empty() ? size_t(r - 1) : size_t(slots_[size_t(r - 1)]); }
    const char* keyOf(int r) const { return keys_.data() + slotOf(r) * size_t(keyLength()); }
    char* keyAt(int r) { return keys_.data() + slotOf(r) * size_t(keyLength()); }

    std::optional<KeyExpression> key_;
    std::string keys_;            // keyLength bytes per record: record 1 first, or as slots_ says
    // For an order taken from index leaves: the place of each record's key in keys_, which
    // holds the keys in the leaves' order (copied in one sequential sweep), records appended
    // since after them.  Empty otherwise.
    std::vector<int> slots_;
    std::optional<KeySource> later_;  // where the keys are still to come from
    int laterCount_ = 0;              // the records the leaves held
    std::vector<int> order_;      // live records in order
    std::vector<int> pending_;    // live records appended since the order was last settled
    std::vector<int> stale_;      // records deleted since, still in order_ until it is settled
    std::vector<int> visible_;    // order_ filtered, built on demand
    bool visibleValid_ = false;   // visible_ holds every row
    bool partial_ = false;        // visible_ holds the rows among order_'s first scanned_
    size_t scanned_ = 0;
    void dropRows() {
        visibleValid_ = false;
        partial_ = false;
    }
    bool built_ = false;
};

// Sorts record numbers (given in ascending order) by their keys (kl bytes each in `flat`,
// record 1 first), equal keys by number.
void sortByKeys(std::vector<int>& recs, const char* flat, size_t kl);

}  // namespace rv::db
