/*
 * Turns the rows of a search form into a flat list of search items and tests records against that
 * list. storeLevel reads one level's cells, one per catalogue field, and appends its items. Text
 * cells become contains, any-word or any-star tests; number and date cells become an equal,
 * greater or less test, or a range split into two items. The last item of each level carries
 * levelEnd. matches ANDs the items inside a level and passes a record when any whole level passes.
 * typedRow goes the other way and splits one typed criterion into the comparison and cell the form
 * shows. parseCriterionNumber and dayNumber give the numbers both sides compare.
 */
#include "core/browse/SearchCriteria.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/app/Formats.h"

namespace rv::browse {

namespace {

using rv::db::FieldKind;

// Catalogue field numbers that get their own text test: this one is tested word by word, and
// kFirstStar through kLastStar are tested as a group, where any one of them may hold the text.
constexpr int kKeyWordsField = 26;
constexpr int kFirstStar = 2;
constexpr int kLastStar = 7;

std::string trimmed(std::string_view text) { return rv::app::trim(text); }

// Only ASCII a to z is folded; every other byte, including non-ASCII letters, compares exactly.
char fold(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = fold(c);
    return out;
}

// Deletes the first occurrence of `c`.
std::string withoutFirst(std::string text, char c) {
    // Only one mark is removed, so ">>5" for a Greater row leaves ">5", which readValue then
    // rejects.
    if (auto at = text.find(c); at != std::string::npos) text.erase(at, 1);
    return text;
}

SearchTest textTest(int field) {
    if (field == kKeyWordsField) return SearchTest::AnyWord;
    if (field >= kFirstStar && field <= kLastStar) return SearchTest::AnyStar;
    return SearchTest::Contains;
}

// Exactly the date separator, two blanks and the date separator: what an untouched date
// template reads as.
bool isBlankDate(const std::string& text, char separator) {
    return text.empty() || text == std::string{separator, ' ', ' ', separator};
}

// The value of one bound or one single criterion; nothing when it cannot be read.
struct Value {
    std::string text;
    double number = 0;
    double date = 0;
};

std::optional<Value> readValue(const std::string& text, SearchRowKind kind, const rv::app::ShortDateFormat& dates) {
    // A number item keeps its text as typed. A date item carries its day count, and its text is
    // that count written out, so 31 Dec 1899 gives date 1 and text "1".
    Value v;
    if (kind == SearchRowKind::Number) {
        auto n = parseCriterionNumber(text);
        if (!n) return std::nullopt;
        v.text = text;
        v.number = *n;
        return v;
    }
    auto d = dates.parse(text);
    // An empty parsed date is rejected here, because isEmptyBound has already let blank templates
    // through as "no criterion".
    if (!d || d->isEmpty()) return std::nullopt;
    v.date = dayNumber(*d);
    v.text = std::to_string(static_cast<long long>(v.date));
    return v;
}

bool isEmptyBound(const std::string& text, SearchRowKind kind, char separator) {
    return kind == SearchRowKind::Date ? isBlankDate(text, separator) : text.empty();
}

class LevelStore {
public:
    // Remembers how many items earlier levels stored, so undo removes only this level's items.
    LevelStore(SearchCriteria& criteria) : criteria_(criteria), before_(criteria.items.size()) {}

