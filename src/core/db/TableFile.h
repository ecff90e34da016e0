#pragma once
// One open table file for the table engine: the descriptor with its presence lock, the file
// mapped for reading the records one at a time, the header's first bytes mapped for writing,
// and passes over many records that map the file a block at a time.
//
// Another program may shorten the file while it is open.  Every record is looked up against
// the file's size (checked again whenever a different record is asked for) and passes check
// each block before they map it, so a shrunken file raises DatabaseError (changedMessage).
// The file can still shrink in the moment between such a check and the reading; the mappings
// are guarded for that moment: a bus error inside one puts a page of zeros where the file
// page was and marks the mapping, and the next look-up or the end of the block raises the
// same DatabaseError instead of the program dying.  Nothing is read in ahead: a page comes
// into memory when a record on it is looked at, and the blocks of a pass are unmapped when
// the pass leaves them, so the memory of an open table grows with the records shown, not
// with the file.
//
// The locks are FileLock.h's: a read lock on the presence byte for a shared open, a write
// lock for an exclusive one.

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rv::db {

// "<path>" in double quotes, as messages name files.
std::string inQuotes(const std::filesystem::path& p);
// Raises DatabaseError "<what> "<path>" failed: <errno text>".
[[noreturn]] void systemError(const std::string& what, const std::filesystem::path& p);
// pwrite/pread of the whole buffer (retrying short transfers); DatabaseError on failure.
void writeAll(int fd, const char* data, size_t size, off_t at, const std::filesystem::path& p);
void readAll(int fd, char* data, size_t size, off_t at, const std::filesystem::path& p);
// Makes a rename or a new name in the folder durable.
void syncDirectory(const std::filesystem::path& dir);
// The message of a table file that became shorter than the records an open table counts.
std::string changedMessage(const std::filesystem::path& p);

class TableFile {
public:
    TableFile() = default;
    ~TableFile() { close(); }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Opens the file and takes the presence lock: shared (read lock) or exclusive (write
    // lock).  A shared open of a file that cannot be written falls back to reading only.
    // Raises DatabaseError for a missing file, TableInUseError when the lock is held.
    void open(const std::filesystem::path& path, bool exclusive, bool readOnly);
    // Takes over an open descriptor that already holds the exclusive presence lock (the file a
    // pack has just written and renamed into place), closing the file held so far.
    void replaceWith(int fd);
    void close();

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool openedForWriting() const { return forWriting_; }
    bool exclusive() const { return exclusive_; }
    const std::filesystem::path& path() const { return path_; }

    // ---- Records ----
    void setRecordLayout(uint32_t headerLength, uint32_t recordLength);
    size_t recordLength() const { return recordLength_; }
    off_t recordOffset(int r) const { return off_t(headerLength_) + off_t(r - 1) * off_t(recordLength_); }
    // The file's size now (fstat).
    size_t size() const;
    // The mapping brought up to the file's size; the whole file as it is mapped.
    std::string_view mapped() const;
    // Record r's bytes in the mapping; DatabaseError when the file no longer holds them.
    const char* record(int r) const;
    // Calls fn(r, bytes) for records from..to in order, mapping the file in large blocks
    // (read with pread where no guarded mapping can be had).  Holes of a sparse file are not
    // read; their records are all zero bytes.
    template <class Fn>
    void forEachRecord(int from, int to, Fn&& fn) const;
    [[noreturn]] void changed() const;

    // One block of records mapped for a pass, guarded against the file shrinking under it;
    // unmapped when it goes.  records() is nullptr when the block could not be mapped.
    class Block {
    public:
        Block(const TableFile& file, off_t at, size_t bytes);
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        const char* records() const { return records_; }
        // Raises the changed-file error when the file shrank while the block was read.
        void check() const;

    private:
        const TableFile& file_;
        void* base_ = nullptr;
        size_t length_ = 0;
        const char* records_ = nullptr;
        int guard_ = -1;
    };

    // ---- The header's first bytes, mapped for writing (nullptr when not writable) ----
    // The page is the file's own page in the page cache, so a store is in the file as soon as
    // it is made, as with a write.
    void mapHeader();
    char* header() const { return header_; }

private:
    void remap() const;
    void unmap() const;
    // Skips the records of [r, to] lying wholly inside a hole starting at r; how many.
    int holeRecords(int r, int to) const;
    bool readBlock(char* into, size_t bytes, off_t at) const;

    std::filesystem::path path_;
    int fd_ = -1;
    bool forWriting_ = false;
    bool exclusive_ = false;
    uint32_t headerLength_ = 0;
    uint32_t recordLength_ = 1;
    mutable const char* map_ = nullptr;
    mutable size_t mapLength_ = 0;  // the file size last seen; bytes below it may be touched
    mutable size_t mapSpan_ = 0;    // the mapping, with room for the file to grow
    mutable int checkedRecord_ = 0; // the record whose bytes were last seen inside the file
    mutable int mapGuard_ = -1;     // the guard of the mapping (-1: unguarded)
    char* header_ = nullptr;
};

template <class Fn>
void TableFile::forEachRecord(int from, int to, Fn&& fn) const {
    constexpr int kPrefetchAhead = 8;
    if (from > to) return;
    const size_t rl = recordLength_;
    const size_t perBlock = std::max<size_t>(1, (size_t(8) << 20) / rl);
    std::string buffer;  // only when a block cannot be mapped
    const std::string zeros(rl, '\0');
    int r = from;
    while (r <= to) {
        if (int hole = holeRecords(r, to); hole > 0) {
            for (int k = 0; k < hole; ++k, ++r) fn(r, zeros.data());
            continue;
        }
        const int n = int(std::min<size_t>(perBlock, size_t(to - r + 1)));
        const size_t bytes = size_t(n) * rl;
        Block block(*this, recordOffset(r), bytes);
        const char* data = block.records();
        if (!data) {
            buffer.resize(bytes);
            if (!readBlock(buffer.data(), bytes, recordOffset(r))) changed();
            data = buffer.data();
        }
        for (int k = 0; k < n; ++k, ++r) {
            // The start of a record a few ahead is asked for while this one is looked at, so a
            // pass waits less on memory.
            if (k + kPrefetchAhead < n) {
                __builtin_prefetch(data + size_t(k + kPrefetchAhead) * rl);
                __builtin_prefetch(data + size_t(k + kPrefetchAhead) * rl + 64);
            }
            fn(r, data + size_t(k) * rl);
        }
        block.check();
    }
}

}  // namespace rv::db
