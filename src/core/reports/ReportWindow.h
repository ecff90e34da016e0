#pragma once
// The rules of the Reports window, the preview and the printing dialogs, without any window
// library: which "What to Print" choice the window opens with, what a run covers and whether
// it lifts the search in force, the media number grid of the label modes, the page range and
// zoom checks of the preview, and the printer choice.  The windows in gui/reports call these.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/labels/LabelSheet.h"
#include "core/reports/PageEngine.h"

namespace rv::reports {

// ---------------------------------------------------------------- messages (title "Error")
inline constexpr const char* kNoReportSelectedMessage = "No Report has been selected.  Please choose one.";
inline constexpr const char* kReportNotLocatedMessage = "Report format could not be located.";
inline constexpr const char* kPrintJobBusyMessage = "Previous print job has not yet finished.  Try again later.";
inline constexpr const char* kInvalidStartPageMessage = "Invalid Starting Page specified. Please correct.";
inline constexpr const char* kInvalidEndPageMessage = "Invalid Ending Page specified.  Please correct.";
inline constexpr const char* kNoSortOrderText = "No Sort Order Selected";
inline constexpr const char* kLabelPreviewCaption = "Label Printing";

// ---------------------------------------------------------------- What to Print
enum WhatToPrint : int { kEntireDatabase = 1, kSearchCriteria = 2, kFaceLabels = 3, kSpineLabels = 4 };

// The choice the window opens with: the stored one (anything else is Entire Database), then
// Search Criteria without a search in force becomes Entire Database, and Entire Database with a
// search in force becomes Search Criteria.  Search Criteria is enabled only with a search.
int whatToPrintOnOpen(int stored, bool searchInForce);
inline bool isLabelMode(int what) { return what == kFaceLabels || what == kSpineLabels; }

// What a report run covers and whether the search in force is lifted for it.
struct RunScope {
    bool coversSearch = false;   // the search result (else the entire database)
    bool suspendSearch = false;  // a search is in force but the entire database is printed
};
RunScope reportRunScope(int what, bool searchInForce);
// Label runs always scan the whole database.
inline RunScope labelRunScope(bool searchInForce) { return RunScope{false, searchInForce}; }

// "Current Sort Order": the display names of the levels that are set, in level order, joined
// by ", ", or "No Sort Order Selected".
std::string sortOrderText(const std::array<int, 4>& levels, const std::function<std::string(int)>& displayName);

// ---------------------------------------------------------------- labels
// The stocks, the grid, its cells in use, the kind codes and the label run's checks are the
// labels subsystem's (core/labels/LabelSheet.h); here is how the window's grid shows a sheet.
inline constexpr std::string_view kNotUsed = "*NOT USED*";
inline constexpr int kMediaColumns = rv::labels::kGridColumns;
inline constexpr int kMediaRows = rv::labels::kGridRows;
inline constexpr std::size_t kMediaNumberLength = 15;

// [column][row], both 0-based, as the settings keep them.
using MediaGrid = rv::labels::MediaGrid;

struct MediaCell {
    int column = 0;  // 0-based
    int row = 0;
    friend bool operator==(const MediaCell&, const MediaCell&) = default;
};

// The rows of the grid one sheet takes and the cell that shows "*NOT USED*".
struct MediaGridLayout {
    int rows = 5;
    std::optional<MediaCell> notUsed;
};
MediaGridLayout mediaGridLayout(bool spine, int stock);

// SetMediaGrid on the cells: the layout's "*NOT USED*" cell is marked; spine labels on Avery
// L7654 or a user-defined stock empty column 2, row 8; a "*NOT USED*" left over from another
// layout is emptied.
void adaptMediaGrid(MediaGrid& grid, bool spine, int stock);

// "Prof. Labels W3116" for face labels, "Prof. Labels W534" for spine labels.
std::string_view proLabelCaption(bool spine);

// ---------------------------------------------------------------- printing
// The printer list's selection for a stored "Printer Index": the index when it is below the
// number of printers, else -1 (none).
int printerChoice(int storedIndex, int printerCount);

struct PageRange {
    int first = 1;
    int last = 1;
};
enum class RangeProblem { None, Start, End };
// Page Printing: the starting page must be a whole number from 1 to the page count, the ending
// page one from the starting page to the page count.
RangeProblem checkPageRange(std::string_view start, std::string_view end, int pageCount, PageRange* range = nullptr);

// A whole number typed in an edit (spaces around allowed), or nothing.
std::optional<int> parseWhole(std::string_view text);

// ---------------------------------------------------------------- preview zoom
inline constexpr double kMinZoom = 10.0;
inline constexpr double kMaxZoom = 200.0;
inline constexpr double kZoomStep = 10.0;
inline constexpr double kPreviewMargin = 0.025;  // of the drawn page, on each side

double clampZoom(double percent);
// A zoom typed in the edit ("75", "75.5" or "75,5"), clamped, or nothing when it is no number.
std::optional<double> parseZoom(std::string_view text);
// The edit's text: one decimal, a period.
std::string zoomText(double percent);
// The zoom at which the page with its margins just fits the view's width (or the whole page
// fits the view), for a screen of `dpi` pixels per inch at 100 percent.
double pageWidthZoom(PageSize page, double viewWidth, double dpi);
double wholePageZoom(PageSize page, double viewWidth, double viewHeight, double dpi);
// "Page n of m".
std::string pageOfText(int page, int count);

}  // namespace rv::reports
