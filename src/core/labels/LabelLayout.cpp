/*
 * Builds what cassette labels print. collectLabels scans the table once and gives each record
 * whose media number a label asks for to a LabelCollector, which caps each label at kMaxEntries
 * and sorts the entries. layoutLabel then places cells through a LineWriter, which tracks the
 * current line top, the x position and the font size. It uses separate face and spine arrangements
 * for one entry and for several. The multi-entry layouts shrink the font with the entry count, and
 * the spine label's media number cell width depends on the measured text.
 */
#include "core/labels/LabelLayout.h"

#include <algorithm>
#include <cmath>

#include "core/app/Settings.h"
#include "core/db/Table.h"

namespace rv::labels {

using rv::reports::Justify;

namespace {

// substr clamps the length, so a shorter text comes back whole.
std::string cut(std::string_view text, std::size_t length) { return std::string(text.substr(0, length)); }

}  // namespace

LabelEntry makeEntry(std::string_view title, std::string_view rating, std::string_view mediaNumber,
                     std::string_view counterStart, std::string_view counterStop, std::string_view year,
                     std::string_view playTime, std::string_view category) {
    return {cut(title, 60),       cut(rating, 15), cut(mediaNumber, 10), cut(counterStart, 8),
            cut(counterStop, 8), cut(year, 4),    cut(playTime, 3),     cut(category, 20)};
}

// ------------------------------------------------------------------ collecting

LabelCollector::LabelCollector(std::vector<std::string> mediaNumbers) {
    // One label is made per media number, in order, empty ones included, so label positions on the
    // sheet are kept.
    labels_.reserve(mediaNumbers.size());
    for (auto& m : mediaNumbers) labels_.push_back(LabelContent{std::move(m), {}});
}

void LabelCollector::offer(const LabelEntry& record) {
    // A record joins every label with that number, so a number repeated on the sheet fills each of
    // those labels; matches beyond kMaxEntries are dropped.
    const std::string_view media = std::string_view(record.mediaNumber).substr(0, 10);
    for (LabelContent& label : labels_) {
        if (label.mediaNumber.empty() || label.mediaNumber != media) continue;
        if (label.entries.size() < static_cast<std::size_t>(kMaxEntries)) label.entries.push_back(record);
    }
}

void sortByCounterStart(std::vector<LabelEntry>& entries) {
    // std::string compares bytes as unsigned characters and a prefix as smaller.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LabelEntry& a, const LabelEntry& b) { return b.counterStart < a.counterStart; });
}

void LabelCollector::finish() {
    for (LabelContent& label : labels_)
        if (label.entries.size() >= 2) sortByCounterStart(label.entries);
}

std::vector<std::string> sheetMediaNumbers(const MediaGrid& grid, int count) {
    std::vector<std::string> out;
    // A negative count gives no labels, and counts above kMaxLabels are cut to it.
    for (int k = 1; k <= std::clamp(count, 0, kMaxLabels); ++k) out.push_back(labelMediaNumber(grid, k));
    return out;
}

std::vector<LabelContent> collectLabels(rv::db::Table& table, const std::vector<std::string>& mediaNumbers) {
    LabelCollector collector(mediaNumbers);
    const char* names[8] = {"Title", "Rating", "MediaNum", "CounterSta", "CounterSto", "Year", "RunTime", "Category"};
    int columns[8];
    // A missing column gives an index below 0, and its text reads as empty.
    for (int i = 0; i < 8; ++i) columns[i] = table.fieldIndex(names[i]);
    const auto text = [&](int i) { return columns[i] >= 0 ? table.asString(columns[i]) : std::string(); };
    const bool anyNumber =
        std::any_of(mediaNumbers.begin(), mediaNumbers.end(), [](const std::string& m) { return !m.empty(); });
    // With no non-empty number or no media number column the table is not scanned, and every label
    // comes back empty.
    if (anyNumber && columns[2] >= 0) {
        struct ControlsOff {
            rv::db::Table& t;
            explicit ControlsOff(rv::db::Table& table) : t(table) { t.disableControls(); }
            // Controls are re-enabled by the destructor, even when the scan raises an error.
            ~ControlsOff() { t.enableControls(); }
        } off(table);
        for (table.first(); !table.eof(); table.next()) {
            // Only records whose media number some label asks for are read in full.
            const std::string media = cut(table.asString(columns[2]), 10);
            if (std::find(mediaNumbers.begin(), mediaNumbers.end(), media) == mediaNumbers.end()) continue;
            collector.offer(makeEntry(text(0), text(1), media, text(3), text(4), text(5), text(6), text(7)));
        }
    }
    collector.finish();
    return collector.labels();
}

// ------------------------------------------------------------------ layouts

LabelItems labelItems(const rv::app::Settings& s) {
    // The order follows LabelItems: media number, title, rating, start, stop, year, play time,
    // category.
    return {s.labelShowsMediaNumber, s.labelShowsTitle,  s.labelShowsRating,   s.labelShowsStartCounter,
            s.labelShowsStopCounter, s.labelShowsYear,   s.labelShowsPlayTime, s.labelShowsCategory};
}

int faceFontSize(int entries) {
    // Only entry counts from 2 to 6 reach this from the layouts, giving 10, 10, 9, 8, 6 points.
    if (entries <= 3) return 10;
    if (entries == 4) return 9;
    if (entries == 5) return 8;
    return 6;
}

int spineFontSize(int entries) {
    if (entries <= 2) return 10;
    if (entries == 3) return 9;
    if (entries == 4) return 8;
    if (entries == 5) return 7;
    return 5;
}

double spineMediaCellWidth(std::string_view mediaNumber, const MeasureText& measure, double labelWidth) {
    // Without a measuring function the width counts as 0, so the first step, 1.45, is used.
    const double textWidth = measure ? measure(mediaNumber, 10) : 0;
    // Steps of 0.1 inch counted whole, so no rounding creeps in.
    for (int step = 0;; ++step) {
        // m is computed from a whole step count rather than by adding 0.1 repeatedly, and the 1e-9
        // tolerance absorbs floating-point error. With labelWidth 1.5 and a text too wide, 1.55
        // would exceed the label, so 1.45 is returned.
        const double m = 1.45 + step * 0.1;
        if (textWidth <= m - 2 * rv::reports::PageCanvas::kCellMargin + 1e-9) return m;
        if (m + 0.1 > labelWidth) return m;
    }
}

namespace {

// Places cells line by line as the page engine's cursor would: a line's top, the font size
// in force, cells following each other from a start.
class LineWriter {
public:
    // out_ is a reference, so the cell vector must outlive the writer.
    LineWriter(const rv::reports::ReportFontSpec& font, std::vector<LabelCell>& out) : font_(font), out_(out) {}

