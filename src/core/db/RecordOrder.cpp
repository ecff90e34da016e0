#include "core/db/RecordOrder.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "core/db/DbfFormat.h"

namespace rv::db {

namespace {

// Asks the kernel to back the whole 2 MB pages inside a large buffer about to be filled with
// large pages: a few page faults instead of one per 4 KB.  Only a hint.
void preferLargePages(char* data, size_t bytes) {
    constexpr uintptr_t kLarge = uintptr_t(1) << 21;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLarge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

struct Item {
    uint64_t prefix;  // eight bytes of the key from the current depth on, as one number
    int rec;
};

// Eight bytes of a key from `at` on (spaces past its end) as a big-endian number, so that
// numbers compare as the bytes do.
uint64_t prefixAt(const char* key, size_t at, size_t kl) {
    uint64_t prefix = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key);
    if (at + 8 <= kl) {
        for (size_t i = 0; i < 8; ++i) prefix = prefix << 8 | k[at + i];
    } else {
        for (size_t i = 0; i < 8; ++i) prefix = prefix << 8 | (at + i < kl ? k[at + i] : 0);
    }
    return prefix;
}

// Sorts items sharing the key bytes before `depth` by the rest of their keys, equal keys
// keeping their order (ascending numbers): a most-significant-byte radix sort, one counting
// pass and one stable scatter per byte, going deeper only into buckets that share it; short
// runs are finished by comparison.  Each item's prefix holds the eight key bytes from
// depth rounded down to a multiple of eight, reloaded when the depth passes them.  With
// `share`, the buckets of the first byte that tells the items apart are sorted on two
// threads, split where the items divide most evenly.
void sortFrom(Item* items, Item* spare, size_t n, const char* flat, size_t kl, size_t depth, bool share = false) {
    constexpr size_t kShortRun = 96;
    while (n > 1 && depth < kl) {
        if (depth % 8 == 0 && depth > 0)
            for (size_t j = 0; j < n; ++j) items[j].prefix = prefixAt(flat + size_t(items[j].rec - 1) * kl, depth, kl);
        if (n <= kShortRun) {
            const size_t rest = (depth & ~size_t(7)) + 8;  // key bytes past the prefix
            std::sort(items, items + n, [&](const Item& a, const Item& b) {
                if (a.prefix != b.prefix) return a.prefix < b.prefix;
                const int c = rest < kl ? std::memcmp(flat + size_t(a.rec - 1) * kl + rest,
                                                      flat + size_t(b.rec - 1) * kl + rest, kl - rest)
                                        : 0;
                return c != 0 ? c < 0 : a.rec < b.rec;
            });
            return;
        }
        const int shift = int(56 - 8 * (depth % 8));
        size_t counts[257] = {};
        for (size_t j = 0; j < n; ++j) ++counts[((items[j].prefix >> shift) & 0xFF) + 1];
        ++depth;
        if (counts[((items[0].prefix >> shift) & 0xFF) + 1] == n) continue;  // one byte for all
        for (int b = 0; b < 256; ++b) counts[b + 1] += counts[b];
        size_t starts[257];
        std::copy(counts, counts + 257, starts);
        for (size_t j = 0; j < n; ++j) spare[starts[(items[j].prefix >> shift) & 0xFF]++] = items[j];
        std::copy(spare, spare + n, items);
        auto sortBuckets = [&](int from, int to) {
            for (int b = from; b < to; ++b)
                if (counts[b + 1] - counts[b] > 1)
                    sortFrom(items + counts[b], spare + counts[b], counts[b + 1] - counts[b], flat, kl, depth);
        };
        int split = 256;
        if (share) {
            auto offHalf = [&](int b) { return counts[b] > n / 2 ? counts[b] - n / 2 : n / 2 - counts[b]; };
            split = 1;
            while (split < 256 && offHalf(split + 1) < offHalf(split)) ++split;
        }
        std::optional<std::thread> other;
        if (split < 256) {
            try {
                other.emplace(sortBuckets, split, 256);
            } catch (const std::system_error&) {
                split = 256;  // no thread to be had: this one sorts every bucket
            }
        }
        sortBuckets(0, split);
        if (other) other->join();
        return;
    }
}

}  // namespace

// Keys are fixed-width byte strings: sorted by a radix sort over their bytes, eight at a
// time held as one number (see sortFrom); equal keys keep the numbers ascending.
void sortByKeys(std::vector<int>& recs, const char* flat, size_t kl) {
    const size_t n = recs.size();
    if (n < 2) return;
    // Filled before they are read, so not cleared when made.
    std::unique_ptr<Item[]> items(new Item[n]), spare(new Item[n]);
    for (size_t j = 0; j < n; ++j) items[j] = {prefixAt(flat + size_t(recs[j] - 1) * kl, 0, kl), recs[j]};
    constexpr size_t kItemsWorthTwoThreads = 50000;
    sortFrom(items.get(), spare.get(), n, flat, kl, 0, n >= kItemsWorthTwoThreads);
    for (size_t i = 0; i < n; ++i) recs[i] = items[i].rec;
}

void RecordOrder::setKey(std::optional<KeyExpression> key) { key_ = std::move(key); }

void RecordOrder::clear() {
    keys_.clear();
    slots_.clear();
    later_.reset();
    order_.clear();
    pending_.clear();
    stale_.clear();
    visible_.clear();
    dropRows();
    built_ = false;
}

void RecordOrder::begin(int count) {
    keys_.assign(size_t(count) * size_t(keyLength()), ' ');
    slots_.clear();
    later_.reset();
    order_.clear();
    pending_.clear();
    stale_.clear();
    order_.reserve(size_t(count));
}

void RecordOrder::add(int r, std::string_view record) {
    if (!record.empty() && record[0] == dbf::kDeletedFlag) return;
    computeKey(r, record);
    order_.push_back(r);
}

void RecordOrder::finish() {
    if (key_) sortByKeys(order_, keys_.data(), size_t(keyLength()));
    built_ = true;
    dropRows();
}

void RecordOrder::adopt(int count, const std::vector<mdx::TagEntry>& entries, const std::vector<char>& deleted) {
    const size_t kl = size_t(keyLength());
    begin(count);
    for (const auto& e : entries) {
        std::memcpy(keys_.data() + (e.recno - 1) * kl, e.key.data(), kl);
        if (!deleted[e.recno]) order_.push_back(int(e.recno));
    }
    built_ = true;
    dropRows();
}

void RecordOrder::adoptKeys(int count, std::string keysByRecord, const std::vector<uint32_t>& order,
                            const std::vector<char>& deleted) {
    begin(0);
    keys_ = std::move(keysByRecord);
    keys_.resize(size_t(count) * size_t(keyLength()), ' ');
    order_.reserve(order.size());
    for (uint32_t r : order)
        if (!deleted[r]) order_.push_back(int(r));
    built_ = true;
    dropRows();
}

bool RecordOrder::adoptLeaves(int count, const std::vector<uint32_t>& deleted, const Walk& walk, KeySource later) {
    if (!key_ || count < 0) return false;
    begin(0);
    order_.reserve(size_t(count));
    constexpr uint8_t kDeleted = 1, kSeen = 2;
    std::vector<uint8_t> flags(size_t(count) + 1, 0);
    for (uint32_t r : deleted) {
        if (r < 1 || r > uint32_t(count)) return clear(), false;
        flags[r] |= kDeleted;
    }
    size_t entries = 0;
    const bool walked = walk([&](uint32_t r, const char*) {
        if (r < 1 || r > uint32_t(count) || (flags[r] & kSeen)) return false;
        flags[r] |= kSeen;
        ++entries;
        if (!(flags[r] & kDeleted)) order_.push_back(int(r));
        return true;
    });
    if (!walked || entries != size_t(count)) return clear(), false;
    later_ = std::move(later);
    laterCount_ = count;
    built_ = true;
    dropRows();
    return true;
}

void RecordOrder::needKeys() {
    if (!later_) return;
    const KeySource source = std::move(*later_);
    later_.reset();
    const size_t count = size_t(laterCount_), kl = size_t(keyLength());
    // The keys in the leaves' order, copied in one sequential sweep; slots_ tells where each
    // record's key went.
    keys_.clear();
    keys_.reserve(count * kl);
    preferLargePages(keys_.data(), keys_.capacity());
    slots_.assign(count, -1);
    size_t entries = 0;
    const bool walked = source.walk && source.walk([&](uint32_t r, const char* key) {
        if (r < 1 || r > count || slots_[r - 1] >= 0) return false;
        slots_[r - 1] = int(entries++);
        keys_.append(key, kl);
        return true;
    });
    if (walked && entries == count) return;
    // The leaves are not what they were: every key from the records, and the order by them.
    slots_.clear();
    keys_.assign(count * kl, ' ');
    source.records(int(count), [&](int r, std::string_view record) {
        if (r >= 1 && size_t(r) <= count) key_->keyInto(record, keys_.data() + size_t(r - 1) * kl);
    });
    std::sort(order_.begin(), order_.end());
    sortByKeys(order_, keys_.data(), kl);
    dropRows();
}

void RecordOrder::grow(int count) {
    needKeys();
    const size_t kl = size_t(keyLength());
    if (slots_.empty()) {
        keys_.resize(size_t(count) * kl, ' ');
        return;
    }
    while (slots_.size() < size_t(count)) {
        slots_.push_back(int(keys_.size() / std::max<size_t>(kl, 1)));
        keys_.append(kl, ' ');
    }
}

void RecordOrder::computeKey(int r, std::string_view record) {
    if (!key_) return;
    needKeys();
    key_->keyInto(record, keyAt(r));
}

void RecordOrder::addAppended(int r) {
    pending_.push_back(r);
    dropRows();
}

void RecordOrder::markDeleted(int r) {
    stale_.push_back(r);
    dropRows();
}

bool RecordOrder::less(int a, int b) {
    needKeys();
    return before(a, b);
}

bool RecordOrder::before(int a, int b) const {
    if (!key_) return a < b;
    int c = std::memcmp(keyOf(a), keyOf(b), size_t(keyLength()));
    return c < 0 || (c == 0 && a < b);
}

void RecordOrder::settle() {
    mergePending();
    if (!stale_.empty()) {
        std::sort(stale_.begin(), stale_.end());
        std::erase_if(order_, [this](int r) { return std::binary_search(stale_.begin(), stale_.end(), r); });
        stale_.clear();
        dropRows();
    }
}

void RecordOrder::mergePending() {
    if (pending_.empty()) return;
    needKeys();
    if (key_) {
        std::sort(pending_.begin(), pending_.end(), [this](int a, int b) { return before(a, b); });
        size_t mid = order_.size();
        order_.insert(order_.end(), pending_.begin(), pending_.end());
        std::inplace_merge(order_.begin(), order_.begin() + long(mid), order_.end(),
                           [this](int a, int b) { return before(a, b); });
    } else {
        order_.insert(order_.end(), pending_.begin(), pending_.end());  // numbers only grow
    }
    pending_.clear();
    dropRows();
}

void RecordOrder::erase(int r) {
    needKeys();
    settle();
    auto it = std::lower_bound(order_.begin(), order_.end(), r, [this](int a, int b) { return before(a, b); });
    if (it != order_.end() && *it == r) order_.erase(it);
    dropRows();
}

void RecordOrder::insert(int r) {
    needKeys();
    settle();
    auto it = std::lower_bound(order_.begin(), order_.end(), r, [this](int a, int b) { return before(a, b); });
    order_.insert(it, r);
    dropRows();
}

const std::vector<int>& RecordOrder::rows(const Accepts& accepts) {
    settle();
    if (!accepts) return order_;
    if (!visibleValid_) {
        visible_.clear();
        for (int r : order_)
            if (accepts(r)) visible_.push_back(r);
        visibleValid_ = true;
        partial_ = false;
    }
    return visible_;
}

const std::vector<int>& RecordOrder::firstRows(size_t n, const Accepts& accepts) {
    settle();
    if (visibleValid_) return visible_;
    if (!partial_) {
        visible_.clear();
        scanned_ = 0;
        partial_ = true;
    }
    while (visible_.size() < n && scanned_ < order_.size()) {
        const int r = order_[scanned_++];
        if (accepts(r)) visible_.push_back(r);
    }
    if (scanned_ == order_.size()) {
        visibleValid_ = true;  // every record was asked: the rows are complete
        partial_ = false;
    }
    return visible_;
}

size_t RecordOrder::placeOf(const std::vector<int>& R, int r) {
    needKeys();
    return size_t(std::lower_bound(R.begin(), R.end(), r, [this](int a, int b) { return before(a, b); }) - R.begin());
}

}  // namespace rv::db
