// The production index file (.MDX), dBase IV multiple-index format.
//
// Layout written here (all numbers little-endian; "page" = 512 bytes, "block" = 2 pages =
// 1024 bytes; page numbers count 512-byte pages from the start of the file):
//
//   File header, pages 0-3 (2048 bytes)
//     0      version, 2
//     1-3    creation date: year-1900, month, day
//     4-19   table name without folder and extension, upper case, NUL padded
//     20-21  block size in pages (2)
//     22-23  block size in bytes (1024)
//     24     production index flag (1)
//     25     tag table slots (48)
//     26     tag table entry length (32)
//     27     0
//     28-29  tags in use (at most 47)
//     30-31  0
//     32-35  pages in the file (the next page a writer would allocate)
//     36-39  first page of the free list (0: none)
//     40-43  blocks available (0)
//     44-46  date of last update: year-1900, month, day
//     47-63  0
//     64-135 freshness record, when written with one (zero otherwise; see below)
//     136-543 0
//     544-2047  tag table: 47 entries of 32 bytes
//       0-3    page of the tag header
//       4-14   tag name, upper case, NUL padded (10 characters at most)
//       15     key format: 0x00 expression (calculated) key
//       16,17  tag threads: entry number (1-based) of the tag whose name sorts before /
//              after this one in a binary tree of tag names (0: none)
//       18     backward thread: entry number of the parent in that tree (0 for the root)
//       19     2
//       20     key type: 'C' (character), 'N' or 'D'
//       21-31  0
//
//   Per tag, one tag header block followed by the tag's B-tree blocks:
//     Tag header block
//       0-3    page of the root block
//       4-7    pages in the file
//       8      key format: 0x08 descending, 0x40 unique (0x10, a plain field key, unused)
//       9      key type
//       10-11  0
//       12-13  key length
//       14-15  most keys a block holds: (1024 - 12) / entry length
//       16-17  secondary key type, 0 (dBase IV)
//       18-19  entry length: 4 + key length rounded up to a multiple of 4
//       20-22  0
//       23     unique flag (0x40 when unique)
//       24-243 key expression, NUL terminated (219 characters at most)
//     B-tree block
//       0-3    number of entries n
//       4-7    0
//       8-     n entries of `entry length` bytes: a 4-byte pointer, the key, NUL padding.
//              In a leaf the pointer is the record number (1-based); the 4 bytes after the
//              last entry are 0.  In an interior block the pointer is the page of a child
//              block and the key is the last key of that child's subtree; the 4 bytes after
//              the last entry hold the page of one more child, whose keys follow all others.
//
//   Freshness record (header bytes 64-135, all zero when the file has none)
//     64-71   "RVFRESH1"
//     72-79   table file size in bytes
//     80-87   table file modification time, seconds;  88-91 its nanoseconds
//     92-95   table file status change time, nanoseconds;  96-103 its seconds
//     104-111 table file inode number
//     112-115 record count of the table
//     116-119 number of deleted records
//     120-123 first page of the deleted records' numbers (4 bytes each, ascending, in pages
//             after the last tag's tree that the header's page count includes; 0: none)
//     124-127 0
//     128-135 checksum of the whole file, bytes 72-111 and these 8 read as zero (the table
//             file's state is written again in place when the writer's own last change to the
//             table file follows the index file)
//
//   Order record (header bytes 136-543, all zero when the file has none; written with a
//   freshness record): the record numbers of each ascending, not unique tag in key order,
//   so that an opening takes the order from a few pages instead of walking every leaf
//     136-143 "RVORDER1"
//     144-147 number of tags listed, n (at most 24)
//     148-    n entries of 16 bytes:
//       0-3    the tag's entry number in the tag table (0 for the first)
//       4-7    first page of its record numbers (4 bytes each, as many as the freshness
//              record's record count, in pages after the trees that the header's page count
//              includes)
//       8-15   checksum of the tag's table entry, its header block and its record numbers
//
// The writer builds each tree bottom-up from the sorted entries: leaves filled left to
// right, then each level of interior blocks over the one below, the root last.  Blocks of
// one level share their entries evenly so that no block is left with a single entry.
//
// The reader reads the whole file (only the header and the tag headers when the entries
// are not wanted) and checks every number before using it: page numbers inside the file
// and past the tag table, counts that fit their block, key lengths and entry lengths that
// agree, trees no deeper than 64 levels, no block visited twice (so a cycle ends the
// read) and character keys in order.  Anything wrong gives nothing.

#include "core/db/Mdx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/db/DatabaseError.h"
#include "core/db/GuardedMapping.h"