    // False when the limit is exceeded (the criteria are then emptied).
    bool add(SearchItem item) {
        // Once kMaxSearchItems items are stored, the next add empties the whole criteria, earlier
        // levels included, and the caller reports TooMany.
        if (int(criteria_.items.size()) + 1 > kMaxSearchItems) {
            criteria_.items.clear();
            return false;
        }
        item.levelEnd = false;
        criteria_.items.push_back(std::move(item));
        return true;
    }
    void undo() { criteria_.items.resize(before_); }
    bool addedAny() const { return criteria_.items.size() > before_; }

private:
    SearchCriteria& criteria_;
    size_t before_;
};

}  // namespace

SearchRowKind searchRowKind(int field) {
    switch (rv::db::field(field).kind) {
        case FieldKind::Whole:
        // Whole and Money fields are both compared as plain doubles.
        case FieldKind::Money: return SearchRowKind::Number;
        case FieldKind::Date: return SearchRowKind::Date;
        case FieldKind::Text: break;
    }
    return SearchRowKind::Text;
}

std::string tooManyItemsMessage() {
    return "More than " + std::to_string(kMaxSearchItems) + " search items have been entered.  " +
           "This exceeds the maximum allowable.  Search criteria will be cleared.";
}

std::string criteriaHeading(int level) { return " SEARCH CRITERIA    (Level " + std::to_string(level) + ")"; }

// Accepts an optional sign, digits with an optional fraction, and an optional exponent, with
// nothing before or after them. For example, "-.5" gives -0.5, while "." and "1e" give nothing.
// Spaces, "inf" and "nan" are rejected, and so is any value that overflows to infinity.
std::optional<double> parseCriterionNumber(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    // The sign is taken off by hand and applied at the end, because from_chars accepts no leading
    // '+'.
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t start = i;
    // Advances the shared index i past a run of digits and returns how many it passed.
    auto digits = [&] {
        size_t from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    size_t count = digits();
    if (i < n && text[i] == '.') {
        ++i;
        count += digits();
    }
    // The mantissa needs at least one digit, whether before or after the point.
    if (count == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    std::string_view body = text.substr(start);
    double v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

double dayNumber(const rv::db::Date& date) {
    // An empty date is 0. A missing or unreadable date in a record also reads as 0, so a blank
    // criterion date and a blank record date compare equal.
    if (date.isEmpty()) return 0;
    // Days from the civil date (proleptic Gregorian calendar).
    auto days = [](long long y, long long m, long long d) {
        // January and February count with the year before, so that a leap day falls at the end of
        // the shifted year. Each era is a 400-year cycle of 146097 days.
        y -= m <= 2;
        const long long era = (y >= 0 ? y : y - 399) / 400;
        const long long yoe = y - era * 400;
        const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    // Day 0 is 30 Dec 1899, so 1 Jan 1900 is day 2 and earlier dates are negative.
    return double(days(date.year, date.month, date.day) - days(1899, 12, 30));
}

// The cells and comparisons are indexed by field minus one. A result built by its default
// constructor means the level was stored. An unreadable cell undoes only this level and names the
// field that failed.
StoreResult storeLevel(SearchCriteria& criteria, const SearchLevelRows& rows, const rv::app::ShortDateFormat& dates) {
    LevelStore store(criteria);
    auto invalid = [&](int field) {
        store.undo();
        return StoreResult{StoreOutcome::Invalid, field, kInvalidCriteriaMessage};
    };
    const StoreResult tooMany{StoreOutcome::TooMany, 0, tooManyItemsMessage()};
    const char separator = dates.separator();

    for (int field = 1; field <= rv::db::kFieldCount; ++field) {
        const std::string& cell = rows.cells[size_t(field - 1)];
        const SearchRowKind kind = searchRowKind(field);
        if (kind == SearchRowKind::Text) {
            std::string text = upper(trimmed(cell));
            if (text.empty()) continue;
            // Overlong text is cut to kMaxCriterionText characters without any warning.
            if (text.size() > size_t(kMaxCriterionText)) text.resize(size_t(kMaxCriterionText));
            SearchItem item;
            item.text = std::move(text);
            item.field = field;
            item.test = textTest(field);
            if (!store.add(std::move(item))) return tooMany;
            continue;
        }

        const bool isDate = kind == SearchRowKind::Date;
        const RowComparison comparison = rows.comparisons[size_t(field - 1)];
        auto makeItem = [&](const Value& v, SearchTest test) {
            SearchItem item;
            item.text = v.text;
            item.number = v.number;
            item.date = v.date;
            item.field = field;
            item.test = test;
            item.isDate = isDate;
            return item;
        };

        if (comparison != RowComparison::Range) {
            const char mark = comparison == RowComparison::Equal ? '=' : comparison == RowComparison::Greater ? '>' : '<';
            const std::string text = trimmed(withoutFirst(trimmed(cell), mark));
            if (isEmptyBound(text, kind, separator)) continue;
            auto v = readValue(text, kind, dates);
            if (!v) return invalid(field);
            // The cast carries the row comparison over as the item's test, so the Equal, Greater
            // and Less enumerators of the two enums must have the same values.
            if (!store.add(makeItem(*v, static_cast<SearchTest>(comparison)))) return tooMany;
            continue;
        }

        // A range cell such as "> 5 AND < 10" loses its first '<' and '>' and becomes "5 AND  10".
        // It then gives the items Greater 5 and Less 10, so both bounds are exclusive.
        const std::string text = trimmed(withoutFirst(withoutFirst(trimmed(cell), '<'), '>'));
        std::string lowerText = text, upperText;
        // "AND" is matched case-sensitively on the untouched cell. "> 5 and 10" is therefore not
        // split, and a single bound is left.
        if (auto at = text.find("AND"); at != std::string::npos) {
            lowerText = trimmed(text.substr(0, at));
            upperText = trimmed(text.substr(at + 3));
        }
        const bool lowerEmpty = isEmptyBound(lowerText, kind, separator);
        const bool upperEmpty = isEmptyBound(upperText, kind, separator);
        if (lowerEmpty && upperEmpty) continue;
        // A range with only one bound is invalid, rather than being treated as a single
        // comparison.
        if (lowerEmpty || upperEmpty) return invalid(field);
        auto low = readValue(lowerText, kind, dates);
        auto high = readValue(upperText, kind, dates);
        if (!low || !high) return invalid(field);
        if (!store.add(makeItem(*low, SearchTest::Greater))) return tooMany;
        if (!store.add(makeItem(*high, SearchTest::Less))) return tooMany;
    }

    // The store is unchanged when this level added nothing, so earlier levels survive a blank
    // level.
    if (!store.addedAny()) return {StoreOutcome::NoCriteria, 0, kNoCriteriaMessage};
    criteria.items.back().levelEnd = true;
    return {};
}

// The needle must already be upper case, as storeLevel makes it. Only the haystack is folded. An
// empty haystack never matches, even for an empty needle.
bool containsFolded(std::string_view haystack, std::string_view needle) {
    if (haystack.empty() || needle.size() > haystack.size()) return false;
    if (needle.empty()) return true;
    // Compared in place, a to z taken as upper case: no copy of the field per record.
    const char first = needle.front();
    const size_t last = haystack.size() - needle.size();
    for (size_t i = 0; i <= last; ++i) {
        if (fold(haystack[i]) != first) continue;
        size_t k = 1;
        while (k < needle.size() && fold(haystack[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

bool matches(const SearchCriteria& criteria, const SearchRecord& record) {
    bool level = true;
    // A range is two items on one field: its value is read once.
    int readField = 0;
    bool readDate = false;
    double read = 0;
    for (const SearchItem& item : criteria.items) {
        switch (item.test) {
            case SearchTest::Equal:
            case SearchTest::Greater:
            case SearchTest::Less:
                // Once a level has failed, its remaining items are skipped until its levelEnd
                // resets the flag.
                if (level) {
                    if (item.field != readField || item.isDate != readDate) {
                        readField = item.field;
                        readDate = item.isDate;
                        read = item.isDate ? record.date(item.field) : record.number(item.field);
                    }
                    const double value = read;
                    const double target = item.isDate ? item.date : item.number;
                    level = item.test == SearchTest::Equal ? value == target
                            : item.test == SearchTest::Greater ? value > target
                                                               : value < target;
                }
                break;
            case SearchTest::Contains:
                if (level) level = containsFolded(record.text(item.field), item.text);
                break;
            case SearchTest::AnyWord:
                if (level) {
                    // The words are split at single blanks, and the empty words left by double
                    // blanks are skipped. "SPACE ALIEN" passes when the key words contain either
                    // word.
                    const std::string_view words = item.text;
                    const std::string_view keyWords = record.text(item.field);
                    bool found = false;
                    size_t start = 0;
                    while (!found) {
                        const size_t blank = words.find(' ', start);
                        // At the last word blank is npos, so the length passed runs to the end of
                        // the text.
                        const std::string_view word = words.substr(start, blank - start);
                        found = !word.empty() && containsFolded(keyWords, word);
                        if (blank == std::string_view::npos) break;
                        start = blank + 1;
                    }
                    level = found;
                }
                break;
            case SearchTest::AnyStar:
                if (level) {
                    bool found = false;
                    // AnyStar ignores item.field and searches every field from kFirstStar to
                    // kLastStar.
                    for (int star = kFirstStar; star <= kLastStar && !found; ++star)
                        found = containsFolded(record.text(star), item.text);
                    level = found;
                }
                break;
        }
        // A passing level decides the match at once. A failed level starts the next level over at
        // true.
        if (item.levelEnd) {
            if (level) return true;
            level = true;
        }
    }
    // This is also reached for empty criteria, so they match nothing.
    return false;
}

TypedRow typedRow(int field, std::string_view criterion) {
    TypedRow row;
    // Text criteria go back to the form exactly as given, untrimmed.
    if (searchRowKind(field) == SearchRowKind::Text) {
        row.cell = std::string(criterion);
        return row;
    }
    const std::string text = trimmed(criterion);
    // A leading '>' together with "AND" marks a range. A leading '>' or '<' alone is a single
    // comparison.
    if (!text.empty() && text.front() == '>' && text.find("AND") != std::string::npos) {
        row.comparison = RowComparison::Range;
        row.cell = text;
    } else if (!text.empty() && text.front() == '>') {
        row.comparison = RowComparison::Greater;
        row.cell = text;
    } else if (!text.empty() && text.front() == '<') {
        row.comparison = RowComparison::Less;
        row.cell = text;
    } else if (!text.empty() && text.front() == '=') {
        // A leading '=' keeps the cell as it is and leaves the comparison at its default.
        row.cell = text;
    } else {
        // A bare value gets an equals mark, so "1999" shows as "= 1999", which storeLevel reads
        // back by removing the '='.
        row.cell = text.empty() ? std::string() : "= " + text;
    }
    return row;
}

}  // namespace rv::browse
