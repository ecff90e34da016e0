#pragma once
// What a cassette label shows: the videos found for its media number (collecting), and the
// four layouts -- face label with one entry, face label with two to six, spine label with
// one, spine label with two to six -- as a list of cells (position, width, justification,
// font size, text).  The renderer (LabelRenderer.h) only draws these cells, so the layouts
// are checked here without drawing.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/labels/LabelSheet.h"
#include "core/reports/PageEngine.h"

namespace rv::db {
class Table;
}

namespace rv::labels {

// One video on a label, each value the field's text cut to the given length.
struct LabelEntry {
    std::string title;         // 60
    std::string rating;        // 15
    std::string mediaNumber;   // 10
    std::string counterStart;  // 8
    std::string counterStop;   // 8
    std::string year;          // 4
    std::string playTime;      // 3
    std::string category;      // 20
    friend bool operator==(const LabelEntry&, const LabelEntry&) = default;
};

// The entry of a record given its eight field texts (cut to their lengths).
LabelEntry makeEntry(std::string_view title, std::string_view rating, std::string_view mediaNumber,
                     std::string_view counterStart, std::string_view counterStop, std::string_view year,
                     std::string_view playTime, std::string_view category);

inline constexpr int kMaxEntries = 6;

// The videos of one label (at most six).
struct LabelContent {
    std::string mediaNumber;           // what the label was asked for (trimmed, at most 10)
    std::vector<LabelEntry> entries;
};

// Collecting: each label's media number, then every record offered in table order.  A record
// whose media number (its first 10 characters) equals a label's non-empty media number exactly,
// letter case included, becomes that label's next entry while the label has fewer than six;
// later matches are ignored.  finish() sorts the entries of every label with at least two by
// counter start text, greatest first: byte-wise, a prefix counting as smaller, equal texts
// keeping their order ("95" comes before "100").
class LabelCollector {
public:
    explicit LabelCollector(std::vector<std::string> mediaNumbers);
    void offer(const LabelEntry& record);
    void finish();
    const std::vector<LabelContent>& labels() const { return labels_; }

private:
    std::vector<LabelContent> labels_;
};

// The media numbers of labels 1..count from the grid.
std::vector<std::string> sheetMediaNumbers(const MediaGrid& grid, int count);

// Collects over the open table: from its first record to its end, in its current order and
// behind its record filter (the caller lifts a search in force first).  Screen updates of the
// table's views are stopped meanwhile.
std::vector<LabelContent> collectLabels(rv::db::Table& table, const std::vector<std::string>& mediaNumbers);

// The sort of finish(), on its own.
void sortByCounterStart(std::vector<LabelEntry>& entries);

// ------------------------------------------------------------------ layouts

// The eight label item flags ("Label Media Number" ... "Label Category").
struct LabelItems {
    bool mediaNumber = true;
    bool title = true;
    bool rating = true;
    bool startCounter = true;
    bool stopCounter = true;
    bool year = true;
    bool playTime = true;
    bool category = true;
    bool any() const { return mediaNumber || title || rating || startCounter || stopCounter || year || playTime || category; }
    friend bool operator==(const LabelItems&, const LabelItems&) = default;
};
LabelItems labelItems(const rv::app::Settings& settings);

// The item a cell is for.
enum class LabelField { MediaNumber, Title, Rating, CounterStart, CounterStop, Year, PlayTime, Category };

// One cell of a label.  The text is placed in the cell's usable width (the width less 0.02
// inch on each side), cut from its end until it fits; a cell of width 0 or less takes no room
// and prints nothing.  An item whose flag is off has a cell of width 0 and an empty text.
struct LabelCell {
    LabelField field;
    double x = 0;      // left edge, inches from the page's left edge
    double top = 0;    // top of its line, inches from the page's top edge
    double width = 0;
    rv::reports::Justify justify = rv::reports::Justify::Left;
    int fontSize = 10;  // points
    std::string text;
};

// The width of a text in the label font at a size (points), in inches: the engine measures
// it.  Only the spine label's media number cell needs it.
using MeasureText = std::function<double(std::string_view text, int pointSize)>;

struct LabelStyle {
    LabelItems items;
    rv::reports::ReportFontSpec font;  // face, colour and styles; sizes come from the layout
};

// The cells of label k (1-based) of a sheet, in printing order.  A label without entries has
// no cells.  Lines follow each other at the line height of the font size in force
// (rv::reports::lineHeightInches of the label font at that size).
std::vector<LabelCell> layoutLabel(const LabelGeometry& geometry, LabelKind kind, int k, const LabelContent& content,
                                   const LabelStyle& style, const MeasureText& measure);

// The spine label's media number cell: the smallest of 1.45, 1.55, 1.65 ... inches whose
// usable width takes the number in the label font at 10 points without cutting it.  The
// steps stop at the label's width (a face wider than the label cannot be helped by more room).
double spineMediaCellWidth(std::string_view mediaNumber, const MeasureText& measure, double labelWidth);

// The font sizes of the multi-entry layouts.
int faceFontSize(int entries);
int spineFontSize(int entries);

}  // namespace rv::labels
