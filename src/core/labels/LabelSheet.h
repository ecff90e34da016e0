#pragma once
// Cassette label sheets: the five label stocks with their face and spine geometry, the
// user-defined geometry of the settings, where label k of a sheet stands, the label kind
// codes the report window hands the renderer, the media number grid, and the checks of the
// dimensions dialog and of a label run.
//
// All lengths are inches measured from the top-left corner of the page.  Face labels stand
// in two columns, rows following each other without a gap; spine labels stand in one column
// with a vertical gap between them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/reports/PageEngine.h"

namespace rv::app {
struct Settings;
}

namespace rv::labels {

enum class LabelKind { Face, Spine };

struct LabelGeometry {
    double topMargin = 0;
    double leftMargin = 0;
    double width = 0;
    double height = 0;
    double gap = 0;   // face: horizontal gap between the two columns; spine: vertical gap
    int count = 0;    // labels per page
    friend bool operator==(const LabelGeometry&, const LabelGeometry&) = default;
};

// A sheet holds at most this many labels; the media number grid has 2 columns of 8 rows.
inline constexpr int kMaxLabels = 16;
inline constexpr int kGridColumns = 2;
inline constexpr int kGridRows = 8;

// The "Label Size" setting: the stock.
enum LabelStock : int { Avery5199 = 1, AveryL7654 = 2, ProLabel = 3, ZLabel = 4, UserDefined = 5 };
inline constexpr int kStockCount = 5;

struct StockInfo {
    int stock;                   // 1..5
    std::string_view faceName;   // the stock's name for face labels
    std::string_view spineName;  // and for spine labels
    LabelGeometry face;          // fixed stocks only (the user-defined one comes from the settings)
    LabelGeometry spine;
};

// The stocks in "Label Size" order.
extern const std::array<StockInfo, kStockCount> kStocks;

// The stock of a "Label Size" value; a value outside 1..5 counts as Avery 5199.
const StockInfo& stockInfo(int stock);
int validStock(int stock);

// The user-defined geometry held in the settings, and storing it back.
LabelGeometry userGeometry(const rv::app::Settings& settings, LabelKind kind);
void setUserGeometry(rv::app::Settings& settings, LabelKind kind, const LabelGeometry& geometry);

// The geometry of a stock for face or spine labels (the user-defined values for stock 5).
LabelGeometry stockGeometry(const rv::app::Settings& settings, int stock, LabelKind kind);

// The labels one sheet prints: the geometry's count held to 0..16.  A configuration file
// edited by hand may hold any count; the renderer never reads past the sixteen media numbers.
int labelsOnSheet(const LabelGeometry& geometry);

// Label kind codes: face labels 1 (Avery 5199), 3, 5, 7, 9 (user defined); spine labels one
// more (2, 4, 6, 8, 10).  Odd codes print face labels.
int labelKindCode(LabelKind kind, int stock);
LabelKind kindOfCode(int code);   // code outside 1..10: face
int stockOfCode(int code);        // code outside 1..10: Avery 5199

// Where label k (1-based) of a sheet stands: its top-left corner.
struct LabelPosition {
    double x = 0;
    double y = 0;
};
LabelPosition labelPosition(const LabelGeometry& geometry, LabelKind kind, int k);

// The paper a stock is made on: Letter for the American stocks, A4 for Avery L7654, the
// locale's paper for user-defined labels.  Only the page size of a PDF depends on it: label
// positions are measured from the page's top-left corner.
rv::reports::PageSize stockPaper(int stock);

// ------------------------------------------------------------------ the media number grid

// The grid of the report window: [column][row], as the settings keep it.
using MediaGrid = std::array<std::array<std::string, kGridRows>, kGridColumns>;

// The cell label k (1-based) takes its media number from: column (k - 1) mod 2, row (k - 1) div 2.
struct GridCell {
    int column = 0;
    int row = 0;
};
GridCell gridCellOfLabel(int k);

// Label k's media number: its grid cell trimmed of spaces at both ends and cut to 10
// characters.
std::string labelMediaNumber(const MediaGrid& grid, int k);

// The grid filled row by row, left to right, from a list (entries past 16 are ignored).
MediaGrid gridFromList(const std::vector<std::string>& numbers);

// The cells of the grid a sheet of this kind and stock takes (10, 12, 13, 15 or 16): the
// cells of the grid's rows in use, without the "*NOT USED*" cell.
int gridCellsInUse(LabelKind kind, int stock);

// ------------------------------------------------------------------ checks

// The six messages of the dimensions dialog.
inline constexpr const char* kBadTopMargin = "Invalid top margin specified.  Please correct";
inline constexpr const char* kBadLeftMargin = "Invalid left margin specified.  Please correct";
inline constexpr const char* kBadWidth = "Invalid width specified.  Please correct";
inline constexpr const char* kBadHeight = "Invalid height specified.  Please correct";
inline constexpr const char* kBadGap = "Invalid gap specified.  Please correct";
inline constexpr const char* kBadCount = "Invalid count specified.  Please correct";

// The twelve edits of the dimensions dialog, in the order they are checked.
enum DimsEdit : int {
    FaceTop, FaceLeft, FaceWidth, FaceHeight, FaceGap, FaceCount,
    SpineTop, SpineLeft, SpineWidth, SpineHeight, SpineGap, SpineCount,
};
inline constexpr int kDimsEditCount = 12;
using DimsTexts = std::array<std::string, kDimsEditCount>;

// The edits' texts for the stored user-defined geometry: lengths with four decimals, counts
// without decimals ("." as decimal point whatever the locale).
DimsTexts dimsTexts(const rv::app::Settings& settings);

struct DimsProblem {
    DimsEdit edit;          // the edit that takes the focus
    const char* message;    // shown with the title "Error"
};

// Reads the twelve texts in order.  Lengths are decimal numbers (optional sign, digits with
// at most one "." and at least one digit, spaces around allowed), counts whole numbers.  A
// width or height of 0 or less and a count outside 1..16 are refused too: such a sheet would
// draw off the page or read past the sixteen media numbers.  The first problem is answered;
// otherwise both geometries.
struct DimsResult {
    std::optional<DimsProblem> problem;
    LabelGeometry face;
    LabelGeometry spine;
};
DimsResult readDims(const DimsTexts& texts);

// The messages of a label run (the report window's View and Print in label mode).
inline constexpr const char* kNoLabelItemsMessage =
    "No items are selected for print.  Please select printing criteria via the \"Options\" button.";
inline constexpr const char* kNoMediaNumbersMessage =
    "No media numbers have been entered.  Please enter/choose some media numbers.";

// Why a label run cannot start, in the order it is checked: no label item flag on; no cell
// in use of the grid holds a non-blank value; a user-defined geometry that could not be drawn
// (a configuration file edited by hand), with the dimensions dialog's message.  Nothing when
// the run can start.
std::optional<std::string> labelRunProblem(const rv::app::Settings& settings, const MediaGrid& grid,
                                           LabelKind kind, int stock);

}  // namespace rv::labels