namespace rv::db::mdx {

namespace {

constexpr uint32_t kPage = 512;
constexpr uint32_t kBlockPages = 2;
constexpr uint32_t kBlock = kPage * kBlockPages;
constexpr uint32_t kTagTableOffset = 544;
constexpr uint32_t kTagEntryLength = 32;
constexpr uint32_t kMaxTags = 47;
constexpr uint32_t kHeaderPages = 4;  // file header and tag table
constexpr uint32_t kBlockHeader = 8;  // entry count and the unused word
constexpr size_t kExpressionOffset = 24;
constexpr size_t kExpressionRoom = 220;  // including the terminating NUL
constexpr int kMaxCharKeyLength = 100;
constexpr int kMaxDepth = 64;

constexpr size_t kFreshOffset = 64;
constexpr size_t kFreshEnd = 136;
constexpr size_t kStateOffset = 72;
constexpr size_t kStateEnd = 112;
constexpr size_t kChecksumOffset = 128;
constexpr std::string_view kFreshMagic = "RVFRESH1";
constexpr size_t kOrderOffset = kFreshEnd;  // the order record follows the freshness record
constexpr size_t kOrderEntries = 148;
constexpr size_t kOrderEntryLength = 16;
constexpr uint32_t kMaxOrders = 24;
constexpr std::string_view kOrderMagic = "RVORDER1";

constexpr uint8_t kFormatDescending = 0x08;
constexpr uint8_t kFormatUnique = 0x40;

void put16(std::string& out, size_t at, uint32_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put64(std::string& out, size_t at, uint64_t value) {
    put32(out, at, static_cast<uint32_t>(value));
    put32(out, at + 4, static_cast<uint32_t>(value >> 32));
}

// A little-endian 64-bit number (one load on the machines this runs on).
uint64_t load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// A 64-bit checksum of a file's bytes, given in pieces: four interleaved multiply-rotate
// lanes over 8-byte words (fast enough to check a large index file at every opening), then
// a final mix.  Every piece but the last must be a multiple of 32 bytes long.  It finds
// changes made by accident or by another program, not deliberate forgeries.
class Checksum {
public:
    void add(std::string_view bytes) {
        const char* p = bytes.data();
        const size_t n = bytes.size();
        size_t i = 0;
        for (; i + 32 <= n; i += 32) {
            a_ = mix(a_, load64(p + i));
            b_ = mix(b_, load64(p + i + 8));
            c_ = mix(c_, load64(p + i + 16));
            d_ = mix(d_, load64(p + i + 24));
        }
        for (; i < n; ++i) tail_ = mix(tail_, static_cast<uint8_t>(p[i]));
        length_ += n;
    }
    uint64_t value() const {
        uint64_t h = length_;
        for (uint64_t v : {a_, b_, c_, d_, tail_}) h = mix(h, v);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    }

private:
    static uint64_t mix(uint64_t h, uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        return h << 31 | h >> 33;
    }
    uint64_t a_ = 1, b_ = 2, c_ = 3, d_ = 4, tail_ = 5;
    uint64_t length_ = 0;
};

// Adds the file's first bytes (at least the header page) to a checksum with the table
// file's state and the checksum itself read as zero.
void addHead(Checksum& sum, std::string_view head) {
    std::string copy(head);
    std::memset(&copy[kStateOffset], 0, kStateEnd - kStateOffset);
    std::memset(&copy[kChecksumOffset], 0, 8);
    sum.add(copy);
}

// The checksum of a whole index file in memory.
uint64_t fileChecksum(std::string_view file) {
    Checksum sum;
    addHead(sum, file.substr(0, kPage));
    sum.add(file.substr(kPage));
    return sum.value();
}

// The checksum of one tag's entry of the order record: its tag table entry and header block
// (which name it and say what its keys are) and its record numbers.
uint64_t orderChecksum(std::string_view tableEntry, std::string_view headerBlock, std::string_view numbers) {
    Checksum sum;
    std::string described(tableEntry);
    described += headerBlock;
    sum.add(described);  // 32 + 1024 bytes: a multiple of 32
    sum.add(numbers);
    return sum.value();
}

// The table file's state of a freshness record, bytes 72-111.
void putState(std::string& out, size_t at, const Freshness& f) {
    put64(out, at, f.tableSize);
    put64(out, at + 8, static_cast<uint64_t>(f.modifiedSeconds));
    put32(out, at + 16, f.modifiedNanoseconds);
    put32(out, at + 20, f.changedNanoseconds);
    put64(out, at + 24, static_cast<uint64_t>(f.changedSeconds));
    put64(out, at + 32, f.inode);
}

uint32_t entryLengthFor(int keyLength) { return (static_cast<uint32_t>(keyLength) + 4 + 3) / 4 * 4; }

uint32_t maxKeysFor(uint32_t entryLength, uint32_t blockBytes) {
    return (blockBytes - kBlockHeader - 4) / entryLength;
}

std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

void putDate(std::string& out, size_t at) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    out[at] = static_cast<char>(std::clamp(local.tm_year, 0, 255));
    out[at + 1] = static_cast<char>(local.tm_mon + 1);
    out[at + 2] = static_cast<char>(local.tm_mday);
}

// ---------------------------------------------------------------------------------------
// Writing

// The i-th entry of a tag in either of its forms (see TagData).
size_t entryCount(const TagData& tag) { return tag.order.empty() ? tag.entries.size() : tag.order.size(); }
std::string_view entryKey(const TagData& tag, size_t i) {
    if (tag.order.empty()) return tag.entries[i].key;
    const size_t kl = static_cast<size_t>(tag.keyLength);
    return std::string_view(tag.keysByRecord).substr(static_cast<size_t>(tag.order[i] - 1) * kl, kl);
}
uint32_t entryRecno(const TagData& tag, size_t i) { return tag.order.empty() ? tag.entries[i].recno : tag.order[i]; }

void checkTag(const TagData& tag, const std::vector<std::string>& earlierNames) {
    std::string name = upperAscii(tag.name);
    auto fail = [&](const std::string& what) {
        throw DatabaseError("Cannot write index tag \"" + tag.name + "\": " + what);
    };
    if (!storableTagName(name)) fail("a tag name has 1 to 10 characters and no control characters");
    if (std::find(earlierNames.begin(), earlierNames.end(), name) != earlierNames.end()) fail("the name is used twice");
    if (tag.keyType != 'C' && tag.keyType != 'N' && tag.keyType != 'D') fail("unknown key type");
    int maxLength = tag.keyType == 'C' ? kMaxCharKeyLength : tag.keyType == 'N' ? 12 : 8;
    if (tag.keyLength < 1 || tag.keyLength > maxLength || (tag.keyType != 'C' && tag.keyLength != maxLength))
        fail("key length " + std::to_string(tag.keyLength) + " is not allowed");
    if (tag.expression.empty() || tag.expression.size() >= kExpressionRoom ||
        tag.expression.find('\0') != std::string::npos)
        fail("the key expression must have 1 to " + std::to_string(kExpressionRoom - 1) + " characters");
    if (!tag.order.empty()) {
        if (!tag.entries.empty() || tag.descending || tag.unique) fail("the entries are given twice");
        const size_t keys = tag.keysByRecord.size() / static_cast<size_t>(tag.keyLength);
        for (uint32_t recno : tag.order)
            if (recno == 0 || recno > keys) fail("an entry has no key");
    }
    std::string_view previous;
    for (size_t i = 0, n = entryCount(tag); i < n; ++i) {
        const std::string_view key = entryKey(tag, i);
        if (key.size() != static_cast<size_t>(tag.keyLength)) fail("a key is not " + std::to_string(tag.keyLength) + " bytes long");
        if (entryRecno(tag, i) == 0) fail("record numbers start at 1");
        if (i > 0 && tag.keyType == 'C') {
            int order = previous.compare(key);
            if (tag.descending ? order < 0 : order > 0) fail("the entries are not in key order");
        }
        previous = key;
    }
}

struct Child {
    uint32_t page;
    std::string_view lastKey;
};

// Splits `count` items into the fewest groups of at most `capacity`, as evenly as possible.
std::vector<size_t> groupSizes(size_t count, size_t capacity) {
    size_t groups = (count + capacity - 1) / capacity;
    std::vector<size_t> sizes(groups, count / groups);
    for (size_t i = 0; i < count % groups; ++i) ++sizes[i];
    return sizes;
}

// Writes one tag's B-tree into `file` starting at page `firstPage`; returns the root page.
uint32_t writeTree(std::string& file, uint32_t firstPage, const TagData& tag) {
    const uint32_t entryLength = entryLengthFor(tag.keyLength);
    const uint32_t maxKeys = maxKeysFor(entryLength, kBlock);
    uint32_t nextPage = firstPage;
    auto block = [&](uint32_t page) { return static_cast<size_t>(page) * kPage; };
    auto putKey = [&](size_t at, std::string_view key) { std::memcpy(&file[at], key.data(), key.size()); };

    // Leaves.
    std::vector<Child> level;
    const size_t count = entryCount(tag);
    if (count == 0) {
        level.push_back(Child{nextPage, {}});  // an empty root leaf: count 0
        nextPage += kBlockPages;
        return level.front().page;
    }
    size_t next = 0;
    for (size_t size : groupSizes(count, maxKeys)) {
        size_t at = block(nextPage);
        put32(file, at, static_cast<uint32_t>(size));
        for (size_t i = 0; i < size; ++i) {
            size_t entry = at + kBlockHeader + i * entryLength;
            put32(file, entry, entryRecno(tag, next + i));
            putKey(entry + 4, entryKey(tag, next + i));
        }
        next += size;
        level.push_back(Child{nextPage, entryKey(tag, next - 1)});
        nextPage += kBlockPages;
    }
    // Interior levels: a block with c children holds c-1 entries and the trailing pointer.
    while (level.size() > 1) {
        std::vector<Child> above;
        size_t first = 0;
        for (size_t size : groupSizes(level.size(), maxKeys + 1)) {
            size_t at = block(nextPage);
            put32(file, at, static_cast<uint32_t>(size - 1));
            for (size_t i = 0; i + 1 < size; ++i) {
                size_t entry = at + kBlockHeader + i * entryLength;
                put32(file, entry, level[first + i].page);
                putKey(entry + 4, level[first + i].lastKey);
            }
            put32(file, at + kBlockHeader + (size - 1) * entryLength, level[first + size - 1].page);
            first += size;
            above.push_back(Child{nextPage, level[first - 1].lastKey});
            nextPage += kBlockPages;
        }
        level = std::move(above);
    }
    return level.front().page;
}

// Blocks a tag's tree needs, counted the way writeTree fills them.
uint32_t treeBlocks(const TagData& tag) {
    if (entryCount(tag) == 0) return 1;
    const uint32_t maxKeys = maxKeysFor(entryLengthFor(tag.keyLength), kBlock);
    size_t count = (entryCount(tag) + maxKeys - 1) / maxKeys;
    size_t total = count;
    while (count > 1) {
        count = (count + maxKeys) / (maxKeys + 1);
        total += count;
    }
    return static_cast<uint32_t>(total);
}

// Tag threads: a binary search tree of the tag names in table order.
void putThreads(std::string& file, const std::vector<std::string>& names) {
    for (size_t i = 1; i < names.size(); ++i) {
        size_t node = 0;
        for (;;) {
            size_t slot = names[i] < names[node] ? 16 : 17;
            size_t at = kTagTableOffset + node * kTagEntryLength + slot;
            uint8_t child = static_cast<uint8_t>(file[at]);
            if (child == 0) {
                file[at] = static_cast<char>(i + 1);
                file[kTagTableOffset + i * kTagEntryLength + 18] = static_cast<char>(node + 1);
                break;
            }
            node = child - 1u;
        }
    }
}

std::string buildFile(const MdxContents& contents, const Freshness* freshness) {
    if (contents.tags.size() > kMaxTags)
        throw DatabaseError("An index file holds at most " + std::to_string(kMaxTags) + " tags");
    std::vector<std::string> names;
    for (const TagData& tag : contents.tags) {
        checkTag(tag, names);
        names.push_back(upperAscii(tag.name));
    }

    // Place every tag: its header block, then its tree.
    std::vector<uint32_t> headerPages;
    uint32_t pages = kHeaderPages;
    for (const TagData& tag : contents.tags) {
        headerPages.push_back(pages);
        pages += kBlockPages * (1 + treeBlocks(tag));
    }
    uint32_t deletedPage = 0;
    if (freshness && !freshness->deleted.empty()) {
        deletedPage = pages;
        pages += static_cast<uint32_t>((freshness->deleted.size() * 4 + kPage - 1) / kPage);
    }
    // The order record's tags (index into contents.tags) and the first page of each one's
    // record numbers.
    std::vector<std::pair<size_t, uint32_t>> orders;
    for (size_t t = 0; freshness && t < contents.tags.size() && orders.size() < kMaxOrders; ++t) {
        const TagData& tag = contents.tags[t];
        const size_t held = tag.order.empty() ? tag.entries.size() : tag.order.size();
        if (tag.descending || tag.unique || held != freshness->recordCount) continue;
        orders.emplace_back(t, pages);
        pages += static_cast<uint32_t>((held * 4 + kPage - 1) / kPage);
    }
    std::string file(static_cast<size_t>(pages) * kPage, '\0');

    file[0] = 2;
    putDate(file, 1);
    std::string table = upperAscii(contents.tableName).substr(0, 16);
    std::memcpy(&file[4], table.data(), table.size());
    put16(file, 20, kBlockPages);
    put16(file, 22, kBlock);
    file[24] = 1;
    file[25] = 48;
    file[26] = static_cast<char>(kTagEntryLength);
    put16(file, 28, static_cast<uint32_t>(contents.tags.size()));
    put32(file, 32, pages);
    putDate(file, 44);

    for (size_t t = 0; t < contents.tags.size(); ++t) {
        const TagData& tag = contents.tags[t];
        size_t entry = kTagTableOffset + t * kTagEntryLength;
        put32(file, entry, headerPages[t]);
        std::memcpy(&file[entry + 4], names[t].data(), names[t].size());
        file[entry + 19] = 2;
        file[entry + 20] = tag.keyType;

        uint32_t root = writeTree(file, headerPages[t] + kBlockPages, tag);
        size_t header = static_cast<size_t>(headerPages[t]) * kPage;
        uint32_t entryLength = entryLengthFor(tag.keyLength);
        put32(file, header, root);
        put32(file, header + 4, pages);
        file[header + 8] = static_cast<char>((tag.descending ? kFormatDescending : 0) | (tag.unique ? kFormatUnique : 0));
        file[header + 9] = tag.keyType;
        put16(file, header + 12, static_cast<uint32_t>(tag.keyLength));
        put16(file, header + 14, maxKeysFor(entryLength, kBlock));
        put16(file, header + 18, entryLength);
        file[header + 23] = static_cast<char>(tag.unique ? kFormatUnique : 0);
        std::memcpy(&file[header + kExpressionOffset], tag.expression.data(), tag.expression.size());
    }
    putThreads(file, names);

    if (freshness) {
        const Freshness& f = *freshness;
        std::memcpy(&file[kFreshOffset], kFreshMagic.data(), kFreshMagic.size());
        putState(file, kStateOffset, f);
        put32(file, 112, f.recordCount);
        put32(file, 116, static_cast<uint32_t>(f.deleted.size()));
        put32(file, 120, deletedPage);
        for (size_t i = 0; i < f.deleted.size(); ++i)
            put32(file, static_cast<size_t>(deletedPage) * kPage + 4 * i, f.deleted[i]);
        if (!orders.empty()) {
            std::memcpy(&file[kOrderOffset], kOrderMagic.data(), kOrderMagic.size());
            put32(file, kOrderOffset + 8, static_cast<uint32_t>(orders.size()));
        }
        for (size_t i = 0; i < orders.size(); ++i) {
            const auto [t, page] = orders[i];
            const TagData& tag = contents.tags[t];
            const size_t at = static_cast<size_t>(page) * kPage;
            for (size_t j = 0; j < f.recordCount; ++j)
                put32(file, at + 4 * j, tag.order.empty() ? tag.entries[j].recno : tag.order[j]);
            const size_t entry = kOrderEntries + i * kOrderEntryLength;
            put32(file, entry, static_cast<uint32_t>(t));
            put32(file, entry + 4, page);
            const std::string_view bytes = file;
            put64(file, entry + 8,
                  orderChecksum(bytes.substr(kTagTableOffset + t * kTagEntryLength, kTagEntryLength),
                                bytes.substr(static_cast<size_t>(headerPages[t]) * kPage, kBlock),
                                bytes.substr(at, size_t(f.recordCount) * 4)));
        }
        put64(file, kChecksumOffset, fileChecksum(file));
    }
    return file;
}

std::string errorText(int error) { return std::strerror(error); }

// ---------------------------------------------------------------------------------------
// Reading

// The bytes of the file: all of it when the trees are read, or just the ranges asked for
// (header, tag table, tag headers) when only the tags are wanted.
class Source {
public:
    Source(int fd, size_t size, bool whole) : fd_(fd), size_(size) {
        if (whole) {
            whole_.resize(size);
            if (!readAt(whole_.data(), 0, size)) throw std::runtime_error("read failed");
            view_ = whole_;
            loaded_ = true;
        }
    }
    // The file's bytes already in memory (kept by the caller).
    explicit Source(std::string_view bytes) : size_(bytes.size()), loaded_(true), view_(bytes) {}

