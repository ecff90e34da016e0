#pragma once
// The rules of the report designer (Report Definition, Specify Report Layout, Select Report
// Part, Report Fonts) on a ReportDefinition in memory: re-fitting lines to the characters per
// line, the width changes with their questions and notices, the number-of-lines and margin
// checks, the form's values going into the definition, one item of a line being changed, and
// the cells of the layout picture.  The dialogs in gui/reports call these.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reports/PageEngine.h"
#include "core/reports/ReportDefinition.h"

namespace rv::reports {

inline constexpr const char* kNumLinesMessage = "Number of lines must be in range of 0 to 12.  Please correct.";
inline constexpr const char* kRenameQuestion =
    "Report Title has changed!  Do you wish to save this as a new report?   (YES saves as new report.  NO "
    "overwrites old report.  CANCEL aborts.)";
inline constexpr const char* kDeleteQuestion = "Are you sure you want to delete this report?";
inline constexpr const char* kInvalidWidthMessage = "Invalid width entered.  Please correct.";
inline constexpr const char* kNoFieldChosenMessage = "No field has been selected.  Please choose one from the list.";

inline constexpr std::size_t kNameLength = 30;
inline constexpr std::size_t kTitleLength = 80;
inline constexpr std::size_t kLabelLength = 40;
inline constexpr std::size_t kFontNameLength = 50;

// Re-fits a line to N characters: items of width 0 take N, the widths are added from item 1
// until the sum reaches N (or item 20); that item absorbs the difference and every item after
// it gets width 0.  The line then adds up to exactly N.
void refitLine(ReportLine& line, int n);

// ---------------------------------------------------------------- report width
struct WidthChange {
    bool nothing = false;     // the width already in force
    std::string question;     // asked first (Yes/No, No preselected); empty: no question
    std::string notice;       // shown after the change; empty: none
    int bodyFontSize = 10;
};
WidthChange widthChange(int from, int to);
// The change itself: record lines 1..number of lines re-fitted, characters per line and the
// body font size set.  The totals line and the lines past the number of lines stay.
void applyWidth(ReportDefinition& def, int to);

// ---------------------------------------------------------------- number of lines
// NumLinesOk: a whole number from 0 to 12 (spaces around allowed), or nothing.
std::optional<int> checkedLineCount(std::string_view text);
// NumLinesExit: a whole number, anything else reads as 0.
int looseLineCount(std::string_view text);
// Column Headers, Horizontal Lines and Vertical Lines are offered below 2 lines.
inline bool lineOptionsEnabled(int lineCount) { return lineCount < 2; }

// ---------------------------------------------------------------- margins
enum MarginKind : int { kTopMargin = 0, kBottomMargin = 1, kLeftMargin = 2, kRightMargin = 3 };
struct MarginProblem {
    MarginKind margin = kTopMargin;  // the edit to focus
    std::string message;             // names the margin
};
// Reads the four margin texts (inches; a period or a comma as decimal mark).  A text that is
// no number, a negative margin, and margins that leave no printable width or height on the
// page are refused with a message naming the margin.
std::optional<MarginProblem> readMargins(const std::array<std::string, 4>& texts, PageSize page,
                                         std::array<double, 4>& values);
// A margin as the edit shows it: two decimals, a period.
std::string marginText(double inches);

// ---------------------------------------------------------------- Update
// What the Report Definition form holds when Update is pressed.
struct DesignerForm {
    std::string name;
    int width = 90;  // the checked width radio
    int lineCount = 1;
    std::array<double, 4> margins{0.5, 0.5, 0.5, 0.5};  // top, bottom, left, right
    std::array<std::string, 3> titles;
    bool columnHeaders = true, pageNumbers = true, landscape = false, dateOnPages = true, useTotals = true;
    bool verticalLines = true, horizontalLines = true, groupLevel1 = true, groupLevel2 = false;
};
// Copies the form into the definition: name and titles trimmed and cut, Group by Level 2 only
// with Level 1.
void applyForm(ReportDefinition& def, const DesignerForm& form);
// Trimmed (spaces) and cut to `room` characters.
std::string trimCut(std::string_view text, std::size_t room);

// ---------------------------------------------------------------- Select Report Part
enum class PartType { Filler, Label, Field };
struct PartChoice {
    PartType type = PartType::Filler;
    std::string width;   // as typed
    std::string label;   // the label edit
    int listIndex = -1;  // the selected entry of the field list (-1: none)
};
// The list of a line's fields: the 40 display names for a record line, the three totals for
// the totals line.
std::vector<std::string> partFieldList(bool totals, const std::function<std::string(int)>& displayName);
// The list entry an item selects when the dialog opens (-1 when none matches its name).
int partListIndex(const ReportItem& item, bool totals, const std::function<std::string(int)>& displayName);
// Ok: stores the choice in item `index` (0-based) of the line and re-fits it to N.  Answers
// the message to show when the width is no whole number, or when Field is checked with no
// field selected; the line is then unchanged.
std::optional<std::string> applyPart(ReportLine& line, int index, bool totals, int n, const PartChoice& choice);
// "Line n, Item k" or "Totals Line, Item k" (1-based).
std::string partName(int line, int item, bool totals);

// ---------------------------------------------------------------- layout picture
enum class CellKind { Field, Label, Filler };
struct LayoutCell {
    int item = 0;            // 0-based
    double left = 0, right = 0;
    CellKind kind = CellKind::Filler;
    std::string text;
};
// The cells of one row between x = left and x = right: proportional to the widths over N, the
// last used item reaching `right`.
std::vector<LayoutCell> layoutCells(const ReportLine& line, bool totals, int n, double left, double right,
                                    const std::function<std::string(int)>& displayName);

// ---------------------------------------------------------------- fonts
// "Courier New 10pt".
std::string fontText(const ReportFontSpec& font);
inline constexpr int kMinFontSize = 6;
inline constexpr int kMaxFontSize = 16;

}  // namespace rv::reports
