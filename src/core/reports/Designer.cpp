/*
 * Helpers behind the report designer that fit a report line's item widths to its characters per
 * line, and describe and apply a change of line width. They read and check margin and line-count
 * texts and copy a designer form into a report definition. They also build the part lists, part
 * names and laid-out cells of a line's items. refitLine is the shared step: applyWidth calls it on
 * each line in use and applyPart after changing one item's width. After either call, a non-empty
 * line's widths add up to its characters per line.
 */
#include "core/reports/Designer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/app/Formats.h"

#include "core/db/FieldCatalog.h"
#include "core/reports/ReportWindow.h"

namespace rv::reports {

namespace {

std::optional<double> parseDecimal(std::string_view text) {
    // A comma counts as the decimal point, so " 0,75 " reads as 0.75; trailing characters and
    // non-finite values are refused.
    std::string t(rv::app::trim(text));
    std::replace(t.begin(), t.end(), ',', '.');
    if (t.empty()) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

constexpr std::array<const char*, 4> kMarginNames{"Top", "Bottom", "Left", "Right"};

}  // namespace

void refitLine(ReportLine& line, int n) {
    // Example with n 90 and widths 30, 40, 50, 0: the sums are 30, 70 and 120, so the loop breaks
    // at item 2, which becomes 20, and item 3 becomes 0. A width of 0 or less is first set to n,
    // so the first such item takes whatever room is left.
    int sum = 0;
    std::size_t at = 0;
    for (; at < line.size(); ++at) {
        if (line[at].width <= 0) line[at].width = static_cast<std::int16_t>(n);
        sum += line[at].width;
        if (sum >= n) break;
    }
    // When the widths never reach n, the last item absorbs the shortfall; widths 30 and 20 with n
    // 90 make the second item 60.
    if (at == line.size()) at = line.size() - 1;
    line[at].width = static_cast<std::int16_t>(line[at].width - (sum - n));
    for (std::size_t k = at + 1; k < line.size(); ++k) line[k].width = 0;
}

WidthChange widthChange(int from, int to) {
    WidthChange change;
    if (from == to) {
        change.nothing = true;
        return change;
    }
    // Going to 90 asks from either other width, going to 120 asks only when coming from 150, and
    // any other target is treated as 150 with a notice only.
    if (to == 90) {
        change.question =
            "Switching to 90 characters from 120 or 150 will truncate the current defined lines.  In addition, the "
            "font size will be reset to a 10 point as a default.  Are you sure you wish to do this?";
        change.bodyFontSize = 10;
    } else if (to == 120) {
        if (from == 150)
            change.question =
                "Switching to 120 characters from 150 will truncate the current defined lines.  In addition, the font "
                "size will be reset to a 8 point as a default.  Are you sure you wish to do this?";
        change.notice = "The Report Body font size has been set to a 8 Point default size as.";
        change.bodyFontSize = 8;
    } else {
        change.notice =
            "The Report Body font size has been set to a 6 Point default size as a result of switching to 150 "
            "characters per line.";
        change.bodyFontSize = 6;
    }
    return change;
}

void applyWidth(ReportDefinition& def, int to) {
    const WidthChange change = widthChange(def.charsPerLine, to);
    // The stored line count is held to 0..kMaxRecordLines so a bad value cannot index past lines.
    const int count = std::clamp<int>(def.lineCount, 0, kMaxRecordLines);
    for (int i = 0; i < count; ++i) refitLine(def.lines[static_cast<std::size_t>(i)], to);
    def.charsPerLine = static_cast<std::int16_t>(to);
    // Lines are refit even when the width is unchanged, but the body font size changes only on a
    // real switch.
    if (!change.nothing) def.fonts[BodyFont].size = static_cast<std::int16_t>(change.bodyFontSize);
}

std::optional<int> checkedLineCount(std::string_view text) {
    const auto value = parseWhole(text);
    // This refuses out-of-range or non-number text, while looseLineCount takes any whole number
    // and gives 0 for bad text.
    if (!value || *value < 0 || *value > kMaxRecordLines) return std::nullopt;
    return value;
}

int looseLineCount(std::string_view text) { return parseWhole(text).value_or(0); }

std::optional<MarginProblem> readMargins(const std::array<std::string, 4>& texts, PageSize page,
                                         std::array<double, 4>& values) {
    for (int m = 0; m < 4; ++m) {
        const std::string name = kMarginNames[static_cast<std::size_t>(m)];
        const auto value = parseDecimal(texts[static_cast<std::size_t>(m)]);
        if (!value)
            return MarginProblem{static_cast<MarginKind>(m),
                                 "The " + name + " margin is not a number of inches.  Please correct."};
        if (*value < 0)
            return MarginProblem{static_cast<MarginKind>(m),
                                 "The " + name + " margin cannot be negative.  Please correct."};
        values[static_cast<std::size_t>(m)] = *value;
    }
    // The pair checks come after all four values are read. For example, on an 8.5-inch-wide page,
    // left 4.5 and right 4 reach the page width and are refused, with the focus on the right
    // margin.
    if (values[kLeftMargin] + values[kRightMargin] >= page.width)
        return MarginProblem{kRightMargin,
                             "The Left and Right margins leave no room to print on the page.  Please correct."};
    if (values[kTopMargin] + values[kBottomMargin] >= page.height)
        return MarginProblem{kBottomMargin,
                             "The Top and Bottom margins leave no room to print on the page.  Please correct."};
    return std::nullopt;
}

std::string marginText(double inches) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, inches, std::chars_format::fixed, 2);
    // If conversion fails, the text falls back to "0.50".
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0.50");
}

std::string trimCut(std::string_view text, std::size_t room) {
    return std::string(rv::app::trim(text).substr(0, room));
}

