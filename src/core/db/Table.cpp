// The table engine: opening and closing, the header and its count, fields, editing, the
// index file and packing.  The open file (mapping, locks, passes over the records) is
// TableFile's, and the order of the records RecordOrder's; every change is written with
// pwrite, which the mapping sees at once.

#include "core/db/Table.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <system_error>
#include <thread>

#include "core/db/DbfFormat.h"
#include "core/db/FileLock.h"
#include "core/db/KeyExpression.h"
#include "core/db/Mdx.h"
#include "core/db/RecordOrder.h"
#include "core/db/TableFile.h"
#include "core/db/VideoTable.h"

namespace rv::db {

namespace fs = std::filesystem;

namespace {

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

// The existing file `name` in `dir` whatever its letter case.
std::optional<fs::path> findNoCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec))
        if (equalsNoCase(it->path().filename().string(), name)) return dir / it->path().filename();
    return std::nullopt;
}

// A new file beside `target` that is only visible under its own temporary name.
struct TempFile {
    fs::path path;
    int fd = -1;
    explicit TempFile(const fs::path& target, const char* purpose) {
        std::string tmpl = (target.parent_path() / ("." + target.filename().string() + "." + purpose + "-XXXXXX")).string();
        fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd < 0) systemError("Creating a new file beside", target);
        path = tmpl;
    }
    void keep() { path.clear(); }  // renamed into place: nothing to clean up
    ~TempFile() {
        if (!path.empty()) ::unlink(path.c_str());
        if (fd >= 0) ::close(fd);
    }
};

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// ---- the table file's state for an index file's freshness record (mdx::Freshness) ----

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Whether nothing was written to the file between the two looks at it.
bool sameState(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && nanoseconds(a.st_mtim) == nanoseconds(b.st_mtim) &&
           nanoseconds(a.st_ctim) == nanoseconds(b.st_ctim);
}

mdx::Freshness freshnessOf(const struct stat& st, int count) {
    mdx::Freshness f;
    f.tableSize = uint64_t(st.st_size);
    f.modifiedSeconds = int64_t(st.st_mtim.tv_sec);
    f.modifiedNanoseconds = uint32_t(st.st_mtim.tv_nsec);
    f.changedSeconds = int64_t(st.st_ctim.tv_sec);
    f.changedNanoseconds = uint32_t(st.st_ctim.tv_nsec);
    f.inode = uint64_t(st.st_ino);
    f.recordCount = uint32_t(count);
    return f;
}

// File systems stamp a change with a coarse clock (the kernel's tick, up to 10 ms behind the
// real time), so two writes close together may leave the same times.  A state of the file is
// recorded only once the clock has moved clearly past its last change: any later write then
// leaves different times.  Times without a fraction of a second come from a file system that
// keeps whole (or two) seconds.
int64_t settleTime(const struct stat& st) {
    return st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0 ? 3'000'000'000 : 30'000'000;
}
int64_t sinceLastChange(const struct stat& st) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now) - std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
}

// A shared holder waits for the file's state to settle before recording it, at most this
// long, and only for tables whose pass over the records at the next opening costs more.
constexpr int64_t kLongestSettleWait = 40'000'000;
constexpr int kRecordsWorthWaiting = 10'000;

constexpr const char* kPackSuffix = "pack";
constexpr const char* kCreateSuffix = "new";

}  // namespace

struct Table::Impl {
    Table& self;
    explicit Impl(Table& t) : self(t) {}

    // ---- Settings that survive closing ----
    fs::path path;
    fs::path base;
    bool wantExclusive = false;
    bool wantReadOnly = false;
    std::string indexName;
    std::map<std::string, std::string> knownTags;  // tag (upper case) -> expression added here
    const DateCodec* codec = nullptr;

    // ---- The open file ----
    TableFile file;
    std::string problem;
    dbf::Layout layout;
    int count = 0;  // records this object sees
    bool dateStamped = false;

    // ---- Order ----
    // The order is built when it is first needed (a walk, a count, a row), not at open, so
    // that opening only to look at the fields or the header costs no pass over the records.
    RecordOrder ord;
    bool orderFromTag = true;  // false after orderBy()
    bool tagOrderReadAll = false;  // the tag's order was built by reading every record
    Filter filter;
    RecordTest recordTest;                   // the filter's test on bytes (see setFilter)
    std::vector<FieldInfo> recordTestFields;  // the field layout it was given for
    bool recordTestFits = false;              // the layout is still that one
    std::string scratch;                      // a record read for the record test

    // ---- Position and editing ----
    int cur = 0;
    bool atEof = true, atBof = true;
    State state = State::Inactive;
    std::string buffer;
    int lockedRecord = 0;
    int probe = 0;                      // record the filter is looking at
    const char* probeBytes = nullptr;  // its bytes, when a scan read them in a block

    // ---- Append batch (see Table::AppendBatch) ----
    int batchDepth = 0;
    std::optional<lock::Guard> batchLock;  // the append lock, held for the batch
    std::string batchData;                 // records batchFirst.. not yet written
    int batchFirst = 0;

    // ---- Durability ----
    bool unsynced = false;    // written since the last fdatasync
    bool indexDirty = false;  // records changed since the .MDX was last written

    // ---- Listeners ----
    int disabled = 0;
    bool pendingChange = false;
    std::map<int, Listener> listeners;
    int nextListener = 1;

    // ================================================================= helpers
    const DateCodec& dates() const { return codec ? *codec : defaultDateCodec(); }
    size_t recLen() const { return layout.recordLength; }
    off_t recordOffset(int r) const { return file.recordOffset(r); }
    int fd() const { return file.fd(); }
    bool exclusiveNow() const { return file.exclusive(); }
    std::string orderText() const { return ord.key() ? ord.key()->text() : std::string(); }

    void notify(Event e) {
        if (disabled > 0) {
            pendingChange = true;
            return;
        }
        if (listeners.empty()) return;
        auto copy = listeners;  // a listener may unsubscribe while being told
        for (auto& [id, l] : copy) l(e);
    }

    void requireOpen() const {
        if (!file.isOpen()) throw DatabaseError("The table " + inQuotes(path) + " is not open.");
    }
    void requireWritable() const {
        requireOpen();
        if (!problem.empty()) throw DatabaseError(problem);
        if (wantReadOnly || !file.openedForWriting())
            throw DatabaseError("The table " + inQuotes(path) + " is open read-only; it cannot be changed.");
    }
    void requireExclusive(const char* what) const {
        requireWritable();
        if (!exclusiveNow())
            throw DatabaseError(std::string(what) + " needs the table " + inQuotes(path) + " open for exclusive use.");
    }

    // ---- records in the file ----
    // Records of an append batch not yet written are read from the batch.
    bool inBatch(int r) const { return !batchData.empty() && r >= batchFirst; }
    const char* batched(int r) const { return batchData.data() + size_t(r - batchFirst) * recLen(); }
    const char* rec(int r) const { return inBatch(r) ? batched(r) : file.record(r); }
    bool deletedAt(int r) const { return rec(r)[0] == dbf::kDeletedFlag; }
    template <class Fn>
    void forEachRecord(int from, int to, Fn&& fn) const {
        if (batchData.empty() || to < batchFirst) return file.forEachRecord(from, to, std::forward<Fn>(fn));
        file.forEachRecord(from, batchFirst - 1, fn);
        for (int r = std::max(from, batchFirst); r <= to; ++r) fn(r, batched(r));
    }

