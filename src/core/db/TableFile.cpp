/*
 * Opens a table file under its presence lock, keeps a read-only mapping of it that can grow for
 * looking up one record at a time, maps the header's first bytes for writing, and builds the
 * blocks that a pass over many records maps. open retries until the locked descriptor and the path
 * name the same file. setRecordLayout must come before any record look-up, because recordOffset
 * depends on the layout. record remaps only when a different record is asked for, or when the
 * mapping looks too short or has faulted, and it raises the changed-file error when the file turns
 * out too short. The free helpers wrap system calls and build messages.
 */
#include "core/db/TableFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/db/DatabaseError.h"
#include "core/db/DbfFormat.h"
#include "core/db/FileLock.h"
#include "core/db/GuardedMapping.h"

namespace rv::db {

namespace fs = std::filesystem;

namespace {

// The page size from sysconf, or 4096 when it reports none. Block rounds offsets down to it with a
// mask, because mmap takes only page-aligned offsets.
const off_t pageSize = [] {
    const long size = ::sysconf(_SC_PAGESIZE);
    return off_t(size > 0 ? size : 4096);
}();

}  // namespace

std::string inQuotes(const fs::path& p) {
    std::string quoted = "\"";
    quoted += p.string();
    quoted += '"';
    return quoted;
}

void systemError(const std::string& what, const fs::path& p) {
    throw DatabaseError(what + " " + inQuotes(p) + " failed: " + std::strerror(errno));
}

void writeAll(int fd, const char* data, size_t size, off_t at, const fs::path& p) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, at);
        // An interrupted call is retried. A short transfer advances the pointer, the remaining
        // count and the file offset together and loops for the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) systemError("Writing to the table", p);
        data += n;
        size -= size_t(n);
        at += n;
    }
}

void readAll(int fd, char* data, size_t size, off_t at, const fs::path& p) {
    while (size > 0) {
        ssize_t n = ::pread(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) systemError("Reading the table", p);
        data += n;
        size -= size_t(n);
        at += n;
    }
}

void syncDirectory(const fs::path& dir) {
    // An empty dir means a bare file name, so the current directory is synced. A directory that
    // cannot be opened is passed over without error.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

std::string changedMessage(const fs::path& p) {
    return "The database file " + inQuotes(p) +
           " was changed by another program while it was open: it is now shorter than the records it held. "
           "Close the database and open it again.";
}

// ---- opening -----------------------------------------------------------------------------

void TableFile::open(const fs::path& path, bool exclusive, bool readOnly) {
    close();
    path_ = path;
    // An exclusive open always asks for read-write, whatever readOnly says.
    readOnly = readOnly && !exclusive;
    for (int attempt = 0;; ++attempt) {
        fd_ = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        forWriting_ = fd_ >= 0 && !readOnly;
        // Only a shared open falls back to read-only when permissions or a read-only filesystem
        // refuse writing. An exclusive open reaches the read-only error below instead.
        if (fd_ < 0 && !readOnly && !exclusive && (errno == EACCES || errno == EROFS)) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            forWriting_ = false;
        }
        if (fd_ < 0) {
            if (errno == ENOENT) throw DatabaseError("The table file " + inQuotes(path) + " does not exist.");
            if (exclusive && (errno == EACCES || errno == EROFS))
                throw DatabaseError("The table " + inQuotes(path) +
                                    " cannot be opened for exclusive use: the file is read-only.");
            systemError("Opening the table", path);
        }
        // The descriptor is closed when the lock is refused, so a failed open leaves fd_ at -1.
        bool locked = lock::tryLock(fd_, lock::kPresence, exclusive ? lock::Mode::Write : lock::Mode::Read);
        if (!locked) {
            ::close(fd_);
            fd_ = -1;
            if (exclusive)
                throw TableInUseError("The table " + inQuotes(path) +
                                      " is in use by another program or user, so it cannot be opened for "
                                      "exclusive use.");
            throw TableInUseError("The table " + inQuotes(path) +
                                  " is opened for exclusive use by another program or user.");
        }
        // A packer may have renamed a new file over the name between our open and lock.
        struct stat a {}, b {};
        // If fstat or stat fails, or the inode or device differ, the descriptor is dropped and the
        // loop opens the path again.
        if (::fstat(fd_, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev)
            break;
        ::close(fd_);
        fd_ = -1;
        // Attempts 0 through 10 give eleven tries before giving up.
        if (attempt == 10) throw DatabaseError("The table " + inQuotes(path) + " keeps being replaced.");
    }
    exclusive_ = exclusive;
}

void TableFile::replaceWith(int fd) {
    unmap();
    // The header mapping belongs to the old file, so it is dropped before the descriptor changes.
    if (header_) ::munmap(header_, dbf::kFixedHeaderLength);
    header_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    forWriting_ = true;
    exclusive_ = true;
}

void TableFile::close() {
    unmap();
    if (header_) ::munmap(header_, dbf::kFixedHeaderLength);
    header_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    forWriting_ = exclusive_ = false;
}

// ---- mapping -----------------------------------------------------------------------------
// The file is mapped for reading, with room to grow: the span past the end becomes readable
// as appends extend the file, so appends do not remap each time.

void TableFile::setRecordLayout(uint32_t headerLength, uint32_t recordLength) {
    headerLength_ = headerLength;
    // A length of at least 1 keeps the divisions in holeRecords and forEachRecord off zero.
    // Resetting checkedRecord_ to 0, which is never a record number, makes the next record() call
    // check the file size.
    recordLength_ = std::max<uint32_t>(recordLength, 1);
    checkedRecord_ = 0;
}

size_t TableFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) systemError("Reading the table", path_);
    return size_t(st.st_size);
}