    void setSize(int size) { size_ = size; }
    void gotoY(double y) { y_ = y; }
    double y() const { return y_; }
    void newLine() {
        rv::reports::ReportFontSpec f = font_;
        f.size = static_cast<std::int16_t>(size_);
        // The line height follows the size in force, so setSize must come before newLine to take
        // effect for that line.
        y_ += rv::reports::lineHeightInches(f);
    }
    // Cells from x, each right after the previous one.
    void startCells(double x) { x_ = x; }
    void cell(LabelField field, bool on, double width, Justify justify, std::string text) {
        // Cells are placed at the current line top, and newLine is called afterwards to move down.
        const double w = on ? width : 0;
        out_.push_back(LabelCell{field, x_, y_, w, justify, size_, on ? std::move(text) : std::string()});
        // An item that is off still gets a cell, of width 0 with empty text. A negative width (a
        // title squeezed by other items) does not move x back.
        x_ += std::max(0.0, w);
    }

private:
    rv::reports::ReportFontSpec font_;
    std::vector<LabelCell>& out_;
    int size_ = 10;
    double y_ = 0;
    double x_ = 0;
};

void faceLabel(const LabelGeometry& g, int k, const LabelContent& content, const LabelStyle& style, LineWriter& w) {
    const LabelItems& on = style.items;
    const LabelPosition p = labelPosition(g, LabelKind::Face, k);
    w.setSize(10);
    w.gotoY(p.y);
    // One line at size 10 is skipped below the label top before anything is placed.
    w.newLine();
    if (on.mediaNumber) {
        w.startCells(p.x);
        w.cell(LabelField::MediaNumber, true, g.width, Justify::Center, content.mediaNumber);
        w.newLine();
    }
    const auto& entries = content.entries;
    if (entries.size() == 1) {
        const LabelEntry& e = entries.front();
        w.setSize(11);
        // This newLine advances by an 11-point line, leaving a gap before the title.
        w.newLine();
        w.startCells(p.x);
        w.cell(LabelField::Title, on.title, g.width, Justify::Center, e.title);
        w.newLine();
        w.startCells(p.x);
        w.cell(LabelField::Year, on.year, 1.0, Justify::Center, e.year);
        w.cell(LabelField::PlayTime, on.playTime, 1.5, Justify::Center, e.playTime + " min");
        w.newLine();
        w.startCells(p.x);
        w.cell(LabelField::Category, on.category, 2.0, Justify::Center, e.category);
        w.cell(LabelField::Rating, on.rating, 1.0, Justify::Center, e.rating);
        w.newLine();
        w.startCells(p.x);
        w.cell(LabelField::CounterStart, on.startCounter, 1.5, Justify::Center, "Start: " + e.counterStart);
        w.cell(LabelField::CounterStop, on.stopCounter, 1.5, Justify::Center, "Stop: " + e.counterStop);
        w.newLine();
        return;
    }
    w.setSize(faceFontSize(static_cast<int>(entries.size())));
    // When the rating is shown, the title is narrowed by the rating's 0.5 inch so both fit on one
    // line.
    const double rating = on.rating ? 0.5 : 0;
    for (const LabelEntry& e : entries) {
        w.startCells(p.x);
        w.cell(LabelField::Title, on.title, g.width - rating, Justify::Left, e.title);
        w.cell(LabelField::Rating, on.rating, 0.5, Justify::Left, e.rating);
        w.newLine();
        w.startCells(p.x);
        w.cell(LabelField::CounterStart, on.startCounter, 0.5, Justify::Left, e.counterStart);
        w.cell(LabelField::CounterStop, on.stopCounter, 0.5, Justify::Left, e.counterStop);
        w.cell(LabelField::Year, on.year, 0.5, Justify::Left, e.year);
        w.cell(LabelField::PlayTime, on.playTime, 0.5, Justify::Left, e.playTime);
        w.cell(LabelField::Category, on.category, 1.0, Justify::Left, e.category);
        w.newLine();
    }
}

void spineLabel(const LabelGeometry& g, int k, const LabelContent& content, const LabelStyle& style,
                const MeasureText& measure, LineWriter& w) {
    const LabelItems& on = style.items;
    const LabelPosition p = labelPosition(g, LabelKind::Spine, k);
    // The media number is placed a quarter of the label height down, then y goes back to the top
    // so the entries run beside it from x = p.x + m.
    w.gotoY(p.y + g.height / 4);
    double m = 0;
    if (on.mediaNumber) {
        w.setSize(10);
        m = spineMediaCellWidth(content.mediaNumber, measure, g.width);
        w.startCells(p.x);
        w.cell(LabelField::MediaNumber, true, m, Justify::Left, content.mediaNumber);
        w.gotoY(p.y);
    }
    const double x = p.x + m;
    const auto& entries = content.entries;
    if (entries.size() == 1) {
        const LabelEntry& e = entries.front();
        w.setSize(11);
        w.newLine();
        const double rating = on.rating ? 0.8 : 0;
        w.startCells(x);
        w.cell(LabelField::Title, on.title, g.width - m - rating, Justify::Center, e.title);
        w.cell(LabelField::Rating, on.rating, 0.8, Justify::Left, e.rating);
        w.newLine();
        w.startCells(x);
        w.cell(LabelField::CounterStart, on.startCounter, 1.15, Justify::Left, "Start: " + e.counterStart);
        w.cell(LabelField::CounterStop, on.stopCounter, 1.15, Justify::Left, "Stop: " + e.counterStop);
        w.cell(LabelField::Year, on.year, 0.5, Justify::Left, e.year);
        w.cell(LabelField::PlayTime, on.playTime, 1.0, Justify::Left, e.playTime + " min");
        // The category shrinks by the media cell's width m to keep the line inside the label.
        w.cell(LabelField::Category, on.category, 2.0 - m, Justify::Left, e.category);
        w.newLine();
        return;
    }
    w.setSize(spineFontSize(static_cast<int>(entries.size())));
    w.newLine();
    // The title takes what the shown items leave. With every item on, others is 3.5; on a 6-inch
    // label with m = 1.45 the title gets 1.05 inches.
    const double others = (on.startCounter ? 0.5 : 0) + (on.stopCounter ? 0.5 : 0) + (on.year ? 0.5 : 0) +
                          (on.playTime ? 0.5 : 0) + (on.category ? 1.0 : 0) + (on.rating ? 0.5 : 0);
    for (const LabelEntry& e : entries) {
        w.startCells(x);
        w.cell(LabelField::CounterStart, on.startCounter, 0.5, Justify::Left, e.counterStart);
        w.cell(LabelField::CounterStop, on.stopCounter, 0.5, Justify::Left, e.counterStop);
        w.cell(LabelField::Title, on.title, g.width - m - others, Justify::Left, e.title);
        w.cell(LabelField::Year, on.year, 0.5, Justify::Left, e.year);
        w.cell(LabelField::PlayTime, on.playTime, 0.5, Justify::Left, e.playTime);
        w.cell(LabelField::Category, on.category, 1.0, Justify::Left, e.category);
        w.cell(LabelField::Rating, on.rating, 0.5, Justify::Left, e.rating);
        w.newLine();
    }
}

}  // namespace

std::vector<LabelCell> layoutLabel(const LabelGeometry& geometry, LabelKind kind, int k, const LabelContent& content,
                                   const LabelStyle& style, const MeasureText& measure) {
    std::vector<LabelCell> cells;
    // A label without entries has no cells, not even its media number.
    if (content.entries.empty()) return cells;
    LineWriter writer(style.font, cells);
    if (kind == LabelKind::Face) faceLabel(geometry, k, content, style, writer);
    else spineLabel(geometry, k, content, style, measure, writer);
    return cells;
}

}  // namespace rv::labels