    // fn(r, bytes) for every record 1..count, deleted ones too, the second half on a thread
    // of its own when the table is large enough to be worth one: a pass that mostly waits on
    // memory goes about twice as fast on two cores.  fn must be safe to run on two threads at
    // once; each record is given to it once.
    template <class Fn>
    void forEachRecordInTwo(Fn&& fn) const {
        constexpr int kRecordsWorthTwoThreads = 20000;
        if (count < kRecordsWorthTwoThreads) return forEachRecord(1, count, fn);
        const int half = count / 2;
        std::exception_ptr failed;
        std::optional<std::thread> other;
        try {
            other.emplace([&] {
                try {
                    forEachRecord(half + 1, count, fn);
                } catch (...) {
                    failed = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            forEachRecord(half + 1, count, fn);  // no thread to be had: this one does both halves
        }
        try {
            forEachRecord(1, half, fn);
        } catch (...) {
            if (other) other->join();
            throw;
        }
        if (other) other->join();
        if (failed) std::rethrow_exception(failed);
    }

    // ---- opening ----
    // Reads the header and the record count, and checks the count against the file size.
    void loadFile() {
        writeBatch();
        std::optional<lock::Guard> guard;
        if (!exclusiveNow()) guard.emplace(fd(), lock::kAppend, lock::Mode::Read);
        const std::string_view bytes = file.mapped();
        const size_t mapLength = bytes.size();
        if (mapLength == 0) throw DatabaseError("The file " + inQuotes(path) + " is empty; it is not a dBase table.");
        layout = dbf::parseHeader(bytes, path.string());
        recordTestFits = recordTest && sameFields(recordTestFields, layout.fields);
        file.setRecordLayout(layout.headerLength, layout.recordLength);
        // Bytes after the counted records are no records: the end mark, padding other
        // programs leave, or a record whose append was interrupted before the header counted
        // it.  They are ignored, and the next append writes over them.  A file too short for
        // the records its header counts has lost some of them: it opens read-only.
        const uint64_t room = (uint64_t(mapLength) - layout.headerLength) / layout.recordLength;
        const uint64_t expected = uint64_t(layout.headerLength) + uint64_t(layout.count) * layout.recordLength;
        if (mapLength >= expected) {
            count = int(std::min<uint64_t>(layout.count, INT_MAX));
            problem.clear();
        } else {
            count = int(std::min<uint64_t>({layout.count, room, uint64_t(INT_MAX)}));
            const uint64_t lostBytes = expected - mapLength;
            problem = "The table " + inQuotes(path) + " is damaged: its header says it holds " +
                      std::to_string(layout.count) + " records, but the file ends " +
                      (room + 1 == layout.count && lostBytes < layout.recordLength
                           ? std::string("inside the last of them")
                           : "after " + std::to_string(room) + " complete records") +
                      ". It has been opened read-only, and nothing in it will be changed.";
        }
        if (writable()) file.mapHeader();
    }

    bool writable() const { return file.isOpen() && file.openedForWriting() && !wantReadOnly && problem.empty(); }

    void setMdxFlag(bool on) {
        char v = on ? 1 : 0;
        writeAll(fd(), &v, 1, dbf::kMdxFlagOffset, path);
        layout.mdxFlag = uint8_t(v);
        unsynced = true;
    }

    void openInternal(bool exclusive, bool withOrder) {
        if (path.empty()) throw DatabaseError("No table file has been named.");
        file.open(path, exclusive, wantReadOnly);
        try {
            loadFile();
            if (exclusive && writable()) removeStaleIndexTemps();
            // The header flag says "an index file belongs to this table"; keep it true.
            if (writable() && layout.mdxFlag != 0 && !mdx::readMdx(self.mdxPath(), false)) setMdxFlag(false);
            state = State::Browse;
            orderFromTag = true;
            if (withOrder) {
                setKey(tagExpression(indexName));
                ord.clear();
            }
        } catch (...) {
            releaseFile();
            throw;
        }
    }

    // Removes the temporary index files (<name>.MDX.tmp<pid>) that writers of the index left
    // when they died before renaming them into place.  Only files whose process is gone are
    // removed; a live process (this one included) may still be writing its own.
    void removeStaleIndexTemps() const {
        const fs::path dir = base.parent_path();
        const std::string prefix = self.tableName() + ".MDX.tmp";
        std::error_code ec;
        for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() <= prefix.size() || !equalsNoCase(name.substr(0, prefix.size()), prefix)) continue;
            const std::string digits = name.substr(prefix.size());
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
            const pid_t pid = pid_t(std::stol(digits));
            if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
            std::error_code ignored;
            fs::remove(dir / name, ignored);
        }
    }

    void releaseFile() {
        batchLock.reset();
        batchData.clear();
        batchDepth = 0;
        file.close();
        state = State::Inactive;
        ord.setKey(std::nullopt);
        ord.clear();
        cur = 0;
        atEof = atBof = true;
        buffer.clear();
        lockedRecord = 0;
        problem.clear();
        unsynced = indexDirty = dateStamped = tagOrderReadAll = false;
    }

    // An index file without a record of the table file's state (written by an earlier
    // version, by another program, or too soon after a change) costs a pass over every record
    // at each opening.  A large table whose tag order had to be built that way writes its
    // index file again when it is closed, so that the next opening can take the order from
    // it; only when every tag of the file would be kept as it is.
    bool indexWorthRecording() const {
        if (!tagOrderReadAll || indexDirty || !layout.mdxFlag || count < kRecordsWorthWaiting) return false;
        auto m = mdx::readMdx(self.mdxPath(), false);
        if (!m || m->tags.empty()) return false;
        for (const auto& t : m->tags) {
            if (t.keyType != 'C' || !mdx::storableTagName(t.name)) return false;
            try {
                if (KeyExpression::compile(t.expression, keyFields(), t.keyLength).keyLength() != t.keyLength)
                    return false;
            } catch (const DatabaseError&) {
                return false;
            }
        }
        return true;
    }

    void closeInternal() {
        if (!file.isOpen()) return;
        if (state == State::Edit || state == State::Insert) cancelEdit();
        std::exception_ptr failure;
        try {
            if (writable() && indexWorthRecording()) indexDirty = true;
            if (writable()) flushInternal();
        } catch (...) {
            failure = std::current_exception();
        }
        releaseFile();
        if (failure) std::rethrow_exception(failure);
    }

    // ---- the index file ----
    std::vector<KeyField> keyFields() const {
        std::vector<KeyField> out;
        for (const auto& f : layout.fields) out.push_back({f.name, f.type, f.offset, f.length, f.decimals});
        return out;
    }

    // Expression of a tag: from the readable .MDX, else as added through this object.
    std::string tagExpression(const std::string& tag) const {
        if (tag.empty()) return {};
        if (auto m = mdx::readMdx(self.mdxPath(), false))
            for (const auto& t : m->tags)
                if (equalsNoCase(t.name, tag)) return t.expression;
        auto it = knownTags.find(upperAscii(tag));
        return it == knownTags.end() ? std::string() : it->second;
    }

    // Every record's key (deleted ones too, as dBase indexes keep them) into the tag's
    // keysByRecord, and the record numbers in key order into its order.  Keys are made into
    // one flat buffer and record numbers sorted over it, so the sort moves integers rather
    // than strings; a descending or unique tag gets its entries arranged as it holds them.
    void buildTag(const KeyExpression& expr, mdx::TagData& tag, std::vector<char>* deleted = nullptr) const {
        const size_t kl = size_t(expr.keyLength());
        std::string flat(size_t(count) * kl, ' ');
        if (deleted) deleted->assign(size_t(count) + 1, 0);
        forEachRecordInTwo([&](int r, const char* data) {
            expr.keyInto(std::string_view(data, recLen()), flat.data() + size_t(r - 1) * kl);
            if (deleted) (*deleted)[size_t(r)] = data[0] == dbf::kDeletedFlag;
        });
        std::vector<int> sorted(static_cast<size_t>(count));
        for (int r = 1; r <= count; ++r) sorted[size_t(r - 1)] = r;
        sortByKeys(sorted, flat.data(), kl);
        tag.keyLength = int(kl);
        tag.entries.clear();
        tag.order.assign(sorted.begin(), sorted.end());
        tag.keysByRecord = std::move(flat);
        if (tag.descending || tag.unique) {
            tag.entries = entriesOf(tag);
            tag.order.clear();
            tag.keysByRecord.clear();
            mdx::arrangeEntries(tag);
        }
    }

    // A tag's entries in key order as separate keys (see mdx::TagData).
    static std::vector<mdx::TagEntry> entriesOf(const mdx::TagData& tag) {
        if (tag.order.empty()) return tag.entries;
        const size_t kl = size_t(tag.keyLength);
        std::vector<mdx::TagEntry> entries;
        entries.reserve(tag.order.size());
        for (uint32_t r : tag.order) entries.push_back({tag.keysByRecord.substr(size_t(r - 1) * kl, kl), r});
        return entries;
    }

    // Brings the count up to the file's (records other holders appended).
    void adoptAppendedRecords() {
        if (exclusiveNow()) return;
        char b[4];
        readAll(fd(), b, 4, 4, path);
        uint32_t n = uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
                     uint32_t(uint8_t(b[3])) << 24;
        if (n > uint32_t(count) && n <= uint32_t(INT_MAX)) addRecordsUpTo(int(n));
    }

    // Rebuilds every tag of `contents` from the records and writes the file, descending and
    // unique tags of other programs staying so; tags this engine cannot maintain (an
    // expression it cannot evaluate, numeric or date keys, a name that cannot be written or
    // is used twice) are left out rather than left stale.  The file records the table file's
    // state when that state is known to be the one the records were read in (see
    // stateBeforeReading), so that the next opening can take the order from it.
    //
    // When `reordered` is given and a tag has the expression that orders the records, its
    // entries become the in-memory order as well (*reordered = true), saving a second pass.
    void writeIndexFile(mdx::MdxContents contents, bool* reordered = nullptr) {
        std::optional<lock::Guard> guard;
        if (!exclusiveNow()) guard.emplace(fd(), lock::kAppend, lock::Mode::Read);
        adoptAppendedRecords();
        std::vector<mdx::TagData> kept;
        std::vector<KeyExpression> expressions;
        for (auto& t : contents.tags) {
            if (t.keyType != 'C' || !mdx::storableTagName(t.name)) continue;
            if (std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return equalsNoCase(k.name, t.name); }))
                continue;
            try {
                expressions.push_back(KeyExpression::compile(t.expression, keyFields(), t.keyLength));
            } catch (const DatabaseError&) {
                continue;
            }
            t.keyLength = expressions.back().keyLength();
            kept.push_back(std::move(t));
        }
        contents.tags = std::move(kept);
        contents.tableName = upperAscii(self.tableName());
        fs::path file = self.mdxPath();
        if (contents.tags.empty()) {
            std::error_code ec;
            fs::remove(file, ec);
            if (layout.mdxFlag) setMdxFlag(false);
            indexDirty = false;
            return;
        }
        // The header claims an index only when the index file matches the records.  With no
        // readable index file in the way the flag can be set first, so that the state recorded
        // below is the table file's last; an old index file (the one a pack leaves) must be
        // replaced before the flag says it belongs.
        if (!layout.mdxFlag && !mdx::readMdx(file, false)) setMdxFlag(true);
        const std::optional<struct stat> before = stateBeforeReading();
        std::vector<char> deleted;  // filled by the first tag's pass
        std::optional<size_t> ordering;  // the tag whose keys become the in-memory order
        for (size_t i = 0; i < contents.tags.size(); ++i) {
            mdx::TagData& t = contents.tags[i];
            if (reordered && !*reordered && !ordering && ord.key() && !t.descending && !t.unique &&
                t.keyLength == ord.keyLength() && equalsNoCase(t.expression, ord.key()->text()))
                ordering = i;
            buildTag(expressions[i], t, i == 0 ? &deleted : nullptr);
        }
        // Held exclusively, a flag still to be set is this holder's last change: the state is
        // recorded again after it (recordStateAfterFlag), so it need not have settled yet.
        const bool flagFollows = !layout.mdxFlag && exclusiveNow();
        const std::optional<mdx::Freshness> fresh = freshnessAfterReading(before, deleted, flagFollows);
        mdx::writeMdx(file, contents, fresh ? &*fresh : nullptr);
        if (ordering) {
            mdx::TagData& t = contents.tags[*ordering];
            ord.adoptKeys(count, std::move(t.keysByRecord), t.order, deleted);
            *reordered = true;
        }
        if (!layout.mdxFlag) {
            setMdxFlag(true);
            if (fresh) recordStateAfterFlag(file);
        }
        indexDirty = false;
    }

    // After the header's flag followed a freshly recorded index file: records the table
    // file's new state in it.  Only an exclusive holder knows the flag was the only change;
    // it waits for the state to settle when the table is large enough to be worth it.
    void recordStateAfterFlag(const fs::path& file) const {
        struct stat st {};
        if (!exclusiveNow() || ::fstat(fd(), &st) != 0) return;
        if (const int64_t wait = settleTime(st) - sinceLastChange(st); wait > 0) {
            if (wait > kLongestSettleWait || count < kRecordsWorthWaiting) return;
            const timespec pause{0, long(wait)};
            ::nanosleep(&pause, nullptr);
            if (::fstat(fd(), &st) != 0 || sinceLastChange(st) < settleTime(st)) return;
        }
        mdx::restampMdx(file, freshnessOf(st, count));
    }

    // The table file's state before its records are read for an index file, or nothing when
    // no freshness record can be written.  A shared holder needs the state settled before the
    // reading starts, since another holder may write meanwhile and that write must show; it
    // waits a moment for it when the table is large enough to be worth it.
    std::optional<struct stat> stateBeforeReading() const {
        if (!problem.empty() || !batchData.empty()) return std::nullopt;
        struct stat st {};
        if (::fstat(fd(), &st) != 0) return std::nullopt;
        if (exclusiveNow()) return st;  // checked once the reading is done
        const int64_t wait = settleTime(st) - sinceLastChange(st);
        if (wait <= 0) return st;
        if (wait > kLongestSettleWait || count < kRecordsWorthWaiting) return std::nullopt;
        const timespec pause{0, long(wait)};
        ::nanosleep(&pause, nullptr);
        if (::fstat(fd(), &st) != 0 || sinceLastChange(st) < settleTime(st)) return std::nullopt;
        return st;
    }

    // The freshness record for an index file made from the records read since `before`:
    // nothing when the file changed meanwhile or (held exclusively, unless the state is
    // recorded again later) has not settled since its last change.  deleted[r] tells the
    // deleted records.
    std::optional<mdx::Freshness> freshnessAfterReading(const std::optional<struct stat>& before,
                                                        const std::vector<char>& deleted,
                                                        bool recordedAgain) const {
        if (!before || deleted.size() != size_t(count) + 1) return std::nullopt;
        struct stat after {};
        if (::fstat(fd(), &after) != 0 || !sameState(*before, after)) return std::nullopt;
        if (exclusiveNow() && !recordedAgain && sinceLastChange(after) < settleTime(after)) return std::nullopt;
        mdx::Freshness f = freshnessOf(after, count);
        for (int r = 1; r <= count; ++r)
            if (deleted[size_t(r)]) f.deleted.push_back(uint32_t(r));
        return f;
    }

    // Takes the order from the selected tag's leaves when the index file records that it was
    // made from exactly the records the table file holds now (mdx::Freshness), which saves
    // the pass over every record at opening; false, and nothing changed, otherwise.  The
    // checksum vouches that the leaves are as this engine wrote them, in key order.
    bool orderFromCurrentIndex() {
        if (!orderFromTag || indexName.empty() || !ord.key() || !problem.empty() || !batchData.empty()) return false;
        struct stat st {};
        if (::fstat(fd(), &st) != 0) return false;
        auto index = mdx::StampedIndex::read(self.mdxPath());
        if (!index || !index->freshness().sameFile(freshnessOf(st, count))) return false;
        auto tag = index->tag(indexName);
        if (!tag || tag->keyType != 'C' || tag->descending || tag->unique || tag->keyLength != ord.keyLength() ||
            !equalsNoCase(tag->expression, ord.key()->text()))
            return false;
        // The index file stays open for the keys, which are read from the same file when the
        // first change to the order needs them (or from the records, should it have been
        // written over in place meanwhile).
        auto held = std::make_shared<mdx::StampedIndex>(std::move(*index));
        RecordOrder::Walk leaves = [held, tag = indexName](const RecordOrder::EntrySink& sink) {
            return held->forEachEntry(tag, sink);
        };
        RecordOrder::KeySource later{leaves, [this](int n, const RecordOrder::RecordSink& sink) {
                                         forEachRecord(1, std::min(n, count), [&](int r, const char* data) {
                                             sink(r, std::string_view(data, recLen()));
                                         });
                                     }};
        // The record numbers come from the file's order record when it has one for the tag,
        // a few hundred kilobytes instead of every leaf.
        if (const auto numbers = held->recordOrder(indexName)) {
            const RecordOrder::Walk recorded = [&numbers](const RecordOrder::EntrySink& sink) {
                for (const uint32_t r : *numbers)
                    if (!sink(r, nullptr)) return false;
                return true;
            };
            if (ord.adoptLeaves(count, held->freshness().deleted, recorded, later)) return true;
        }
        return ord.adoptLeaves(count, held->freshness().deleted, leaves, std::move(later));
    }

    void flushInternal() {
        writeBatch();
        if (indexDirty) {
            if (auto m = mdx::readMdx(self.mdxPath(), false); m && !m->tags.empty())
                writeIndexFile(std::move(*m));
            else
                indexDirty = false;
        }
        if (unsynced) {
            if (::fdatasync(fd()) != 0) systemError("Saving the table", path);
            unsynced = false;
        }
    }

    // ---- order ----
    // The key that orders the records ("" = record order).  An expression this engine
    // cannot evaluate (an index written by another program) leaves record order.
    void setKey(const std::string& expression) {
        std::optional<KeyExpression> key;
        if (!expression.empty()) {
            try {
                key = KeyExpression::compile(expression, keyFields());
            } catch (const DatabaseError&) {
                key.reset();
            }
        }
        ord.setKey(std::move(key));
    }

    // Orders by an expression, reading the records once.
    void buildOrder(const std::string& expression) {
        setKey(expression);
        buildOrderForKey();
    }
    void buildOrderForKey() {
        ord.begin(count);
        forEachRecord(1, count, [&](int r, const char* data) { ord.add(r, std::string_view(data, recLen())); });
        ord.finish();
    }

    // Builds the order deferred at open, from a current index file when there is one, and
    // makes its first record current.
    void ensureOrder() {
        if (ord.built() || !file.isOpen()) return;
        if (!orderFromCurrentIndex()) {
            buildOrderForKey();
            tagOrderReadAll = orderFromTag && ord.key() && !indexName.empty();
        }
        moveFirst();
    }

    // Brings the order up to date: appended records merged in, deleted ones taken out.
    void settle() {
        ensureOrder();
        ord.settle();
    }
    void mergePending() {
        ensureOrder();
        ord.mergePending();
    }
    void eraseFromOrder(int r) {
        ensureOrder();
        ord.erase(r);
    }
    void insertIntoOrder(int r) {
        ensureOrder();
        ord.insert(r);
    }
    void computeKey(int r, const char* data) { ord.computeKey(r, std::string_view(data, recLen())); }

    // Takes in records count+1 .. n that another holder appended.
    void addRecordsUpTo(int n) {
        int old = count;
        count = n;
        if (!ord.built()) return;  // the order, when it is built, reads them all
        ord.grow(count);
        forEachRecord(old + 1, count, [&](int r, const char* data) {
            if (data[0] == dbf::kDeletedFlag) return;
            computeKey(r, data);
            ord.addAppended(r);
        });
    }

    bool accepts(int r) {
        if (!filter) return true;
        const int saved = probe;
        const char* savedBytes = probeBytes;
        probe = r;
        probeBytes = nullptr;
        try {
            bool ok = filter(self);
            probe = saved, probeBytes = savedBytes;
            return ok;
        } catch (...) {
            probe = saved, probeBytes = savedBytes;
            throw;
        }
    }

    // Calls fn(r) for every live record in record-number order with the table positioned on
    // it, reading the file in large blocks: a pass over the whole table costs no seek and no
    // size check per record, whatever the order.
    template <class Fn>
    void scanLive(Fn&& fn) {
        scanAll([&](int r, const char* data) {
            if (data[0] != dbf::kDeletedFlag) fn(r);
        });
    }

    // Every record, deleted ones too, with each one the probe while fn(r, bytes) runs.
    template <class Fn>
    void scanAll(Fn&& fn) {
        const int savedProbe = probe;
        const char* savedBytes = probeBytes;
        struct Restore {
            Impl& d;
            int probe;
            const char* bytes;
            ~Restore() { d.probe = probe, d.probeBytes = bytes; }
        } restore{*this, savedProbe, savedBytes};
        forEachRecord(1, count, [&](int r, const char* data) {
            probe = r;
            probeBytes = data;
            fn(r, data);
        });
    }

    const std::vector<int>& rows() {
        if (filter && !ord.built() && file.isOpen()) {
            if (!orderFromCurrentIndex()) return buildOrderAndFilter();
            moveFirst();  // as ensureOrder does with an order taken from the index file
        }
        ensureOrder();
        if (!filter) return ord.rows(nullptr);
        if (ord.rowsKept()) return ord.rows([this](int r) { return accepts(r); });
        // The filter is asked once per record in one sequential pass, then the order keeps
        // the records it accepted.
        std::vector<char> accepted(size_t(count) + 1, 0);
        if (!testRecords(accepted)) scanLive([&](int r) { accepted[size_t(r)] = filter(self) ? 1 : 0; });
        return keepAccepted(accepted);
    }

    // Asks the filter's record test about every live record, on two threads when the table
    // is large.  False, and nothing asked, without a test for the layout as it is.
    bool testRecords(std::vector<char>& accepted) {
        if (!recordTest || !recordTestFits) return false;
        forEachRecordInTwo([&](int r, const char* data) {
            if (data[0] != dbf::kDeletedFlag) accepted[size_t(r)] = recordTest(data) ? 1 : 0;
        });
        return true;
    }

    static bool sameFields(const std::vector<FieldInfo>& a, const std::vector<FieldInfo>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FieldInfo& x, const FieldInfo& y) {
            return x.name == y.name && x.type == y.type && x.length == y.length && x.decimals == y.decimals &&
                   x.offset == y.offset;
        });
    }

    // The rows as far as the first n while a filter's rows are still to be found on a large
    // table: the filter is asked in the order only as far as needed, so that a first screen
    // of rows needs no pass over the whole file.  All the rows otherwise.
    const std::vector<int>& firstRows(size_t n) {
        if (filter && !ord.built() && file.isOpen()) {  // as rows() takes or builds the order
            if (!orderFromCurrentIndex()) return buildOrderAndFilter();
            moveFirst();
        }
        if (!findsRowsLater()) return rows();
        // The records are read one by one with pread rather than through the table's
        // mapping: records far apart in the file would each map the pages around them.
        return ord.firstRows(n, [this](int r) {
            if (inBatch(r)) return recordTest(batched(r));
            scratch.resize(recLen());
            readAll(fd(), scratch.data(), recLen(), file.recordOffset(r), path);
            return recordTest(scratch.data());
        });
    }
    // Whether the filter's rows are found only as far as they are asked for (see firstRows):
    // a filter with its record test (whose whole pass is the one worth avoiding) on a table
    // whose order is there and whose rows are not all found yet.
    bool findsRowsLater() const {
        constexpr int kRecordsWorthFindingLater = 20000;
        return filter && recordTest && recordTestFits && count >= kRecordsWorthFindingLater && ord.built() &&
               !ord.rowsKept();
    }
    // Where record r lies among the rows found so far, or nothing.
    std::optional<size_t> placeInFound(int r) {
        const auto& found = firstRows(0);
        for (const size_t i : {placeHint, placeHint + 1, placeHint - 1})
            if (i < found.size() && found[i] == r) return placeHint = i;
        const auto it = std::find(found.begin(), found.end(), r);
        if (it == found.end()) return std::nullopt;
        return placeHint = size_t(it - found.begin());
    }

    const std::vector<int>& keepAccepted(const std::vector<char>& accepted) {
        return ord.rows([&](int r) { return r > 0 && r <= count && accepted[size_t(r)] != 0; });
    }

    // The order that has to be built from the records and the filter in force, from one
    // pass over the file instead of two: each record gives its key and is asked the filter.
    const std::vector<int>& buildOrderAndFilter() {
        std::vector<char> accepted(size_t(count) + 1, 0);
        ord.begin(count);
        scanAll([&](int r, const char* data) {
            ord.add(r, std::string_view(data, recLen()));
            if (data[0] != dbf::kDeletedFlag) accepted[size_t(r)] = filter(self) ? 1 : 0;
        });
        ord.finish();
        tagOrderReadAll = orderFromTag && ord.key() && !indexName.empty();
        keepAccepted(accepted);
        moveFirst();
        return rows();
    }

    // Position of record r's place in the rows (where it is, or where it would be).  The
    // place last found or moved to, and its neighbours, are tried first: stepping along the
    // rows and asking for the current row then need no search among the keys (nor the keys
    // themselves, which an order taken from an index file fetches when a change needs them).
    size_t placeOf(const std::vector<int>& R, int r) {
        for (const size_t i : {placeHint, placeHint + 1, placeHint - 1})
            if (i < R.size() && R[i] == r) return placeHint = i;
        return placeHint = ord.placeOf(R, r);
    }
    size_t placeHint = 0;  // see placeOf

    void moveFirst() {
        const auto& R = firstRows(1);
        cur = R.empty() ? 0 : R.front();
        placeHint = 0;
        atBof = true;
        atEof = R.empty();
    }

    // One record forward (+1) or back (-1) among the shown ones.  From a record that is not
    // shown (a posted record the filter rejects) the step goes to its neighbour in the order.
    // Past either end the record stays and eof/bof becomes true.
    void step(int direction) {
        requireOpen();
        checkBrowse();
        // Among the rows found so far when the current record is one of them (one more is
        // found for a step forward), else among all the rows.
        const std::optional<size_t> found = findsRowsLater() ? placeInFound(cur) : std::nullopt;
        const auto& R = found ? firstRows(*found + 2) : rows();
        if (R.empty()) {
            cur = 0;
            atEof = atBof = true;
            return;
        }
        const size_t i = placeOf(R, cur);
        const bool here = i < R.size() && R[i] == cur;
        if (direction > 0) {
            const size_t target = here ? i + 1 : i;
            if (target < R.size()) {
                cur = R[target];
                atEof = atBof = false;
            } else {
                if (!here) cur = R.back();
                atEof = true;
            }
        } else if (i > 0) {
            cur = R[i - 1];
            atEof = atBof = false;
        } else {
            cur = R[0];
            atBof = true;
        }
        notify(Event::RecordMoved);
    }

    // ---- editing ----
    const char* currentRecord() {
        if (probeBytes) return probeBytes;
        if (probe) return rec(probe);
        if (state == State::Edit || state == State::Insert) return buffer.data();
        ensureOrder();
        if (cur > 0 && cur <= count) return rec(cur);
        return nullptr;
    }

    char* editBuffer() {
        if (state != State::Edit && state != State::Insert)
            throw DatabaseError("The table " + inQuotes(path) + " is not in edit or append mode; a field cannot be set.");
        return buffer.data();
    }

    void stampDate() {
        if (dateStamped) return;
        std::string stamp = dbf::todayStamp();
        writeAll(fd(), stamp.data(), 3, 1, path);
        dateStamped = true;
    }

    void cancelEdit() {
        if (lockedRecord) lock::unlock(fd(), lock::recordByte(lockedRecord));
        lockedRecord = 0;
        buffer.clear();
        state = State::Browse;
    }

    // Appends the buffer as a new record; returns its number.
    int appendBuffer() {
        if (batchDepth > 0) return appendToBatch();
        std::optional<lock::Guard> guard;
        if (!exclusiveNow()) guard.emplace(fd(), lock::kAppend, lock::Mode::Write);
        adoptAppendedRecords();
        const int r = count + 1;
        if (r == INT_MAX || uint64_t(r) > UINT32_MAX) throw DatabaseError("The table " + inQuotes(path) + " is full.");
        if (file.size() < size_t(recordOffset(r))) file.changed();  // records were cut away
        std::string data = buffer;
        data.push_back(char(dbf::kEndMarker));
        writeAll(fd(), data.data(), data.size(), recordOffset(r), path);
        countInHeader(r);
        count = r;
        ord.grow(count);
        return r;
    }

    // The header's date and record count; written after the records it counts are complete
    // in the file.
    void countInHeader(int n) {
        char head[7];
        std::string stamp = dbf::todayStamp();
        std::memcpy(head, stamp.data(), 3);
        for (int i = 0; i < 4; ++i) head[3 + i] = char((uint32_t(n) >> (8 * i)) & 0xFF);
        if (char* header = file.header())
            std::memcpy(header + 1, head, sizeof head);
        else
            writeAll(fd(), head, sizeof head, 1, path);
        dateStamped = true;
    }

    // ---- append batch ----
    static constexpr size_t kBatchBytes = size_t(1) << 20;

    // The append lock is taken at the first record of each block and given back when the
    // block is written, so other holders wait for at most one block.
    void beginBatch() { ++batchDepth; }

    int appendToBatch() {
        if (batchData.empty()) {
            if (!exclusiveNow()) batchLock.emplace(fd(), lock::kAppend, lock::Mode::Write);
            try {
                adoptAppendedRecords();
                if (file.size() < size_t(recordOffset(count + 1))) file.changed();  // records were cut away
            } catch (...) {
                batchLock.reset();
                throw;
            }
            batchFirst = count + 1;
        }
        const int r = count + 1;
        if (r == INT_MAX || uint64_t(r) > UINT32_MAX) throw DatabaseError("The table " + inQuotes(path) + " is full.");
        batchData += buffer;
        count = r;
        ord.grow(count);
        if (batchData.size() >= kBatchBytes) writeBatch();
        return r;
    }

    // Writes the records collected so far, then counts them in the header.
    void writeBatch() {
        if (batchData.empty()) return;
        const int last = batchFirst + int(batchData.size() / recLen()) - 1;
        batchData.push_back(char(dbf::kEndMarker));
        try {
            writeAll(fd(), batchData.data(), batchData.size(), recordOffset(batchFirst), path);
        } catch (...) {
            batchData.pop_back();
            throw;
        }
        batchData.clear();
        countInHeader(last);
        batchLock.reset();
        unsynced = true;
    }

    void endBatch() {
        if (batchDepth == 0 || --batchDepth > 0) return;
        writeBatch();
    }

    void post() {
        if (state == State::Browse) return;
        requireWritable();
        ensureOrder();
        int r;
        if (state == State::Insert) {
            r = appendBuffer();
            computeKey(r, buffer.data());
            ord.addAppended(r);
        } else {
            r = lockedRecord;
            eraseFromOrder(r);
            writeAll(fd(), buffer.data(), buffer.size(), recordOffset(r), path);
            stampDate();
            computeKey(r, buffer.data());
            if (buffer[0] != dbf::kDeletedFlag) insertIntoOrder(r);
        }
        cancelEdit();  // releases the record lock and the buffer
        ord.invalidateRows();
        unsynced = indexDirty = true;
        // The posted record stays current even when the filter rejects it, so that whoever
        // posted it goes on working on the same record.
        cur = r;
        atEof = atBof = false;
        notify(Event::DataChanged);
    }

    void checkBrowse() {
        if (state == State::Edit || state == State::Insert) post();
    }

    // ---- fields ----
    const FieldInfo& fieldAt(int i) const {
        requireOpen();
        if (i < 0 || i >= int(layout.fields.size()))
            throw DatabaseError("The table " + inQuotes(path) + " has no field number " + std::to_string(i + 1) + ".");
        return layout.fields[size_t(i)];
    }
    int fieldByName(std::string_view name) const {
        int i = self.fieldIndex(name);
        if (i < 0) throw DatabaseError("The table " + inQuotes(path) + " has no field named " + std::string(name) + ".");
        return i;
    }
};