void TableFile::unmap() const {
    releaseGuard(mapGuard_);
    mapGuard_ = -1;
    if (map_) ::munmap(const_cast<char*>(map_), mapSpan_);
    map_ = nullptr;
    mapLength_ = mapSpan_ = 0;
    checkedRecord_ = 0;
}

void TableFile::remap() const {
    // A mapping that met a shortened file holds pages of zeros instead of the file's: it is
    // given up, and the file is reported changed.
    if (guardFaulted(mapGuard_)) {
        unmap();
        changed();
    }
    const size_t now = size();
    // While the mapping's span still covers the file, only the visible length moves and nothing is
    // remapped.
    if (map_ && now <= mapSpan_) {
        mapLength_ = now;
        return;
    }
    unmap();
    if (now == 0) return;
    // Headroom is a quarter of the size, but at least 1 MiB. An 8 MiB file maps 10 MiB; a 100 KiB
    // file maps 100 KiB plus 1 MiB.
    const size_t span = now + std::max<size_t>(now / 4, size_t(1) << 20);
    void* p = ::mmap(nullptr, span, PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) systemError("Mapping the table", path_);
    map_ = static_cast<const char*>(p);
    mapLength_ = now;
    mapSpan_ = span;
    mapGuard_ = guardMapping(map_, mapSpan_);
}

std::string_view TableFile::mapped() const {
    remap();
    return map_ ? std::string_view(map_, mapLength_) : std::string_view();
}

void TableFile::changed() const { throw DatabaseError(changedMessage(path_)); }

const char* TableFile::record(int r) const {
    const size_t end = size_t(recordOffset(r)) + recordLength_;
    // Asking again for the record last checked, still inside mapLength_ and with no fault, skips
    // the fstat.
    if (r != checkedRecord_ || end > mapLength_ || guardFaulted(mapGuard_)) {
        remap();
        if (end > mapLength_) changed();
        checkedRecord_ = r;
    }
    return map_ + recordOffset(r);
}

int TableFile::holeRecords(int r, int to) const {
    const off_t at = recordOffset(r);
    // SEEK_DATA gives the first data offset at or after at. ENXIO means only a hole, or nothing,
    // lies past at.
    off_t data = ::lseek(fd_, at, SEEK_DATA);
    if (data < 0) {
        if (errno != ENXIO) return 0;  // no hole information: read
        data = off_t(size());          // a hole up to the end (or nothing at all past it)
    }
    if (data <= at) return 0;
    // Only records wholly inside the hole count, capped at the records left. With records of 100
    // bytes and data 350 bytes past at, three are skipped and the fourth is read.
    const int inHole = int(std::min<off_t>((data - at) / off_t(recordLength_), off_t(to - r + 1)));
    if (inHole > 0 && size_t(recordOffset(r + inHole)) > size()) changed();
    return inHole;
}

TableFile::Block::Block(const TableFile& file, off_t at, size_t bytes) : file_(file) {
    if (size_t(at) + bytes > file.size()) file.changed();
    // With 4096-byte pages and at = 10000, start is 8192 and length_ is 1808 plus bytes.
    const off_t start = at & ~off_t(pageSize - 1);
    length_ = size_t(at - start) + bytes;
    void* p = ::mmap(nullptr, length_, PROT_READ, MAP_SHARED, file.fd_, start);
    // records_ stays nullptr, and forEachRecord then reads the block into a buffer.
    if (p == MAP_FAILED) return;  // read with pread instead
    base_ = p;
    guard_ = guardMapping(base_, length_);
    // A mapping without a guard is unmapped, so the pass reads instead of risking a bus error.
    if (guard_ < 0) {
        ::munmap(base_, length_);
        base_ = nullptr;
        return;
    }
    // The page tables are filled in one call instead of one fault per few pages; a file that
    // has just become shorter fails here.
#ifdef MADV_POPULATE_READ
    if (::madvise(base_, length_, MADV_POPULATE_READ) != 0 && errno == EFAULT) {
        releaseGuard(guard_);
        ::munmap(base_, length_);
        base_ = nullptr;
        guard_ = -1;
        file.changed();
    }
#endif
    // records_ points at offset at inside the page-aligned mapping.
    records_ = static_cast<const char*>(base_) + (at - start);
}

TableFile::Block::~Block() {
    releaseGuard(guard_);
    if (base_) ::munmap(base_, length_);
}

void TableFile::Block::check() const {
    if (guardFaulted(guard_)) file_.changed();
}

bool TableFile::readBlock(char* into, size_t bytes, off_t at) const {
    size_t got = 0;
    while (got < bytes) {
        ssize_t k = ::pread(fd_, into + got, bytes - got, at + off_t(got));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) systemError("Reading the table", path_);
        // End of file before all the bytes arrived gives false, and forEachRecord then raises the
        // changed-file error.
        if (k == 0) return false;
        got += size_t(k);
    }
    return true;
}

void TableFile::mapHeader() {
    // The header is mapped once, and only for a descriptor opened for writing. If mmap fails,
    // header_ stays nullptr, which header() reports as not writable.
    if (header_ || !forWriting_) return;
    void* p = ::mmap(nullptr, dbf::kFixedHeaderLength, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    header_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

}  // namespace rv::db
