/*
 * Pure functions behind the Reports window, its preview and its print dialogs. They turn stored
 * settings and typed text into a starting choice, a run scope, label-grid layouts, page ranges and
 * zoom values, without touching any widget. They share no state and can be called in any order.
 * whatToPrintOnOpen settles the choice that reportRunScope later reads. parseWhole is the number
 * reader inside checkPageRange. clampZoom bounds every zoom that parseZoom, pageWidthZoom and
 * wholePageZoom return.
 */
#include "core/reports/ReportWindow.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/app/Formats.h"

namespace rv::reports {

int whatToPrintOnOpen(int stored, bool searchInForce) {
    // A stored value outside 1 to 4, for example 0 or 7, falls back to Entire Database first, so
    // the two swaps below only ever see a valid choice.
    int what = (stored >= kEntireDatabase && stored <= kSpineLabels) ? stored : kEntireDatabase;
    // The label modes 3 and 4 pass both swaps unchanged; only 1 and 2 are traded to match whether
    // a search is in force.
    if (!searchInForce && what == kSearchCriteria) what = kEntireDatabase;
    if (searchInForce && what == kEntireDatabase) what = kSearchCriteria;
    return what;
}

RunScope reportRunScope(int what, bool searchInForce) {
    RunScope scope;
    // Search Criteria without a search in force leaves both flags false: the whole database is
    // covered and nothing needs lifting.
    scope.coversSearch = what == kSearchCriteria && searchInForce;
    // Any other choice made while a search is in force prints the whole database, so the search is
    // lifted for the run; Entire Database during a search gives {false, true}.
    scope.suspendSearch = searchInForce && what != kSearchCriteria;
    return scope;
}

std::string sortOrderText(const std::array<int, 4>& levels, const std::function<std::string(int)>& displayName) {
    std::string text;
    for (int level : levels) {
        // Levels outside 1 to 40 count as unset and add no separator, so {3, 0, 7, 0} joins only
        // the names of levels 3 and 7.
        if (level < 1 || level > 40) continue;
        if (!text.empty()) text += ", ";
        text += displayName(level);
    }
    return text.empty() ? std::string(kNoSortOrderText) : text;
}

MediaGridLayout mediaGridLayout(bool spine, int stock) {
    using namespace rv::labels;
    MediaGridLayout layout;
    // The stock is passed through validStock before both the wide test and the ProLabel branch
    // read it.
    stock = validStock(stock);
    const bool wide = stock == AveryL7654 || stock == UserDefined;
    if (!spine) {
        layout.rows = wide ? 6 : 5;
    } else if (stock == ProLabel) {
        layout.rows = 7;
        layout.notUsed = MediaCell{1, 6};
    } else {
        // Other spine stocks take 8 rows. Only the narrow ones show the marker, in column 2, row 8
        // (0-based {1, 7}).
        layout.rows = 8;
        if (!wide) layout.notUsed = MediaCell{1, 7};
    }
    return layout;
}

void adaptMediaGrid(MediaGrid& grid, bool spine, int stock) {
    const MediaGridLayout layout = mediaGridLayout(spine, stock);
    // A marker left from an earlier layout is cleared, unless it already sits in the cell this
    // layout marks. Media numbers in other cells are untouched.
    for (int c = 0; c < kMediaColumns; ++c)
        for (int r = 0; r < kMediaRows; ++r)
            if (grid[c][r] == kNotUsed && !(layout.notUsed && *layout.notUsed == MediaCell{c, r})) grid[c][r].clear();
    // Written after the clearing pass, so the grid ends with at most one marker, in the layout's
    // cell.
    if (layout.notUsed) grid[layout.notUsed->column][layout.notUsed->row] = std::string(kNotUsed);
    const int s = rv::labels::validStock(stock);
    // Spine labels on the wide stocks have no marker, yet cell {1, 7} is emptied whatever it held,
    // a typed media number included.
    if (spine && (s == rv::labels::AveryL7654 || s == rv::labels::UserDefined)) grid[1][7].clear();
}

std::string_view proLabelCaption(bool spine) { return spine ? "Prof. Labels W534" : "Prof. Labels W3116"; }

int printerChoice(int storedIndex, int printerCount) {
    // A negative index, or one at or past the count, gives -1 so no printer is preselected; index
    // 3 with 3 printers gives -1.
    return storedIndex >= 0 && storedIndex < printerCount ? storedIndex : -1;
}

std::optional<int> parseWhole(std::string_view typed) {
    const std::string text = rv::app::trim(typed);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    // std::from_chars rejects a leading plus, so one is skipped by hand. "+12" reads as 12, while
    // "+" alone or "1 2" fail, because the parse must consume the whole trimmed text.
    auto [ptr, ec] = std::from_chars(text.data() + (text.front() == '+' ? 1 : 0), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

RangeProblem checkPageRange(std::string_view start, std::string_view end, int pageCount, PageRange* range) {
    const auto first = parseWhole(start);
    // The start is checked first, so it is the one reported when both are bad.
    if (!first || *first < 1 || *first > pageCount) return RangeProblem::Start;
    const auto last = parseWhole(end);
    // The end is compared with the parsed start: start 3 and end 2 give End.
    if (!last || *last < *first || *last > pageCount) return RangeProblem::End;
    // The range is written only on success, and only when the caller passed somewhere to write it.
    if (range) *range = PageRange{*first, *last};
    return RangeProblem::None;
}

double clampZoom(double percent) {
    // A NaN would come back from std::clamp unchanged, since every comparison with it is false, so
    // non-finite input resets to 100.
    if (!std::isfinite(percent)) return 100.0;
    return std::clamp(percent, kMinZoom, kMaxZoom);
}

std::optional<double> parseZoom(std::string_view text) {
    std::string t(rv::app::trim(text));
    std::replace(t.begin(), t.end(), ',', '.');
    // A comma becomes a period and one trailing percent sign is dropped, so "75,5%" reads as 75.5.
    if (!t.empty() && t.back() == '%') t.pop_back();
    if (t.empty()) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Trailing text makes the parse fail, while an out-of-range number is clamped: "500" gives
    // 200.
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    return clampZoom(value);
}

std::string zoomText(double percent) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
    // When formatting fails, the edit falls back to "100.0".
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("100.0");
}

double pageWidthZoom(PageSize page, double viewWidth, double dpi) {
    if (page.width <= 0 || dpi <= 0) return 100.0;
    // The page plus kPreviewMargin on each side must fit. For an 8.5 inch page at 96 dpi that is
    // 8.5 × 96 × 1.05 = 856.8 pixels, so a 600 pixel view gives about 70.0.
    return clampZoom(100.0 * viewWidth / (page.width * dpi * (1.0 + 2 * kPreviewMargin)));
}

double wholePageZoom(PageSize page, double viewWidth, double viewHeight, double dpi) {
    if (page.height <= 0 || dpi <= 0) return 100.0;
    const double byHeight = 100.0 * viewHeight / (page.height * dpi * (1.0 + 2 * kPreviewMargin));
    // The smaller of the width fit and the height fit, so both dimensions fit. Each fit falls back
    // to 100 when its page side or the dpi is not positive.
    return clampZoom(std::min(pageWidthZoom(page, viewWidth, dpi), byHeight));
}

std::string pageOfText(int page, int count) {
    return "Page " + std::to_string(page) + " of " + std::to_string(count);
}

}  // namespace rv::reports