// ======================================================================== Table

Table::Table() : d_(std::make_unique<Impl>(*this)) {}

Table::~Table() {
    try {
        d_->closeInternal();
    } catch (...) {
        // Nothing can be reported from a destructor; the records were written at post.
    }
}

void Table::setPath(const fs::path& dbfPath) {
    if (isOpen()) throw DatabaseError("The table " + inQuotes(d_->path) + " must be closed before it is pointed elsewhere.");
    fs::path given = dbfPath;
    std::string name = given.filename().string();
    std::string stem = name.substr(0, name.find('.'));
    d_->base = given.parent_path() / stem;
    std::error_code ec;
    if (fs::exists(given, ec))
        d_->path = given;
    else if (auto found = findNoCase(given.parent_path(), stem + ".DBF"))
        d_->path = *found;
    else
        d_->path = given;
}

const fs::path& Table::path() const { return d_->path; }
fs::path Table::basePath() const { return d_->base; }
std::string Table::tableName() const { return d_->base.filename().string(); }

fs::path Table::companionPath(std::string_view extension) const {
    std::string name = d_->base.filename().string() + std::string(extension);
    if (auto found = findNoCase(d_->base.parent_path(), name)) return *found;
    return d_->base.parent_path() / name;
}

void Table::setExclusive(bool exclusive) { d_->wantExclusive = exclusive; }
bool Table::exclusive() const { return d_->wantExclusive; }
void Table::setReadOnly(bool readOnly) { d_->wantReadOnly = readOnly; }
bool Table::readOnly() const { return d_->wantReadOnly; }

