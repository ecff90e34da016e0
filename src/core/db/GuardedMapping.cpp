/*
 * Keeps a fixed table of address ranges that one process-wide SIGBUS handler consults.
 * guardMapping claims a free slot by compare-exchange on its begin and then publishes its end, and
 * releaseGuard clears end before begin. When a fault lands in a registered range, the handler maps
 * a private page of zeros over the faulting page and sets that slot's faulted flag. Faults outside
 * every range go to the action installed before. GuardedFileMap maps a file, registers it, and
 * reads its pages in at once.
 */
#include "core/db/GuardedMapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace rv::db {

namespace {

struct Guard {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> faulted{false};
};
// With all 64 slots taken, guardMapping returns -1.
constexpr int kGuards = 64;
Guard guards[kGuards];
struct sigaction previousBusAction {};
std::uintptr_t pageSize = 4096;

void onBusError(int sig, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Guard& g : guards) {
        const std::uintptr_t begin = g.begin.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= g.end.load(std::memory_order_acquire)) continue;
        // Rounds down to the page start, which relies on pageSize being a power of two: with 4096,
        // 0x12345 becomes 0x12000.
        void* page = reinterpret_cast<void*>(at & ~(pageSize - 1));
        // MAP_FIXED replaces the file page in place. If that fails, the fault is passed on like a
        // foreign one.
        if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) break;
        g.faulted.store(true, std::memory_order_release);
        return;  // the read is made again, now from the page of zeros
    }
    if ((previousBusAction.sa_flags & SA_SIGINFO) && previousBusAction.sa_sigaction) {
        previousBusAction.sa_sigaction(sig, info, context);
    } else if (!(previousBusAction.sa_flags & SA_SIGINFO) && previousBusAction.sa_handler != SIG_DFL &&
               previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(sig);
    } else {
        ::signal(SIGBUS, SIG_DFL);  // the read is made again and ends the program as before
    }
}

void installBusHandler() {
    static std::once_flag once;
    // The handler is installed once per process, and pageSize is read before it can run.
    std::call_once(once, [] {
        if (const long size = ::sysconf(_SC_PAGESIZE); size > 0) pageSize = std::uintptr_t(size);
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousBusAction);
    });
}

}  // namespace

int guardMapping(const void* begin, size_t length) {
    installBusHandler();
    const auto b = reinterpret_cast<std::uintptr_t>(begin);
    for (int i = 0; i < kGuards; ++i) {
        std::uintptr_t expected = 0;
        if (!guards[i].begin.compare_exchange_strong(expected, b, std::memory_order_acq_rel)) continue;
        guards[i].faulted.store(false, std::memory_order_relaxed);
        guards[i].end.store(b + length, std::memory_order_release);
        return i;
    }
    return -1;
}

bool guardFaulted(int guard) { return guard >= 0 && guards[guard].faulted.load(std::memory_order_acquire); }

void releaseGuard(int guard) {
    if (guard < 0) return;
    // Clearing end first makes the handler skip the slot before begin frees it for reuse.
    guards[guard].end.store(0, std::memory_order_release);
    guards[guard].begin.store(0, std::memory_order_release);
}

GuardedFileMap::GuardedFileMap(int fd, size_t length) {
    if (length == 0) return;
#ifdef MADV_POPULATE_READ
    constexpr int kPopulate = 0;  // done below, where a file already shorter shows
#else
    constexpr int kPopulate = MAP_POPULATE;
#endif
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | kPopulate, fd, 0);
    if (p == MAP_FAILED) return;
    guard_ = guardMapping(p, length);
    bool shorter = false;
#ifdef MADV_POPULATE_READ
    // MADV_POPULATE_READ fails with EFAULT when part of the range lies beyond the file's current
    // end.
    shorter = ::madvise(p, length, MADV_POPULATE_READ) != 0 && errno == EFAULT;
#endif
    if (guard_ < 0 || shorter) {
        releaseGuard(guard_);
        guard_ = -1;
        ::munmap(p, length);
        return;
    }
    base_ = p;
    length_ = length;
}

GuardedFileMap::~GuardedFileMap() {
    releaseGuard(guard_);
    if (base_) ::munmap(base_, length_);
}

}  // namespace rv::db