    size_t size() const { return size_; }
    // The whole file read in by the first constructor.
    std::string take() && { return std::move(whole_); }

    // The `length` bytes at `at`, or nothing when they are not all inside the file.
    std::optional<std::string_view> get(size_t at, size_t length) {
        if (at > size_ || length > size_ - at) return std::nullopt;
        if (loaded_) return view_.substr(at, length);
        std::string& piece = pieces_.emplace_back(length, '\0');
        if (!readAt(piece.data(), at, length)) return std::nullopt;
        return std::string_view(piece);
    }

private:
    bool readAt(char* out, size_t at, size_t length) const {
        size_t done = 0;
        while (done < length) {
            ssize_t n = ::pread(fd_, out + done, length - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    int fd_ = -1;
    size_t size_;
    bool loaded_ = false;
    std::string whole_;
    std::string_view view_;
    std::deque<std::string> pieces_;
};

uint32_t u8(std::string_view b, size_t at) { return static_cast<uint8_t>(b[at]); }
uint32_t u16(std::string_view b, size_t at) { return u8(b, at) | (u8(b, at + 1) << 8); }
uint32_t u32(std::string_view b, size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

// Text up to the first NUL of a fixed-size field.
std::string text(std::string_view field) { return std::string(field.substr(0, field.find('\0'))); }

// Receives a tag's leaf entries in order instead of collecting them; false stops the walk.
using EntrySink = std::function<bool(uint32_t, const char*)>;

class Reader {
public:
    explicit Reader(Source& source) : source_(source) {}

    // Walks the leaves of the tag named `name` into `sink`; false when there is no such tag,
    // the file or the tree is damaged, or the sink stopped the walk.
    bool walkTag(std::string_view name, const EntrySink& sink) {
        auto header = source_.get(0, static_cast<size_t>(kHeaderPages) * kPage);
        if (!header || !readLayout(*header)) return false;
        for (uint32_t t = 0; t < u16(*header, 28); ++t) {
            std::string_view entry = header->substr(kTagTableOffset + t * kTagEntryLength, kTagEntryLength);
            if (!equalsNoCase(text(entry.substr(4, 11)), name)) continue;
            sink_ = &sink;
            return readTag(entry, true).has_value();
        }
        return false;
    }

    std::optional<MdxContents> read(bool withEntries) {
        auto header = source_.get(0, static_cast<size_t>(kHeaderPages) * kPage);
        if (!header) return std::nullopt;
        const std::string_view b = *header;
        if (!readLayout(b)) return std::nullopt;
        uint32_t tagCount = u16(b, 28);

        MdxContents contents;
        contents.tableName = text(b.substr(4, 16));
        while (!contents.tableName.empty() && contents.tableName.back() == ' ') contents.tableName.pop_back();
        for (uint32_t t = 0; t < tagCount; ++t) {
            auto tag = readTag(b.substr(kTagTableOffset + t * kTagEntryLength, kTagEntryLength), withEntries);
            if (!tag) return std::nullopt;
            contents.tags.push_back(std::move(*tag));
        }
        return contents;
    }

private:
    // The file header's version, block size and tag table: whether this reader knows them.
    bool readLayout(std::string_view b) {
        if (u8(b, 0) != 2) return false;
        uint32_t blockPages = u16(b, 20);
        blockBytes_ = u16(b, 22);
        if (blockPages < 1 || blockPages > 32 || blockBytes_ != blockPages * kPage) return false;
        return u8(b, 26) == kTagEntryLength && u16(b, 28) <= kMaxTags;
    }

    static bool equalsNoCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
                   return up(x) == up(y);
               });
    }

    // The block at a page, or nothing when the page is no block of the file.
    std::optional<std::string_view> block(uint32_t page, size_t length) {
        if (page < kHeaderPages) return std::nullopt;
        return source_.get(static_cast<size_t>(page) * kPage, length);
    }

    std::optional<TagData> readTag(std::string_view entry, bool withEntries) {
        TagData tag;
        tag.name = text(entry.substr(4, 11));
        if (tag.name.empty()) return std::nullopt;
        for (char c : tag.name)
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
        auto header = block(u32(entry, 0), blockBytes_);
        if (!header || header->size() < kExpressionOffset + kExpressionRoom) return std::nullopt;
        const std::string_view h = *header;

        uint32_t root = u32(h, 0);
        uint32_t format = u8(h, 8);
        tag.keyType = static_cast<char>(u8(h, 9));
        tag.keyLength = static_cast<int>(u16(h, 12));
        entryLength_ = u16(h, 18);
        tag.descending = (format & kFormatDescending) != 0;
        tag.unique = (format & kFormatUnique) != 0 || u8(h, 23) != 0;
        if (tag.keyType != 'C' && tag.keyType != 'N' && tag.keyType != 'D') return std::nullopt;
        if (tag.keyLength < 1 || tag.keyLength > 255) return std::nullopt;
        if (entryLength_ < static_cast<uint32_t>(tag.keyLength) + 4 || kBlockHeader + entryLength_ > blockBytes_)
            return std::nullopt;
        std::string_view expression = h.substr(kExpressionOffset, kExpressionRoom);
        size_t end = expression.find('\0');
        if (end == std::string_view::npos || end == 0) return std::nullopt;
        tag.expression = std::string(expression.substr(0, end));

        if (root < kHeaderPages || static_cast<size_t>(root) * kPage + blockBytes_ > source_.size()) return std::nullopt;
        if (!withEntries) return tag;
        visited_.clear();
        keyLength_ = static_cast<size_t>(tag.keyLength);
        if (!walk(root, 0, tag)) return std::nullopt;
        if (tag.keyType == 'C') {
            for (size_t i = 1; i < tag.entries.size(); ++i) {
                int order = tag.entries[i - 1].key.compare(tag.entries[i].key);
                if (tag.descending ? order < 0 : order > 0) return std::nullopt;
            }
        }
        return tag;
    }

    // Appends the entries under the block at `page` in order.
    bool walk(uint32_t page, int depth, TagData& tag) {
        if (depth > kMaxDepth) return false;
        auto data = block(page, blockBytes_);
        if (!data || !visited_.insert(page).second) return false;
        const std::string_view b = *data;
        uint32_t count = u32(b, 0);
        size_t entriesEnd = kBlockHeader + static_cast<size_t>(count) * entryLength_;
        if (count > blockBytes_ || entriesEnd > blockBytes_) return false;
        // The word after the last entry, when the block has room for one, tells leaves (0)
        // from interior blocks (the last child's page).
        uint32_t last = entriesEnd + 4 <= blockBytes_ ? u32(b, entriesEnd) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            size_t entry = kBlockHeader + static_cast<size_t>(i) * entryLength_;
            uint32_t pointer = u32(b, entry);
            if (last != 0) {
                if (!walk(pointer, depth + 1, tag)) return false;
            } else {
                if (pointer == 0) return false;
                if (sink_) {
                    if (!(*sink_)(pointer, b.data() + entry + 4)) return false;
                } else {
                    tag.entries.push_back(TagEntry{std::string(b.substr(entry + 4, keyLength_)), pointer});
                }
            }
        }
        if (last != 0 && !walk(last, depth + 1, tag)) return false;
        return true;
    }