void Table::open() {
    if (isOpen()) return;
    d_->openInternal(d_->wantExclusive, true);
    d_->notify(Event::Reopened);
}

void Table::close() {
    if (!isOpen()) return;
    d_->closeInternal();
    d_->notify(Event::Closed);
}

bool Table::isOpen() const { return d_->file.isOpen(); }
bool Table::isWritable() const { return d_->writable(); }
const std::string& Table::problem() const { return d_->problem; }

// ---- creating --------------------------------------------------------------------------

void Table::create(const fs::path& dbfPath, const std::vector<FieldSpec>& specs) {
    std::vector<FieldInfo> fields = dbf::fieldsFromSpecs(specs);
    std::error_code ec;
    fs::path target = fs::is_symlink(dbfPath, ec) ? fs::canonical(dbfPath, ec) : dbfPath;
    mode_t mode = newFileMode();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (DBaseInUse(target))
            throw TableInUseError("The table " + inQuotes(dbfPath) +
                                  " is in use by another program or user, so it cannot be replaced.");
        mode = st.st_mode & 07777;
    }
    std::string bytes = dbf::buildHeader(fields, 0, false);
    bytes.push_back(char(dbf::kEndMarker));
    TempFile tmp(target, kCreateSuffix);
    writeAll(tmp.fd, bytes.data(), bytes.size(), 0, target);
    if (::fchmod(tmp.fd, mode) != 0 || ::fsync(tmp.fd) != 0) systemError("Creating the table", target);
    if (::rename(tmp.path.c_str(), target.c_str()) != 0) systemError("Creating the table", target);
    tmp.keep();
    syncDirectory(target.parent_path());
    // The new table has no index: an index file left by the table it replaces would describe
    // other records.
    Table t;
    t.setPath(target);
    if (auto mdxFile = findNoCase(t.basePath().parent_path(), t.tableName() + ".MDX")) fs::remove(*mdxFile, ec);
}

