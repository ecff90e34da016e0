#include "core/browse/RecordSearch.h"

#include <array>
#include <memory>
#include <string_view>

#include "core/db/DbfFormat.h"

namespace rv::browse {

namespace {

using rv::db::Table;

// Where the catalogue's fields lie in a table's layout, found by name once: read-only
// afterwards, so that threads testing records at the same time can share it.
class FieldPlaces {
public:
    explicit FieldPlaces(const Table& table) : fieldCount_(table.fieldCount()) {
        for (int n = 1; n <= rv::db::kFieldCount; ++n) {
            const int i = table.fieldIndex(rv::db::field(n).name);
            if (i >= 0) places_[size_t(n - 1)] = table.fieldInfo(i);
        }
    }
    // The catalogue field's place, or nullptr when the table lacks it.
    const rv::db::FieldInfo* place(int field) const {
        const rv::db::FieldInfo& f = places_[size_t(field - 1)];
        return f.length > 0 ? &f : nullptr;
    }
    int fieldCount() const { return fieldCount_; }

private:
    int fieldCount_;
    std::array<rv::db::FieldInfo, rv::db::kFieldCount> places_{};
};

// One record's values, read from its bytes through the places (a field the table lacks
// reads as blank).
class RecordValues final : public SearchRecord {
public:
    RecordValues(const FieldPlaces& places, const char* record) : places_(places), record_(record) {}

    std::string_view text(int field) const override {
        const rv::db::FieldInfo* f = places_.place(field);
        return f ? rv::db::dbf::trimmedRight(rv::db::dbf::stored(record_, *f)) : std::string_view();
    }
    double number(int field) const override {
        const rv::db::FieldInfo* f = places_.place(field);
        return f ? rv::db::dbf::number(rv::db::dbf::stored(record_, *f)) : 0.0;
    }
    double date(int field) const override {
        const rv::db::FieldInfo* f = places_.place(field);
        return f ? dayNumber(rv::db::dbf::date(rv::db::dbf::stored(record_, *f), *f)) : 0.0;
    }

private:
    const FieldPlaces& places_;
    const char* record_;
};

}  // namespace

void setRecordFilter(Table& table, SearchCriteria criteria) {
    // The table's test of its current record finds the fields again should the layout
    // change (another database opened under the same filter); the test on bytes is for the
    // layout as it is now, which the table checks before it uses it.
    struct Shared {
        SearchCriteria criteria;
        std::shared_ptr<const FieldPlaces> places;
    };
    auto shared = std::make_shared<Shared>(Shared{std::move(criteria), std::make_shared<FieldPlaces>(table)});
    Table::Filter filter = [shared, places = shared->places](Table& t) mutable {
        if (places->fieldCount() != t.fieldCount()) places = std::make_shared<FieldPlaces>(t);
        const std::string_view record = t.recordBytes();
        return !record.empty() && matches(shared->criteria, RecordValues(*places, record.data()));
    };
    Table::RecordTest test = [shared](const char* record) {
        return matches(shared->criteria, RecordValues(*shared->places, record));
    };
    table.setFilter(std::move(filter), std::move(test));
}

bool RecordSearch::start(const SearchCriteria& candidate) {
    if (!table_.isOpen() || candidate.empty()) return false;
    setRecordFilter(table_, candidate);
    if (table_.rowsFound(1) == 0) {
        // Nothing matched: back to what was shown before.
        if (inForce_)
            install();
        else
            table_.clearFilter();
        return false;
    }
    criteria_ = candidate;
    inForce_ = true;
    tell();
    return true;
}

void RecordSearch::end() {
    if (!inForce_) return;
    inForce_ = false;
    table_.clearFilter();
    tell();
}

void RecordSearch::resume() {
    if (criteria_.empty()) return;
    install();
    inForce_ = true;
    tell();
}

void RecordSearch::install() { setRecordFilter(table_, criteria_); }

void RecordSearch::tell() {
    if (listener_) listener_(inForce_);
}

SuspendedSearch::SuspendedSearch(RecordSearch& search) : search_(search), wasInForce_(search.inForce()) {
    if (wasInForce_) search_.end();
}

SuspendedSearch::~SuspendedSearch() {
    try {
        resume();
    } catch (...) {
        // The search stays ended; the table's own error was shown by the work that failed.
    }
}

void SuspendedSearch::resume() {
    if (!wasInForce_) return;
    wasInForce_ = false;
    search_.resume();
}

}  // namespace rv::browse
