#include "core/browse/Locate.h"

#include <algorithm>
#include <charconv>

#include "core/browse/ViewerLayout.h"
#include "core/db/DbfFormat.h"

namespace rv::browse {

namespace {

char fold(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = fold(c);
    return out;
}

// A character field's text as the table gives it (up to a NUL, trailing blanks off), read in
// place: a pass over the whole file makes no copy per record.
std::string_view characterText(std::string_view bytes) {
    bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    return bytes;
}

// The text match of a locate, compared in place; `wanted` is already in upper case unless
// the match is case-sensitive.
bool textMatches(std::string_view shown, std::string_view wanted, LocateMatch match, bool caseSensitive) {
    const auto same = [caseSensitive](char s, char w) { return (caseSensitive ? s : fold(s)) == w; };
    switch (match) {
        case LocateMatch::Exact:
            return shown.size() == wanted.size() && std::equal(shown.begin(), shown.end(), wanted.begin(), same);
        case LocateMatch::Start:
            return !wanted.empty() && shown.size() >= wanted.size() &&
                   std::equal(wanted.begin(), wanted.end(), shown.begin(), [&](char w, char s) { return same(s, w); });
        case LocateMatch::Anywhere:
            return !wanted.empty() && std::search(shown.begin(), shown.end(), wanted.begin(), wanted.end(), same) != shown.end();
    }
    return false;
}

std::string tildesAsBlanks(std::string text) {
    std::replace(text.begin(), text.end(), '~', ' ');
    return text;
}

// How many rows after the start a locate looks at one by one before it scans the file.
constexpr int kNearRows = 256;

bool isDecimalField(const rv::db::FieldInfo& f) { return (f.type == 'N' || f.type == 'F') && f.decimals > 0; }

// The value as the numeric exact match reads it: digits and points, at most a leading minus.
std::optional<double> exactNumber(std::string_view value) {
    std::string_view body = value;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    if (body.empty() || body.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
    if (body.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
    // Only the first point is a decimal point; a second one makes it no number.
    if (std::count(body.begin(), body.end(), '.') > 1) return std::nullopt;
    return rv::db::dbf::number(value);
}

// A field's text as the viewer displays it, from the text the table gives.
std::string displayedFrom(const rv::db::FieldInfo& f, std::string text) {
    if ((f.type != 'N' && f.type != 'F') || text.empty()) return text;
    // Written with a point whatever the process's locale.
    const double value = rv::db::dbf::number(text);
    char buffer[400];
    auto [end, ec] = f.decimals == 0
                         ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
                         : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buffer, end) : text;
}

}  // namespace

std::string fieldNotFoundMessage(std::string_view fieldName) {
    return "Field " + std::string(fieldName) + " not found.";
}

std::vector<LocateField> locateFields(const rv::db::Table& table, const rv::app::Settings& settings,
                                      LocateFieldSelection selection, LocateFieldOrder order) {
    std::vector<bool> shown(size_t(rv::db::kFieldCount) + 1, false);
    for (const ViewerColumn& c : viewerColumns(settings)) shown[size_t(c.field)] = true;
    std::vector<LocateField> out;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const std::string& name = table.fieldName(i);
        auto number = rv::db::fieldNumber(name);
        const bool visible = number && shown[size_t(*number)];
        if (selection == LocateFieldSelection::Visible && !visible) continue;
        out.push_back({tildesAsBlanks(visible ? settings.displayNames[*number] : name), name});
    }
    if (order == LocateFieldOrder::ByName)
        std::stable_sort(out.begin(), out.end(), [](const LocateField& a, const LocateField& b) { return a.label < b.label; });
    return out;
}

std::string fieldForLabel(const std::vector<LocateField>& fields, std::string_view label) {
    for (const auto& f : fields)
        if (f.label == label) return f.name;
    return {};
}

std::string labelForField(const std::vector<LocateField>& fields, std::string_view name) {
    if (name.empty()) return {};
    for (const auto& f : fields)
        if (rv::db::equalsNoCase(f.name, name)) return f.label;
    return {};
}

std::string displayedText(const rv::db::Table& table, int recNo, int fieldIndex) {
    return displayedFrom(table.fieldInfo(fieldIndex), table.valueAt(recNo, fieldIndex));
}

bool locateMatches(std::string_view shown, std::string_view value, LocateMatch match, bool caseSensitive,
                   bool numeric) {
    if (match == LocateMatch::Exact && numeric) {
        auto wanted = exactNumber(value);
        if (!wanted || shown.empty()) return false;
        return rv::db::dbf::number(shown) == *wanted;
    }
    return textMatches(shown, caseSensitive ? std::string(value) : folded(value), match, caseSensitive);
}

LocateResult locate(rv::db::Table& table, std::string_view fieldName, std::string_view value, LocateMatch match,
                    bool caseSensitive, bool fromFirst) {
    const int field = table.isOpen() ? table.fieldIndex(fieldName) : -1;
    if (fieldName.empty() || field < 0) return LocateResult::NoSuchField;
    const bool numeric = isDecimalField(table.fieldInfo(field));
    const std::string wanted = caseSensitive ? std::string(value) : folded(value);
    const int rows = table.rowCount();
    int row = 0;
    if (!fromFirst) {
        const int current = table.currentRow();
        row = current < 0 ? 0 : current + 1;
    }
    // The rows just after the start are looked at one by one, as a Next usually finds its
    // record close by; past them one sequential pass over the file finds every match, and
    // the first of those in the order wins.
    const int nearEnd = std::min(rows, row + kNearRows);
    for (; row < nearEnd; ++row) {
        const int recNo = table.recNoAtRow(row);
        if (locateMatches(displayedText(table, recNo, field), wanted, match, caseSensitive, numeric)) {
            table.moveToRow(row);
            return LocateResult::Found;
        }
    }
    if (row >= rows) return LocateResult::NotFound;
    const rv::db::FieldInfo& info = table.fieldInfo(field);
    const bool character = info.type == 'C';
    const std::vector<int> found = table.recordsWhere([&](rv::db::Table& t) {
        if (character) return textMatches(characterText(t.storedView(field)), wanted, match, caseSensitive);
        return locateMatches(displayedFrom(info, t.asString(field)), wanted, match, caseSensitive, numeric);
    });
    int best = -1;
    for (int recNo : found) {
        const int at = table.rowOf(recNo);
        if (at >= row && (best < 0 || at < best)) best = at;
    }
    if (best < 0) return LocateResult::NotFound;
    table.moveToRow(best);
    return LocateResult::Found;
}

}  // namespace rv::browse