    Source& source_;
    const EntrySink* sink_ = nullptr;
    uint32_t blockBytes_ = kBlock;
    uint32_t entryLength_ = 0;
    size_t keyLength_ = 0;
    std::unordered_set<uint32_t> visited_;
};

}  // namespace

bool storableTagName(std::string_view name) {
    if (name.empty() || name.size() > 10) return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void arrangeEntries(TagData& tag) {
    auto& entries = tag.entries;
    if (tag.unique)
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const TagEntry& a, const TagEntry& b) { return a.key == b.key; }),
                      entries.end());
    if (!tag.descending) return;
    std::reverse(entries.begin(), entries.end());
    for (auto run = entries.begin(); run != entries.end();) {
        auto end = std::find_if(run, entries.end(), [&](const TagEntry& e) { return e.key != run->key; });
        std::reverse(run, end);
        run = end;
    }
}

namespace {

// Writes `bytes` to the new, empty file fd.  The bulk goes past the page cache (O_DIRECT,
// through an aligned buffer of a megabyte) where the file system allows it: an index file is
// read back only by the next opening, and writing it through the cache would first claim as
// many megabytes of cache memory, which on a machine short of free memory costs more than
// the disk write itself.  The tail, and everything once direct writes are refused, is
// written as usual.  0, or the errno of the failure.
int writeNewFile(int fd, std::string_view bytes) {
    constexpr size_t kAlign = 4096, kChunk = size_t(1) << 20;
    size_t done = 0;
    const int flags = ::fcntl(fd, F_GETFL);
    if (bytes.size() >= kChunk && flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0) {
        std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::aligned_alloc(kAlign, kChunk)),
                                                           &std::free);
        const size_t direct = bytes.size() / kAlign * kAlign;
        while (buffer && done < direct) {
            const size_t length = std::min(kChunk, direct - done);
            std::memcpy(buffer.get(), bytes.data() + done, length);
            const ssize_t n = ::write(fd, buffer.get(), length);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EINVAL) break;  // not for this file system: the rest goes as usual
            if (n <= 0) return n < 0 ? errno : EIO;
            done += static_cast<size_t>(n);
        }
        if (::fcntl(fd, F_SETFL, flags) != 0) return errno;
    }
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

