#pragma once
// Mappings of files that another process may shorten while they are read.
//
// A read through a mapping of a file that has just become shorter raises SIGBUS.  Mappings
// registered here are guarded: the handler puts a private page of zeros over the faulting
// page and marks the mapping, so the reading goes on and its owner, asking faulted(), treats
// what it read as the changed file it is.  A bus error anywhere else goes to the handler that
// was there before (or ends the program as it would have).

#include <cstddef>

namespace rv::db {

// Registers [begin, begin + length); -1 when every guard is taken (the mapping must then go
// unguarded or not be used).
int guardMapping(const void* begin, size_t length);
// Whether a bus error met the registered mapping since it was registered.
bool guardFaulted(int guard);
// Forgets a registration (before the mapping is unmapped); -1 is ignored.
void releaseGuard(int guard);

// A whole file mapped read-only and guarded, its pages read in at once.  Empty (data() null)
// when the file could not be mapped or guarded, or was shorter than `length` already.
class GuardedFileMap {
public:
    GuardedFileMap(int fd, size_t length);
    ~GuardedFileMap();
    GuardedFileMap(const GuardedFileMap&) = delete;
    GuardedFileMap& operator=(const GuardedFileMap&) = delete;

    const char* data() const { return static_cast<const char*>(base_); }
    size_t size() const { return length_; }
    // True when the file became shorter while it was read: what was read is not the file.
    bool faulted() const { return guardFaulted(guard_); }

private:
    void* base_ = nullptr;
    size_t length_ = 0;
    int guard_ = -1;
};

}  // namespace rv::db