std::vector<FieldSpec> Table::videoFieldSpecs() {
    std::vector<FieldSpec> specs;
    for (const FieldDef& f : kFields)
        specs.push_back({std::string(f.name), f.kind, f.kind == FieldKind::Text ? f.width : 0});
    return specs;
}

void Table::createVideoTable(const fs::path& dbfPath) { create(dbfPath, videoFieldSpecs()); }

// ---- fields ----------------------------------------------------------------------------

int Table::fieldCount() const { return isOpen() ? int(d_->layout.fields.size()) : 0; }
const std::string& Table::fieldName(int i) const { return d_->fieldAt(i).name; }
const FieldInfo& Table::fieldInfo(int i) const { return d_->fieldAt(i); }

int Table::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < d_->layout.fields.size() && isOpen(); ++i)
        if (equalsNoCase(d_->layout.fields[i].name, name)) return int(i);
    return -1;
}

// ---- index -----------------------------------------------------------------------------

namespace {

void checkTagName(const std::string& tag) {
    bool ok = !tag.empty() && tag.size() <= 10;
    for (char c : tag) ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    if (!ok) throw DatabaseError("The index tag name \"" + tag + "\" is not allowed: use 1 to 10 letters or digits.");
}

}  // namespace

void Table::runExclusive(const char* what, const std::function<void(bool wasOpen)>& work) {
    if (isOpen()) {
        d_->requireExclusive(what);
        work(true);
        return;
    }
    d_->openInternal(true, false);
    try {
        d_->requireWritable();
        work(false);
        d_->closeInternal();
    } catch (...) {
        d_->releaseFile();
        throw;
    }
}

