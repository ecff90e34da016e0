#include "core/db/RecordOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/db/DbfFormat.h"

namespace rv::db {

namespace {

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

// A stable least-significant-digit radix sort of items by prefix, byte by byte; a byte
// that is the same in every item costs one counting pass.
void radixByPrefix(Item* items, Item* spare, size_t n) {
    Item* from = items;
    Item* to = spare;
    for (int shift = 0; shift < 64; shift += 8) {
        size_t counts[257] = {};
        for (size_t j = 0; j < n; ++j) ++counts[((from[j].prefix >> shift) & 0xFF) + 1];
        if (counts[((from[0].prefix >> shift) & 0xFF) + 1] == n) continue;  // one digit only
        for (int b = 0; b < 256; ++b) counts[b + 1] += counts[b];
        for (size_t j = 0; j < n; ++j) to[counts[(from[j].prefix >> shift) & 0xFF]++] = from[j];
        std::swap(from, to);
    }
    if (from != items) std::copy(from, from + n, items);
}

// Items sorted by the key bytes before `depth` (and, within equal bytes, by number): sorts
// each run of equal prefixes by the bytes after.  Long runs take eight more bytes at a time
// by radix, short ones a comparison sort of the rest of the key.
void sortRuns(Item* items, Item* spare, size_t n, const char* flat, size_t kl, size_t depth) {
    constexpr size_t kShortRun = 48;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && items[j].prefix == items[i].prefix) ++j;
        const size_t run = j - i;
        if (run > 1 && depth < kl) {
            if (run <= kShortRun) {
                std::sort(items + i, items + j, [&](const Item& a, const Item& b) {
                    const int c = std::memcmp(flat + size_t(a.rec - 1) * kl + depth,
                                              flat + size_t(b.rec - 1) * kl + depth, kl - depth);
                    return c != 0 ? c < 0 : a.rec < b.rec;
                });
            } else {
                for (size_t k = i; k < j; ++k) items[k].prefix = prefixAt(flat + size_t(items[k].rec - 1) * kl, depth, kl);
                radixByPrefix(items + i, spare + i, run);
                sortRuns(items + i, spare + i, run, flat, kl, depth + 8);
            }
        }
        i = j;
    }
}

}  // namespace

// Keys are fixed-width byte strings: sorted eight bytes at a time as numbers by a stable
// radix sort (so equal keys keep the numbers ascending), going deeper only into runs that
// share those bytes; short runs are finished by comparison.
void sortByKeys(std::vector<int>& recs, const char* flat, size_t kl) {
    const size_t n = recs.size();
    if (n < 2) return;
    // Filled before they are read, so not cleared when made.
    std::unique_ptr<Item[]> items(new Item[n]), spare(new Item[n]);
    for (size_t j = 0; j < n; ++j) items[j] = {prefixAt(flat + size_t(recs[j] - 1) * kl, 0, kl), recs[j]};
    radixByPrefix(items.get(), spare.get(), n);
    sortRuns(items.get(), spare.get(), n, flat, kl, 8);
    for (size_t i = 0; i < n; ++i) recs[i] = items[i].rec;
}

void RecordOrder::setKey(std::optional<KeyExpression> key) { key_ = std::move(key); }

void RecordOrder::clear() {
    keys_.clear();
    slots_.clear();
    order_.clear();
    pending_.clear();
    stale_.clear();
    visible_.clear();
    visibleValid_ = false;
    built_ = false;
}

void RecordOrder::begin(int count) {
    keys_.assign(size_t(count) * size_t(keyLength()), ' ');
    slots_.clear();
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
    visibleValid_ = false;
}

void RecordOrder::adopt(int count, const std::vector<mdx::TagEntry>& entries, const std::vector<char>& deleted) {
    const size_t kl = size_t(keyLength());
    begin(count);
    for (const auto& e : entries) {
        std::memcpy(keys_.data() + (e.recno - 1) * kl, e.key.data(), kl);
        if (!deleted[e.recno]) order_.push_back(int(e.recno));
    }
    built_ = true;
    visibleValid_ = false;
}

bool RecordOrder::adoptLeaves(int count, const std::vector<uint32_t>& deleted,
                              const std::function<bool(const EntrySink&)>& walk) {
    const size_t kl = size_t(keyLength());
    if (!key_ || count < 0) return false;
    keys_.clear();
    keys_.reserve(size_t(count) * kl);
    slots_.assign(size_t(count), 0);
    order_.clear();
    order_.reserve(size_t(count));
    pending_.clear();
    stale_.clear();
    constexpr uint8_t kDeleted = 1, kSeen = 2;
    std::vector<uint8_t> flags(size_t(count) + 1, 0);
    for (uint32_t r : deleted) {
        if (r < 1 || r > uint32_t(count)) return clear(), false;
        flags[r] |= kDeleted;
    }
    size_t entries = 0;
    const bool walked = walk([&](uint32_t r, const char* key) {
        if (r < 1 || r > uint32_t(count) || (flags[r] & kSeen)) return false;
        flags[r] |= kSeen;
        slots_[r - 1] = int(entries++);
        keys_.append(key, kl);
        if (!(flags[r] & kDeleted)) order_.push_back(int(r));
        return true;
    });
    if (!walked || entries != size_t(count)) return clear(), false;
    built_ = true;
    visibleValid_ = false;
    return true;
}

void RecordOrder::grow(int count) {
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
    if (key_) key_->keyInto(record, keyAt(r));
}

void RecordOrder::addAppended(int r) {
    pending_.push_back(r);
    visibleValid_ = false;
}

void RecordOrder::markDeleted(int r) {
    stale_.push_back(r);
    visibleValid_ = false;
}

bool RecordOrder::less(int a, int b) const {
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
        visibleValid_ = false;
    }
}

void RecordOrder::mergePending() {
    if (pending_.empty()) return;
    if (key_) {
        std::sort(pending_.begin(), pending_.end(), [this](int a, int b) { return less(a, b); });
        size_t mid = order_.size();
        order_.insert(order_.end(), pending_.begin(), pending_.end());
        std::inplace_merge(order_.begin(), order_.begin() + long(mid), order_.end(),
                           [this](int a, int b) { return less(a, b); });
    } else {
        order_.insert(order_.end(), pending_.begin(), pending_.end());  // numbers only grow
    }
    pending_.clear();
    visibleValid_ = false;
}

void RecordOrder::erase(int r) {
    settle();
    auto it = std::lower_bound(order_.begin(), order_.end(), r, [this](int a, int b) { return less(a, b); });
    if (it != order_.end() && *it == r) order_.erase(it);
    visibleValid_ = false;
}

void RecordOrder::insert(int r) {
    settle();
    auto it = std::lower_bound(order_.begin(), order_.end(), r, [this](int a, int b) { return less(a, b); });
    order_.insert(it, r);
    visibleValid_ = false;
}

const std::vector<int>& RecordOrder::rows(const Accepts& accepts) {
    settle();
    if (!accepts) return order_;
    if (!visibleValid_) {
        visible_.clear();
        for (int r : order_)
            if (accepts(r)) visible_.push_back(r);
        visibleValid_ = true;
    }
    return visible_;
}

size_t RecordOrder::placeOf(const std::vector<int>& R, int r) const {
    return size_t(std::lower_bound(R.begin(), R.end(), r, [this](int a, int b) { return less(a, b); }) - R.begin());
}

}  // namespace rv::db
