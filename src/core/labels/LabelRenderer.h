#pragma once
// The label renderer: one sheet of face or spine labels on a page engine (PDF, printer, the
// preview's page store).  Each label belongs to a media number of the report window's grid;
// the whole video table is scanned for the videos carrying it, and up to six of them are
// printed on the label in the layout for their number (LabelLayout.h).  A label run is always
// one portrait page; labels without entries stay blank.
//
//     LabelRenderer r(labelRun(settings, grid, LabelKind::Spine, stock), &table, engine);
//     r.collect();                 // "Scanning database for media numbers."
//     r.beginSheet();
//     while (r.printNext()) {}     // "Formating Label k", one label per call
//     r.finish();                  // or r.cancel()
//
// or renderLabels() for all of it at once.

#include <functional>
#include <string>
#include <vector>

#include "core/labels/LabelLayout.h"
#include "core/labels/LabelSheet.h"
#include "core/reports/PageEngine.h"

namespace rv::app {
struct Settings;
}
namespace rv::db {
class Table;
}

namespace rv::labels {

inline constexpr const char* kScanningText = "Scanning database for media numbers.";
// The progress text of each label, followed by its number (the text as the program has always
// shown it).
inline constexpr const char* kFormatingLabelText = "Formating Label ";
// The job title of label runs on the printer.
inline constexpr const char* kLabelJobTitle = "Test Report";

// What one label run prints.
struct LabelRun {
    int kindCode = 1;           // 1..10 (LabelSheet.h)
    LabelGeometry geometry;
    LabelStyle style;
    MediaGrid grid;
    bool outlines = false;      // also draw each label's outline (for a trial print on plain paper)
};

// The run for face or spine labels of a stock, with the item flags and label font of the
// settings.
LabelRun labelRun(const rv::app::Settings& settings, const MediaGrid& grid, LabelKind kind, int stock);

class LabelRenderer {
public:
    LabelRenderer(LabelRun run, rv::db::Table* table, rv::reports::PageEngine& engine);
    ~LabelRenderer();

    // Progress texts for the status window.
    std::function<void(const std::string&)> progress;

    void collect();
    void beginSheet();
    bool printNext();  // prints the next label that has entries; false when none is left
    void finish();     // completes the engine's document
    void cancel();     // discards the engine's output

    // All of it; `keepGoing` returning false before a label cancels (false is answered).
    bool run(const std::function<bool()>& keepGoing = {});

    const LabelRun& runSpec() const { return run_; }
    const std::vector<LabelContent>& labels() const { return labels_; }
    int labelCount() const { return count_; }
    // The cells label k is printed with (measuring sets the engine's font).
    std::vector<LabelCell> cellsOf(int k);

private:
    void drawCell(const LabelCell& cell);
    void drawOutlines();
    double measure(std::string_view text, int size);
    rv::reports::ReportFontSpec fontAt(int size) const;

    LabelRun run_;
    rv::db::Table* table_;
    rv::reports::PageEngine& engine_;
    rv::reports::PageCanvas canvas_;
    LabelKind kind_;
    int count_ = 0;
    std::vector<LabelContent> labels_;
    int next_ = 1;  // the next label to look at
    bool pageOpen_ = false, ended_ = false;
};

// One sheet of labels into the engine, as the report window's View and Print run it (the
// caller checks labelRunProblem() first and lifts a search in force).  Answers the number of
// labels printed.
int renderLabels(rv::reports::PageEngine& engine, rv::db::Table& table, const rv::app::Settings& settings,
                 const MediaGrid& grid, LabelKind kind, int stock, bool outlines = false);

}  // namespace rv::labels