void Table::addIndex(const std::string& tag, const std::string& expression) {
    checkTagName(tag);
    runExclusive("Adding an index", [&](bool wasOpen) {
        KeyExpression::compile(expression, d_->keyFields());  // a bad expression changes nothing
        mdx::MdxContents contents;
        if (auto m = mdx::readMdx(mdxPath(), false)) contents = std::move(*m);
        auto& tags = contents.tags;
        tags.erase(std::remove_if(tags.begin(), tags.end(), [&](const auto& t) { return equalsNoCase(t.name, tag); }),
                   tags.end());
        mdx::TagData t;
        t.name = upperAscii(tag);
        t.expression = expression;
        tags.push_back(std::move(t));
        d_->writeIndexFile(std::move(contents));
        if (::fdatasync(d_->fd()) != 0) systemError("Saving the table", d_->path);
        d_->unsynced = false;
        d_->knownTags[upperAscii(tag)] = expression;
        if (wasOpen && d_->orderFromTag && equalsNoCase(d_->indexName, tag)) {
            d_->buildOrder(expression);
            notifyDataChangedKeepingRecord();
        }
    });
}

void Table::deleteIndex(const std::string& tag) {
    runExclusive("Deleting an index", [&](bool wasOpen) {
        d_->knownTags.erase(upperAscii(tag));
        auto m = mdx::readMdx(mdxPath(), false);
        if (!m) {
            if (d_->layout.mdxFlag) d_->setMdxFlag(false);
            return;
        }
        auto& tags = m->tags;
        auto it = std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return equalsNoCase(t.name, tag); });
        if (it == tags.end()) return;
        tags.erase(it);
        d_->writeIndexFile(std::move(*m));
        if (::fdatasync(d_->fd()) != 0) systemError("Saving the table", d_->path);
        d_->unsynced = false;
        if (wasOpen && d_->orderFromTag && equalsNoCase(d_->indexName, tag)) {
            d_->buildOrder("");
            notifyDataChangedKeepingRecord();
        }
    });
}

void Table::setIndexName(const std::string& tag) {
    if (!isOpen()) {
        d_->indexName = tag;
        return;
    }
    d_->checkBrowse();
    std::string expression = d_->tagExpression(tag);
    if (!tag.empty() && expression.empty())
        throw DatabaseError("The index tag " + tag + " does not exist for the table " + inQuotes(d_->path) + ".");
    d_->indexName = tag;
    d_->orderFromTag = true;
    d_->buildOrder(expression);
    notifyDataChangedKeepingRecord();
}

const std::string& Table::indexName() const { return d_->indexName; }

std::string Table::orderExpression() const { return d_->ord.key() ? d_->ord.key()->text() : std::string(); }

std::vector<std::string> Table::indexTags() const {
    std::vector<std::string> out;
    if (auto m = mdx::readMdx(mdxPath(), false))
        for (const auto& t : m->tags) out.push_back(t.name);
    return out;
}

Table::TagStatus Table::tagStatus(const std::string& tag) const {
    d_->requireOpen();
    auto m = mdx::readMdx(mdxPath(), true);
    if (!m) return TagStatus::Absent;
    for (const auto& t : m->tags) {
        if (!equalsNoCase(t.name, tag)) continue;
        if (t.keyType != 'C') return TagStatus::Stale;
        std::optional<KeyExpression> expr;
        try {
            expr = KeyExpression::compile(t.expression, d_->keyFields(), t.keyLength);
        } catch (const DatabaseError&) {
            return TagStatus::Stale;  // an expression this engine cannot evaluate
        }
        if (expr->keyLength() != t.keyLength) return TagStatus::Stale;
        mdx::TagData want;
        want.descending = t.descending;
        want.unique = t.unique;
        want.keyLength = t.keyLength;
        d_->buildTag(*expr, want);
        want.entries = Impl::entriesOf(want);
        bool same = want.entries.size() == t.entries.size() &&
                    std::equal(want.entries.begin(), want.entries.end(), t.entries.begin(),
                               [](const auto& a, const auto& b) { return a.recno == b.recno && a.key == b.key; });
        return same && d_->layout.mdxFlag ? TagStatus::Current : TagStatus::Stale;
    }
    return TagStatus::Absent;
}

void Table::orderBy(const std::string& expression) {
    d_->requireOpen();
    d_->checkBrowse();
    if (!expression.empty()) KeyExpression::compile(expression, d_->keyFields());  // report a bad one
    d_->orderFromTag = false;
    d_->buildOrder(expression);
    notifyDataChangedKeepingRecord();
}

void Table::regenerateIndexes() {
    d_->requireExclusive("Rebuilding the indexes");
    d_->checkBrowse();
    mdx::MdxContents contents;
    if (auto m = mdx::readMdx(mdxPath(), false)) {
        contents = std::move(*m);
    } else {
        // A damaged index file: rebuild what this object knows it should hold.
        for (const auto& [tag, expression] : d_->knownTags) contents.tags.push_back({tag, expression, 0, false, false, {}});
    }
    bool reordered = false;
    if (contents.tags.empty()) {
        if (d_->layout.mdxFlag) d_->setMdxFlag(false);
    } else {
        d_->writeIndexFile(std::move(contents), &reordered);
    }
    d_->flushInternal();
    if (!reordered) d_->buildOrder(d_->orderText());
    notifyDataChangedKeepingRecord();
}