void writeMdx(const std::filesystem::path& path, const MdxContents& contents, const Freshness* freshness) {
    const std::string file = buildFile(contents, freshness);
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    auto fail = [&](const std::string& what, int error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw DatabaseError("Cannot write the index file " + path.string() + ": " + what + ": " + errorText(error));
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot create " + temp.filename().string(), errno);
    if (const int error = writeNewFile(fd, file); error != 0) {
        ::close(fd);
        fail("write failed", error);
    }
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        fail("flush failed", error);
    }
    if (::close(fd) != 0) fail("close failed", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("rename failed", errno);
    // Make the rename itself durable.
    std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::optional<MdxContents> readMdx(const std::filesystem::path& path, bool withEntries) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<MdxContents> result;
    try {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            Source source(fd, static_cast<size_t>(info.st_size), withEntries);
            result = Reader(source).read(withEntries);
        }
    } catch (const std::exception&) {
        result.reset();  // a read error, or no memory for an absurd file
    }
    ::close(fd);
    return result;
}

bool Freshness::sameFile(const Freshness& o) const {
    return tableSize == o.tableSize && modifiedSeconds == o.modifiedSeconds &&
           modifiedNanoseconds == o.modifiedNanoseconds && changedSeconds == o.changedSeconds &&
           changedNanoseconds == o.changedNanoseconds && inode == o.inode && recordCount == o.recordCount;
}