void applyForm(ReportDefinition& def, const DesignerForm& form) {
    def.lineCount = static_cast<std::int16_t>(std::clamp(form.lineCount, 0, kMaxRecordLines));
    def.topMargin = form.margins[kTopMargin];
    def.bottomMargin = form.margins[kBottomMargin];
    def.leftMargin = form.margins[kLeftMargin];
    def.rightMargin = form.margins[kRightMargin];
    def.name = trimCut(form.name, kNameLength);
    for (std::size_t i = 0; i < 3; ++i) def.titles[i] = trimCut(form.titles[i], kTitleLength);
    // Any width other than 120 or 150 is stored as 90.
    def.charsPerLine = static_cast<std::int16_t>(form.width == 150 ? 150 : form.width == 120 ? 120 : 90);
    def.columnHeaders = form.columnHeaders;
    def.pageNumbers = form.pageNumbers;
    def.landscape = form.landscape;
    def.dateOnPages = form.dateOnPages;
    def.useTotals = form.useTotals;
    def.verticalLines = form.verticalLines;
    def.horizontalLines = form.horizontalLines;
    def.groupLevel1 = form.groupLevel1;
    // The second group level is kept only when the first is on.
    def.groupLevel2 = form.groupLevel1 && form.groupLevel2;
}

std::vector<std::string> partFieldList(bool totals, const std::function<std::string(int)>& displayName) {
    std::vector<std::string> list;
    if (totals) {
        // Total t goes to list index t - 1, matching partListIndex and applyPart's
        // totalName(listIndex + 1).
        for (int t = kTotalQuantity; t <= kTotalPurchasePrice; ++t) list.emplace_back(totalName(t));
    } else {
        for (int f = 1; f <= rv::db::kFieldCount; ++f) list.push_back(displayName(f));
    }
    return list;
}

int partListIndex(const ReportItem& item, bool totals, const std::function<std::string(int)>& /*displayName*/) {
    if (!item.isField()) return -1;
    if (totals) {
        for (int t = kTotalQuantity; t <= kTotalPurchasePrice; ++t)
            if (item.kind == totalName(t)) return t - 1;
        return -1;
    }
    // A field's list index is its number minus 1; items that are not fields, or that match
    // nothing, give -1.
    for (const auto& f : rv::db::kFields)
        if (item.kind == f.name) return f.number - 1;
    return -1;
}

std::optional<std::string> applyPart(ReportLine& line, int index, bool totals, int n, const PartChoice& choice) {
    const auto width = parseWhole(choice.width);
    // The width is checked before anything on the line changes, so a refused choice leaves the
    // line as it was.
    if (!width) return std::string(kInvalidWidthMessage);
    const int entries = totals ? 3 : rv::db::kFieldCount;
    // A field choice must index the list: three entries for totals, or kFieldCount entries
    // otherwise.
    if (choice.type == PartType::Field && (choice.listIndex < 0 || choice.listIndex >= entries))
        return std::string(kNoFieldChosenMessage);
    ReportItem& item = line[static_cast<std::size_t>(index)];
    item.width = static_cast<std::int16_t>(std::clamp(*width, -32768, 32767));
    // The refit may shrink this item or zero the items after it so that the line still sums to n.
    refitLine(line, n);
    // The label is cleared for every type and set again only for a label part.
    item.label.clear();
    switch (choice.type) {
        case PartType::Filler:
            item.kind = std::string(kFiller);
            item.field = 0;
            break;
        case PartType::Label:
            item.kind = std::string(kLabel);
            item.field = 0;
            item.label = trimCut(choice.label, kLabelLength);
            break;
        case PartType::Field:
            item.kind = totals ? std::string(totalName(choice.listIndex + 1))
                               : std::string(rv::db::kFields[static_cast<std::size_t>(choice.listIndex)].name);
            // field holds the 1-based list entry, so 0 is kept for fillers and labels.
            item.field = static_cast<std::uint8_t>(choice.listIndex + 1);
            break;
    }
    return std::nullopt;
}

std::string partName(int line, int item, bool totals) {
    if (totals) return "Totals Line, Item " + std::to_string(item);
    return "Line " + std::to_string(line) + ", Item " + std::to_string(item);
}

std::vector<LayoutCell> layoutCells(const ReportLine& line, bool totals, int n, double left, double right,
                                    const std::function<std::string(int)>& displayName) {
    std::vector<LayoutCell> cells;
    const int used = usedItems(line);
    // Edges follow the running width sum at perChar inches per character, and the last used item
    // always reaches right. For example, with left 0.5, right 8, n 90 and widths 30 and 60,
    // perChar is 7.5 / 90, so the cells span 0.5..3.0 and 3.0..8.
    const double perChar = n > 0 ? (right - left) / n : 0;
    int sum = 0;
    double x = left;
    for (int i = 0; i < used; ++i) {
        const ReportItem& item = line[static_cast<std::size_t>(i)];
        sum += item.width;
        LayoutCell cell;
        cell.item = i;
        cell.left = x;
        cell.right = i == used - 1 ? right : std::min(right, left + perChar * sum);
        x = cell.right;
        if (item.isFiller()) {
            cell.kind = CellKind::Filler;
            cell.text = "Filler";
        } else if (item.isLabel()) {
            cell.kind = CellKind::Label;
            cell.text = item.label;
        } else {
            cell.kind = CellKind::Field;
            if (totals) cell.text = std::string(totalName(item.field));
            else cell.text = item.field >= 1 && item.field <= rv::db::kFieldCount ? displayName(item.field) : item.kind;
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The result is the font name, a space, the size and "pt", so size 10 ends in "10pt".
std::string fontText(const ReportFontSpec& font) { return font.name + " " + std::to_string(font.size) + "pt"; }

}  // namespace rv::reports