void Table::pack() {
    Impl& d = *d_;
    d.requireExclusive("Packing");
    d.checkBrowse();
    d.writeBatch();
    std::error_code ec;
    fs::path target = fs::is_symlink(d.path, ec) ? fs::canonical(d.path, ec) : d.path;
    const fs::path dir = target.parent_path();

    // Files left by a packer or an index writer that died: nobody else can be packing while
    // we hold the table.
    d.removeStaleIndexTemps();
    const std::string leftover = "." + target.filename().string() + "." + kPackSuffix + "-";
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(leftover, 0) == 0) fs::remove(it->path(), ec);

    TempFile tmp(target, kPackSuffix);
    // Nobody may open the new file before it is ours.
    if (!lock::tryLock(tmp.fd, lock::kPresence, lock::Mode::Write))
        throw DatabaseError("The packed table could not be locked.");

    // The header as it was (foreign layouts stay as they are), with the new count, today's
    // date and no index flag until the index file matches the packed records.
    // The records are read once; the header, which counts them, is written last.
    std::string header(d.file.mapped().substr(0, d.layout.headerLength));
    uint32_t live = 0;
    std::string out;
    off_t at = off_t(header.size());
    const size_t chunk = size_t(1) << 20;
    d.forEachRecord(1, d.count, [&](int, const char* data) {
        if (data[0] == dbf::kDeletedFlag) return;
        ++live;
        out.append(data, d.recLen());
        if (out.size() >= chunk) {
            writeAll(tmp.fd, out.data(), out.size(), at, target);
            at += off_t(out.size());
            out.clear();
        }
    });
    out.push_back(char(dbf::kEndMarker));
    writeAll(tmp.fd, out.data(), out.size(), at, target);
    std::string stamp = dbf::todayStamp();
    std::memcpy(&header[1], stamp.data(), 3);
    for (int i = 0; i < 4; ++i) header[size_t(4 + i)] = char((live >> (8 * i)) & 0xFF);
    header[dbf::kMdxFlagOffset] = 0;
    writeAll(tmp.fd, header.data(), header.size(), 0, target);

    struct stat st {};
    if (::fstat(d.fd(), &st) == 0) ::fchmod(tmp.fd, st.st_mode & 07777);
    if (::fsync(tmp.fd) != 0) systemError("Packing the table", target);
    if (::rename(tmp.path.c_str(), target.c_str()) != 0) systemError("Packing the table", target);
    tmp.keep();
    syncDirectory(dir);

    // The new file is the table now; the old one goes with its descriptor.
    d.file.replaceWith(tmp.fd);
    tmp.fd = -1;
    d.dateStamped = true;
    d.loadFile();
    bool reordered = false;
    if (auto m = mdx::readMdx(mdxPath(), false); m && !m->tags.empty()) d.writeIndexFile(std::move(*m), &reordered);
    if (::fdatasync(d.fd()) != 0) systemError("Packing the table", target);
    d.unsynced = false;
    d.indexDirty = false;
    if (!reordered) d.buildOrder(d.orderText());
    d.moveFirst();
    d.notify(Event::DataChanged);
}

// ---- navigation ------------------------------------------------------------------------

void Table::first() {
    d_->requireOpen();
    d_->checkBrowse();
    d_->moveFirst();
    d_->notify(Event::RecordMoved);
}

void Table::last() {
    d_->requireOpen();
    d_->checkBrowse();
    const auto& R = d_->rows();
    d_->cur = R.empty() ? 0 : R.back();
    d_->placeHint = R.empty() ? 0 : R.size() - 1;
    d_->atEof = true;
    d_->atBof = R.empty();
    d_->notify(Event::RecordMoved);
}

void Table::next() { d_->step(+1); }
void Table::prior() { d_->step(-1); }

bool Table::eof() const {
    d_->ensureOrder();
    return d_->atEof;
}
bool Table::bof() const {
    d_->ensureOrder();
    return d_->atBof;
}

int Table::recordCount() { return isOpen() ? int(d_->rows().size()) : 0; }

bool Table::rowsComplete() {
    if (!isOpen()) return true;
    d_->firstRows(0);  // the order, when it is still to be taken or built
    return !d_->findsRowsLater();
}

int Table::rowsFound(int wanted) { return isOpen() ? int(d_->firstRows(size_t(std::max(wanted, 0))).size()) : 0; }

int Table::recNo() const {
    if (d_->state == State::Insert) return 0;
    d_->ensureOrder();
    return d_->cur;
}

bool Table::moveToRecNo(int r) {
    d_->requireOpen();
    d_->checkBrowse();
    d_->ensureOrder();
    if (r < 1 || r > d_->count || d_->deletedAt(r) || !d_->accepts(r)) return false;
    d_->cur = r;
    d_->atEof = d_->atBof = false;
    d_->notify(Event::RecordMoved);
    return true;
}

bool Table::moveToRow(int row) {
    d_->requireOpen();
    d_->checkBrowse();
    if (row < 0) return false;
    const auto& R = d_->firstRows(size_t(row) + 1);
    if (size_t(row) >= R.size()) return false;
    d_->cur = R[size_t(row)];
    d_->placeHint = size_t(row);
    d_->atEof = d_->atBof = false;
    d_->notify(Event::RecordMoved);
    return true;
}

int Table::currentRow() { return isOpen() && d_->cur != 0 ? rowOf(d_->cur) : -1; }

int Table::rowOf(int recNo) {
    if (!isOpen() || recNo < 1 || recNo > d_->count) return -1;
    if (d_->findsRowsLater())
        if (const std::optional<size_t> i = d_->placeInFound(recNo)) return int(*i);
    const auto& R = d_->rows();
    const size_t i = d_->placeOf(R, recNo);
    return i < R.size() && R[i] == recNo ? int(i) : -1;
}

std::vector<int> Table::recordsWhere(const Filter& test) {
    std::vector<int> out;
    if (!isOpen()) return out;
    d_->ensureOrder();
    d_->scanLive([&](int r) {
        if ((!d_->filter || d_->filter(*this)) && test(*this)) out.push_back(r);
    });
    return out;
}

int Table::recNoAtRow(int row) {
    if (!isOpen() || row < 0) return 0;
    const auto& R = d_->firstRows(size_t(row) + 1);
    return size_t(row) < R.size() ? R[size_t(row)] : 0;
}

std::string Table::valueAt(int r, int field) const {
    if (!isOpen() || r < 1 || r > d_->count || field < 0 || field >= fieldCount()) return {};
    const FieldInfo& f = d_->layout.fields[size_t(field)];
    return dbf::text(dbf::stored(d_->rec(r), f), f, d_->dates());
}

int Table::physicalRecordCount() const { return isOpen() ? d_->count : 0; }

int Table::deletedCount() const {
    if (!isOpen()) return 0;
    int n = 0;
    d_->forEachRecord(1, d_->count, [&](int, const char* data) { n += data[0] == dbf::kDeletedFlag ? 1 : 0; });
    return n;
}

bool Table::isDeleted(int r) const { return isOpen() && r >= 1 && r <= d_->count && d_->deletedAt(r); }

// ---- field values ----------------------------------------------------------------------

std::string Table::asString(int i) const {
    const FieldInfo& f = d_->fieldAt(i);
    const char* r = d_->currentRecord();
    return r ? dbf::text(dbf::stored(r, f), f, d_->dates()) : std::string();
}
std::string Table::asString(std::string_view name) const { return asString(d_->fieldByName(name)); }

double Table::asNumber(int i) const {
    const FieldInfo& f = d_->fieldAt(i);
    const char* r = d_->currentRecord();
    return r ? dbf::number(dbf::stored(r, f)) : 0.0;
}
double Table::asNumber(std::string_view name) const { return asNumber(d_->fieldByName(name)); }

Date Table::asDate(int i) const {
    const FieldInfo& f = d_->fieldAt(i);
    const char* r = d_->currentRecord();
    return r ? dbf::date(dbf::stored(r, f), f) : Date{};
}
Date Table::asDate(std::string_view name) const { return asDate(d_->fieldByName(name)); }