bool restampMdx(const std::filesystem::path& path, const Freshness& freshness) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[8];
    bool ok = ::pread(fd, magic, sizeof magic, kFreshOffset) == ssize_t(sizeof magic) &&
              std::string_view(magic, sizeof magic) == kFreshMagic;
    if (ok) {
        std::string state(kStateEnd - kStateOffset, '\0');
        putState(state, 0, freshness);
        ok = ::pwrite(fd, state.data(), state.size(), kStateOffset) == ssize_t(state.size()) && ::fdatasync(fd) == 0;
    }
    ::close(fd);
    return ok;
}

std::optional<StampedIndex> StampedIndex::read(const std::filesystem::path& path) {
    StampedIndex index;
    index.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (index.fd_ < 0) return std::nullopt;
    struct stat info {};
    const size_t headerBytes = static_cast<size_t>(kHeaderPages) * kPage;
    if (::fstat(index.fd_, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) < headerBytes)
        return std::nullopt;
    index.size_ = static_cast<size_t>(info.st_size);
    try {
        Source source(index.fd_, index.size_, false);
        auto header = source.get(0, headerBytes);
        if (!header) return std::nullopt;
        index.header_ = std::string(*header);
        const std::string_view b = index.header_;
        if (b.substr(kFreshOffset, kFreshMagic.size()) != kFreshMagic) return std::nullopt;
        Freshness& f = index.freshness_;
        f.tableSize = load64(b.data() + 72);
        f.modifiedSeconds = static_cast<int64_t>(load64(b.data() + 80));
        f.modifiedNanoseconds = u32(b, 88);
        f.changedNanoseconds = u32(b, 92);
        f.changedSeconds = static_cast<int64_t>(load64(b.data() + 96));
        f.inode = load64(b.data() + 104);
        f.recordCount = u32(b, 112);
        const uint32_t deletedCount = u32(b, 116);
        const uint32_t deletedPage = u32(b, 120);
        if (deletedCount > 0) {
            if (deletedPage < kHeaderPages || deletedCount > f.recordCount) return std::nullopt;
            auto numbers = source.get(static_cast<size_t>(deletedPage) * kPage, static_cast<size_t>(deletedCount) * 4);
            if (!numbers) return std::nullopt;
            f.deleted.resize(deletedCount);
            for (uint32_t i = 0; i < deletedCount; ++i) f.deleted[i] = u32(*numbers, 4 * size_t(i));
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return index;
}

StampedIndex::StampedIndex(StampedIndex&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      header_(std::move(other.header_)),
      freshness_(std::move(other.freshness_)) {}

StampedIndex::~StampedIndex() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<TagData> StampedIndex::tag(std::string_view name) const {
    Source source(fd_, size_, false);
    std::optional<MdxContents> contents;
    try {
        contents = Reader(source).read(false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!contents) return std::nullopt;
    for (auto& t : contents->tags)
        if (upperAscii(t.name) == upperAscii(std::string(name))) return std::move(t);
    return std::nullopt;
}

std::optional<std::vector<uint32_t>> StampedIndex::recordOrder(std::string_view name) const {
    const std::string_view b = header_;
    const uint32_t listed = u32(b, kOrderOffset + 8);
    if (b.substr(kOrderOffset, kOrderMagic.size()) != kOrderMagic || listed > kMaxOrders) return std::nullopt;
    const std::string wanted = upperAscii(std::string(name));
    for (uint32_t i = 0; i < listed; ++i) {
        const size_t entry = kOrderEntries + i * kOrderEntryLength;
        const uint32_t t = u32(b, entry);
        if (t >= kMaxTags || t >= u16(b, 28)) return std::nullopt;
        const std::string_view tableEntry = b.substr(kTagTableOffset + t * kTagEntryLength, kTagEntryLength);
        if (text(tableEntry.substr(4, 11)) != wanted) continue;
        const size_t headerAt = static_cast<size_t>(u32(tableEntry, 0)) * kPage;
        const size_t numbersAt = static_cast<size_t>(u32(b, entry + 4)) * kPage;
        const size_t numbersBytes = static_cast<size_t>(freshness_.recordCount) * 4;
        if (headerAt < size_t(kHeaderPages) * kPage || numbersAt < size_t(kHeaderPages) * kPage ||
            headerAt + kBlock > size_ || numbersAt + numbersBytes > size_)
            return std::nullopt;
        std::string headerBlock(kBlock, '\0');
        std::vector<uint32_t> numbers(freshness_.recordCount);
        auto readAt = [&](void* into, size_t bytes, size_t at) {
            for (size_t done = 0; done < bytes;) {
                const ssize_t n = ::pread(fd_, static_cast<char*>(into) + done, bytes - done, static_cast<off_t>(at + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return false;
                done += static_cast<size_t>(n);
            }
            return true;
        };
        if (!readAt(headerBlock.data(), kBlock, headerAt) || !readAt(numbers.data(), numbersBytes, numbersAt))
            return std::nullopt;
        const std::string_view numberBytes(reinterpret_cast<const char*>(numbers.data()), numbersBytes);
        if (orderChecksum(tableEntry, headerBlock, numberBytes) != load64(b.data() + entry + 8)) return std::nullopt;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        for (uint32_t& r : numbers) r = __builtin_bswap32(r);
#endif
        return numbers;
    }
    return std::nullopt;
}

bool StampedIndex::forEachEntry(std::string_view name, const std::function<bool(uint32_t, const char*)>& entry) const {
    const std::string_view b = header_;
    const uint32_t blockBytes = u16(b, 22);
    if (u16(b, 20) * kPage != blockBytes || blockBytes == 0 || u16(b, 28) > kMaxTags) return false;
    std::optional<TagData> tag = this->tag(name);
    if (!tag) return false;
    uint32_t headerPage = 0;
    for (uint32_t t = 0; t < u16(b, 28); ++t) {
        const std::string_view slot = b.substr(kTagTableOffset + t * kTagEntryLength, kTagEntryLength);
        if (text(slot.substr(4, 11)) == tag->name) headerPage = u32(slot, 0);
    }
    if (headerPage < kHeaderPages) return false;
    const uint32_t entryLength = entryLengthFor(tag->keyLength);
    const uint32_t maxKeys = (blockBytes - kBlockHeader - 4) / entryLength;
    const size_t leavesStart = (static_cast<size_t>(headerPage) * kPage) + blockBytes;
    // A tag that is not unique holds an entry for every record, deleted ones too.
    if (tag->unique || leavesStart > size_) return false;
    const size_t wanted = freshness_.recordCount;

    // The file is read through a mapping (no copy), in pieces: the part before the leaves,
    // then whole multiples of the block size, so that no block is cut in two and each piece
    // is summed while it is still in the cache.
    const GuardedFileMap file(fd_, size_);
    if (!file.data()) return false;
    Checksum sum;
    size_t given = 0;
    const size_t pieceBytes = std::max<size_t>(blockBytes, (size_t(256) << 10) / blockBytes * blockBytes);
    size_t at = 0;
    while (at < size_) {
        const size_t length = at < leavesStart ? leavesStart - at : std::min(pieceBytes, size_ - at);
        const std::string_view piece(file.data() + at, std::min(length, size_ - at));
        if (at == 0) {
            addHead(sum, std::string_view(piece).substr(0, kPage));
            sum.add(std::string_view(piece).substr(kPage));
        } else {
            sum.add(piece);
        }
        for (size_t block = at >= leavesStart ? 0 : piece.size(); given < wanted && block + blockBytes <= piece.size();
             block += blockBytes) {
            const std::string_view leaf = std::string_view(piece).substr(block, blockBytes);
            const uint32_t count = u32(leaf, 0);
            const size_t end = kBlockHeader + static_cast<size_t>(count) * entryLength;
            // A leaf as the writer fills it: 1 .. maxKeys entries and no child after them.
            if (count == 0 || count > maxKeys || end + 4 > blockBytes || u32(leaf, end) != 0 || count > wanted - given)
                return false;
            for (uint32_t i = 0; i < count; ++i) {
                const size_t e = kBlockHeader + static_cast<size_t>(i) * entryLength;
                if (!entry(u32(leaf, e), leaf.data() + e + 4)) return false;
            }
            given += count;
        }
        at += piece.size();
    }
    return given == wanted && !file.faulted() && sum.value() == load64(b.data() + kChecksumOffset);
}

}  // namespace rv::db::mdx
