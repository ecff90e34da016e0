#pragma once
// The production index file (.MDX) in the dBase IV multiple-index format: a header, a tag
// table and one B-tree of character keys per tag.  The engine keeps at most the tag
// NewIndex in it, but reads any tag count another program may have written.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::db::mdx {

struct TagEntry {
    std::string key;     // exactly keyLength bytes
    uint32_t recno = 0;  // 1-based record number in the table
};

struct TagData {
    std::string name;        // tag name (see storableTagName), stored with a-z in upper case
    std::string expression;  // key expression text
    int keyLength = 0;       // 1..100 bytes
    bool descending = false;
    bool unique = false;
    std::vector<TagEntry> entries;  // in key order (then record number)
    char keyType = 'C';  // 'C'; tags of other programs may be 'N' (12-byte BCD) or 'D' (8-byte
                         // double), whose keys are kept as their raw bytes
    // The entries as the engine builds them, instead of `entries` (which is then empty):
    // every record's key by record number (keyLength bytes each, record 1 first) and the
    // record numbers in key order (then number).  Ascending tags only.
    std::string keysByRecord{};
    std::vector<uint32_t> order{};
};

struct MdxContents {
    std::string tableName;  // the table's name without folder and extension, upper case
    std::vector<TagData> tags;
};

// Puts a tag's entries, given in ascending key order (records of one key in record order),
// into the order the tag holds them: a unique tag keeps only the first record of each key;
// a descending tag lists the keys from the highest down, records of one key still in record
// order.
void arrangeEntries(TagData& tag);

// Whether a tag name can be written: 1 to 10 bytes, none of them a control character.  The
// names this engine gives its own tags are stricter (letters, digits and "_"); names of other
// programs' tags may hold any other byte, such as an accented letter, and are kept as they are.
bool storableTagName(std::string_view name);

// What the table file was like when an index file was written from its records: the file's
// identity, size and change times, its record count and which records were deleted.  An index
// file written with it says "these trees hold the keys of exactly those records", so that a
// later opening can take the order from the leaves instead of reading every record.  It is
// kept in bytes of the header that the format leaves unused (other programs ignore them), the
// deleted records' numbers in pages after the trees, and a checksum of the whole file guards
// both: a file another program rewrote or changed in place no longer matches.
struct Freshness {
    uint64_t tableSize = 0;
    int64_t modifiedSeconds = 0;
    uint32_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    uint32_t changedNanoseconds = 0;
    uint64_t inode = 0;
    uint32_t recordCount = 0;
    std::vector<uint32_t> deleted;  // ascending record numbers

    // The same table file state (the deleted records are not compared).
    bool sameFile(const Freshness& other) const;
};

// Writes the whole index file: a new file beside the old one, flushed and renamed into place.
// With `freshness` the file carries it (see Freshness).  Raises DatabaseError when it cannot
// be written.
void writeMdx(const std::filesystem::path& path, const MdxContents& contents, const Freshness* freshness = nullptr);

// Writes the table file's state (size, times, inode; not the records) of the freshness record
// of an index file written with one, in place: for a writer whose own change to the table
// file (its header's index flag) follows the index file.  False when the file has no record
// or cannot be written.
bool restampMdx(const std::filesystem::path& path, const Freshness& freshness);

// Reads an index file.  Nothing when the file is missing, damaged, or uses a part of the
// format this reader does not understand; it never raises and never reads out of bounds.
// With withEntries false only the tag names, expressions and key lengths are read.
std::optional<MdxContents> readMdx(const std::filesystem::path& path, bool withEntries = true);

// An index file written with a Freshness, open for taking one tag's order from its order
// record or its leaves.  read() gives nothing for a missing or damaged file or one without
// the record; it reads only the header, the record and the deleted records' numbers.
// recordOrder then reads a tag's record numbers; forEachEntry reads the whole file once,
// checking the checksum on the way.
class StampedIndex {
public:
    static std::optional<StampedIndex> read(const std::filesystem::path& path);
    StampedIndex(StampedIndex&& other) noexcept;
    StampedIndex& operator=(StampedIndex&&) = delete;
    StampedIndex(const StampedIndex&) = delete;
    ~StampedIndex();

    const Freshness& freshness() const { return freshness_; }
    // The tag's name, expression, key length, type and flags (no entries); nothing when the
    // file has no such tag (names compared without regard to case).
    std::optional<TagData> tag(std::string_view name) const;
    // Calls entry(record number, key bytes valid during the call) for every entry of the tag
    // in its order, straight from its leaves (which the writer lays out one after another
    // behind the tag's header block), while the whole file passes through the checksum.
    // False when the tag is missing, its leaves are not as written, entry returned false, or
    // the checksum does not match: entries already given must then be forgotten.
    bool forEachEntry(std::string_view name, const std::function<bool(uint32_t, const char*)>& entry) const;
    // The tag's record numbers in key order, as the file's order record holds them (read
    // from a few pages, without the leaves): nothing when the file has none for the tag or
    // its checksum does not match.  Only the record and the tag's own header are checked,
    // so the tag's description must be compared by the caller (tag()).
    std::optional<std::vector<uint32_t>> recordOrder(std::string_view name) const;

private:
    StampedIndex() = default;
    int fd_ = -1;
    size_t size_ = 0;
    std::string header_;  // the header and the tag table (the first four pages)
    Freshness freshness_;
};

}  // namespace rv::db::mdx