std::string Table::asStored(int i) const {
    const FieldInfo& f = d_->fieldAt(i);
    const char* r = d_->currentRecord();
    return r ? std::string(dbf::stored(r, f)) : std::string(size_t(f.length), ' ');
}

std::string_view Table::storedView(int i) const {
    const FieldInfo& f = d_->fieldAt(i);
    const char* r = d_->currentRecord();
    return r ? dbf::stored(r, f) : std::string_view();
}

std::string_view Table::recordBytes() const {
    const char* r = d_->currentRecord();
    return r ? std::string_view(r, d_->recLen()) : std::string_view();
}

bool Table::isBlank(int i) const {
    const FieldInfo& f = d_->fieldAt(i);
    const char* r = d_->currentRecord();
    return !r || dbf::isBlank(dbf::stored(r, f));
}

void Table::setString(int i, std::string_view text) {
    const FieldInfo& f = d_->fieldAt(i);
    dbf::setText(d_->editBuffer(), f, text, d_->dates());
}
void Table::setString(std::string_view name, std::string_view text) { setString(d_->fieldByName(name), text); }

void Table::setNumber(int i, double value) {
    const FieldInfo& f = d_->fieldAt(i);
    dbf::setNumber(d_->editBuffer(), f, value);
}
void Table::setNumber(std::string_view name, double value) { setNumber(d_->fieldByName(name), value); }

void Table::setDate(int i, const Date& date) {
    const FieldInfo& f = d_->fieldAt(i);
    dbf::setDate(d_->editBuffer(), f, date, d_->dates());
}
void Table::setDate(std::string_view name, const Date& date) { setDate(d_->fieldByName(name), date); }

void Table::clear(int i) {
    const FieldInfo& f = d_->fieldAt(i);
    dbf::setBlank(d_->editBuffer(), f);
}
void Table::clear(std::string_view name) { clear(d_->fieldByName(name)); }

void Table::setDateCodec(const DateCodec* codec) { d_->codec = codec; }
const DateCodec& Table::dateCodec() const { return d_->dates(); }

// ---- editing ---------------------------------------------------------------------------

void Table::append() {
    d_->requireWritable();
    d_->checkBrowse();
    d_->buffer.assign(d_->recLen(), ' ');
    d_->state = State::Insert;
}

void Table::edit() {
    Impl& d = *d_;
    d.requireWritable();
    if (d.state == State::Edit || d.state == State::Insert) return;
    d.writeBatch();  // the record is changed where it lies in the file
    d.ensureOrder();
    if (d.cur == 0) throw DatabaseError("There is no current record to edit in the table " + inQuotes(d.path) + ".");
    if (!lock::tryLock(d.fd(), lock::recordByte(d.cur), lock::Mode::Write))
        throw DatabaseError("Record " + std::to_string(d.cur) + " of the table " + inQuotes(d.path) +
                            " is being changed by another program or user.");
    d.lockedRecord = d.cur;
    d.buffer.assign(d.rec(d.cur), d.recLen());  // the record as it is in the file now
    d.state = State::Edit;
}

void Table::post() { d_->post(); }

void Table::cancel() {
    if (d_->state != State::Edit && d_->state != State::Insert) return;
    d_->cancelEdit();
    d_->notify(Event::RecordMoved);
}

void Table::deleteRecord() {
    Impl& d = *d_;
    d.requireWritable();
    if (d.state == State::Insert) return cancel();
    if (d.state == State::Edit) d.cancelEdit();
    d.writeBatch();
    d.ensureOrder();
    if (d.cur == 0) throw DatabaseError("There is no current record to delete in the table " + inQuotes(d.path) + ".");
    const int r = d.cur;
    if (!lock::tryLock(d.fd(), lock::recordByte(r), lock::Mode::Write))
        throw DatabaseError("Record " + std::to_string(r) + " of the table " + inQuotes(d.path) +
                            " is being changed by another program or user.");
    try {
        char flag = dbf::kDeletedFlag;
        writeAll(d.fd(), &flag, 1, d.recordOffset(r), d.path);
        d.stampDate();
    } catch (...) {
        lock::unlock(d.fd(), lock::recordByte(r));
        throw;
    }
    lock::unlock(d.fd(), lock::recordByte(r));
    d.unsynced = d.indexDirty = true;
    d.ord.invalidateRows();
    // The next shown record becomes current, else the one before.  Without a filter the
    // deleted entry stays in the order until it is next settled, so that deleting many
    // records one after another does not shift the whole order each time.
    if (!d.filter && d.ord.deletedSinceSettled() * 16 > d.ord.order().size()) d.settle();
    const std::vector<int>& R = d.filter ? d.rows() : (d.mergePending(), d.ord.order());
    const size_t place = d.placeOf(R, r);
    auto shown = [&](int rec) { return rec != r && !d.deletedAt(rec); };
    d.cur = 0;
    for (size_t j = place; j < R.size() && !d.cur; ++j)
        if (shown(R[j])) d.cur = R[j];
    for (size_t j = std::min(place, R.size()); j > 0 && !d.cur; --j)
        if (shown(R[j - 1])) d.cur = R[j - 1];
    if (d.filter) {
        d.eraseFromOrder(r);
    } else {
        d.ord.markDeleted(r);
    }
    d.atEof = d.atBof = d.cur == 0;
    d.notify(Event::DataChanged);
}

Table::State Table::state() const { return d_->state; }

void Table::refresh() {
    Impl& d = *d_;
    d.requireOpen();
    d.checkBrowse();
    d.ensureOrder();
    const int keep = d.cur;
    d.loadFile();
    d.buildOrder(d.orderText());
    if (keep > 0 && keep <= d.count && !d.deletedAt(keep) && d.accepts(keep)) {
        d.cur = keep;
    } else {
        const auto& R = d.rows();
        size_t i = d.placeOf(R, keep);
        d.cur = R.empty() ? 0 : i < R.size() ? R[i] : R.back();
    }
    d.atEof = d.atBof = d.cur == 0;
    d.notify(Event::DataChanged);
}

// ---- filter ----------------------------------------------------------------------------

void Table::setFilter(Filter filter, RecordTest test) {
    d_->checkBrowse();
    d_->filter = std::move(filter);
    d_->recordTest = std::move(test);
    d_->recordTestFields = d_->layout.fields;
    d_->recordTestFits = bool(d_->recordTest);
    d_->ord.invalidateRows();
    if (isOpen()) d_->moveFirst();
    d_->notify(Event::DataChanged);
}

void Table::clearFilter() {
    if (!d_->filter) return;
    d_->filter = nullptr;
    d_->recordTest = nullptr;
    d_->ord.invalidateRows();
    notifyDataChangedKeepingRecord();
}

bool Table::hasFilter() const { return bool(d_->filter); }

// ---- display updates -------------------------------------------------------------------

void Table::disableControls() { ++d_->disabled; }

void Table::enableControls() {
    if (d_->disabled == 0) return;
    if (--d_->disabled == 0 && d_->pendingChange) {
        d_->pendingChange = false;
        d_->notify(Event::DataChanged);
    }
}

bool Table::controlsDisabled() const { return d_->disabled > 0; }

int Table::subscribe(Listener listener) {
    int id = d_->nextListener++;
    d_->listeners[id] = std::move(listener);
    return id;
}

void Table::unsubscribe(int id) { d_->listeners.erase(id); }

Table::AppendBatch::AppendBatch(Table& table) : table_(table) { table_.d_->beginBatch(); }

Table::AppendBatch::~AppendBatch() {
    if (ended_) return;
    try {
        table_.d_->endBatch();
    } catch (...) {
        // Nothing can be reported from a destructor; end() reports a failed write.
    }
}

bool Table::AppendBatch::pending() const { return !table_.d_->batchData.empty(); }

void Table::AppendBatch::end() {
    if (ended_) return;
    ended_ = true;
    table_.d_->endBatch();
}

void Table::flush() {
    if (!isOpen() || !d_->writable()) return;
    d_->flushInternal();
}

void Table::notifyDataChangedKeepingRecord() {
    Impl& d = *d_;
    if (d.state == State::Inactive) return;
    const auto& R = d.rows();
    if (d.cur == 0 || R.empty()) {
        d.moveFirst();
    } else {
        size_t i = d.placeOf(R, d.cur);
        if (i >= R.size() || R[i] != d.cur) d.cur = i < R.size() ? R[i] : R.back();
        d.atEof = d.atBof = false;
    }
    d.notify(Event::DataChanged);
}

}  // namespace rv::db
