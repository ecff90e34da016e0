/*
 * Builds a label run from the settings and prints one sheet of labels through a page engine.
 * labelRun gathers the kind code, geometry, label items and font. LabelRenderer then collects each
 * label's entries from the table and opens the page, drawing outlines if asked. It draws the cells
 * of one label that has entries per printNext call. finish and cancel each end the engine's
 * document at most once, guarded by ended_. run chains these steps and cancels on a false
 * keepGoing or on an exception, and renderLabels runs it all and counts the labels with entries.
 */
#include "core/labels/LabelRenderer.h"

#include <algorithm>

#include "core/app/Settings.h"
#include "core/db/Table.h"

namespace rv::labels {

LabelRun labelRun(const rv::app::Settings& settings, const MediaGrid& grid, LabelKind kind, int stock) {
    LabelRun run;
    run.kindCode = labelKindCode(kind, stock);
    run.geometry = stockGeometry(settings, stock, kind);
    run.style.items = labelItems(settings);
    const rv::app::FontSpec& f = settings.reportLabelFont;
    run.style.font.name = f.name;
    // A size of 0 or less falls back to 10 points, and any other size is held to 1..1000 before
    // narrowing to int16. For example, -3 gives 10 and 5000 gives 1000.
    run.style.font.size = static_cast<std::int16_t>(std::clamp(f.size > 0 ? f.size : 10, 1, 1000));
    run.style.font.bold = f.bold;
    run.style.font.italic = f.italic;
    run.style.font.underline = f.underline;
    run.style.font.strikeout = f.strikeout;
    run.style.font.color = f.color;
    run.grid = grid;
    return run;
}

LabelRenderer::LabelRenderer(LabelRun run, rv::db::Table* table, rv::reports::PageEngine& engine)
    : run_(std::move(run)),
      table_(table),
      engine_(engine),
      canvas_(engine),
      kind_(kindOfCode(run_.kindCode)),
      count_(labelsOnSheet(run_.geometry)) {}

LabelRenderer::~LabelRenderer() = default;

void LabelRenderer::collect() {
    if (progress) progress(kScanningText);
    const std::vector<std::string> numbers = sheetMediaNumbers(run_.grid, count_);
    if (table_) {
        labels_ = collectLabels(*table_, numbers);
    } else {
        // Without a table no rows are scanned; the collector built from the numbers alone supplies
        // labels_.
        LabelCollector none(numbers);
        labels_ = none.labels();
    }
    // A label run is a single page, so page 1 is the only page this text can name.
    if (progress) progress("Printing Page 1\n\n");
}

rv::reports::ReportFontSpec LabelRenderer::fontAt(int size) const {
    rv::reports::ReportFontSpec f = run_.style.font;
    // Only the size differs from the run's font, since layouts measure and draw at several sizes.
    f.size = static_cast<std::int16_t>(size);
    return f;
}

double LabelRenderer::measure(std::string_view text, int size) {
    // Measuring switches the canvas font, so drawCell sets the font again before cutting and
    // drawing instead of relying on the last one set.
    canvas_.setFont(fontAt(size));
    return canvas_.textWidth(text);
}

void LabelRenderer::beginSheet() {
    engine_.beginPage();
    pageOpen_ = true;
    // The label font at its stored size; every layout sets its own sizes.
    canvas_.setFont(run_.style.font);
    canvas_.setMargins(0, 0, 0, 0);
    // Outlines are drawn for all count_ positions right after the page opens, whether or not a
    // label has entries.
    if (run_.outlines) drawOutlines();
    // next_ restarts at 1 so printNext walks labels_ from the first label.
    next_ = 1;
}

std::vector<LabelCell> LabelRenderer::cellsOf(int k) {
    // k is 1-based; a k outside 1..labels_.size() yields no cells.
    if (k < 1 || k > static_cast<int>(labels_.size())) return {};
    return layoutLabel(run_.geometry, kind_, k, labels_[static_cast<std::size_t>(k - 1)], run_.style,
                       [this](std::string_view text, int size) { return measure(text, size); });
}

bool LabelRenderer::printNext() {
    while (next_ <= static_cast<int>(labels_.size())) {
        const int k = next_++;
        // A label without entries is skipped inside the same call, so printNext returns true only
        // after it has drawn a label.
        if (labels_[static_cast<std::size_t>(k - 1)].entries.empty()) continue;
        if (progress) progress(kFormatingLabelText + std::to_string(k));
        for (const LabelCell& cell : cellsOf(k)) drawCell(cell);
        return true;
    }
    return false;
}

void LabelRenderer::drawCell(const LabelCell& cell) {
    if (cell.width <= 0 || cell.text.empty()) return;
    canvas_.setFont(fontAt(cell.fontSize));
    constexpr double margin = rv::reports::PageCanvas::kCellMargin;
    // The text is cut to the cell width less a margin on each side; if nothing fits, nothing is
    // drawn.
    const std::string text = canvas_.cutToWidth(cell.text, cell.width - 2 * margin);
    if (text.empty()) return;
    double x = cell.x + margin;
    if (cell.justify != rv::reports::Justify::Left) {
        const double w = canvas_.textWidth(text);
        // Right alignment keeps the margin, but centring uses the whole width. For example, with x
        // 1, width 3 and text width 1, the centred text starts at 1 + (3 - 1) / 2 = 2.
        x = cell.justify == rv::reports::Justify::Right ? cell.x + cell.width - margin - w : cell.x + (cell.width - w) / 2;
    }
    engine_.drawText(x, cell.top, text);
}

void LabelRenderer::drawOutlines() {
    const LabelGeometry& g = run_.geometry;
    for (int k = 1; k <= count_; ++k) {
        const LabelPosition p = labelPosition(g, kind_, k);
        const double r = p.x + g.width, b = p.y + g.height;
        engine_.drawLine(p.x, p.y, r, p.y);
        engine_.drawLine(r, p.y, r, b);
        engine_.drawLine(r, b, p.x, b);
        engine_.drawLine(p.x, b, p.x, p.y);
    }
}

void LabelRenderer::finish() {
    if (ended_) return;
    // If no page was opened, one is opened first so the engine always ends a page; a run that
    // never reached beginSheet gives a blank sheet.
    if (!pageOpen_) beginSheet();
    engine_.endPage();
    pageOpen_ = false;
    // ended_ is set before engine_.finish, so if finish throws, the cancel in run's handler
    // returns at once instead of aborting a finished document.
    ended_ = true;
    engine_.finish();
}

void LabelRenderer::cancel() {
    if (ended_) return;
    ended_ = true;
    pageOpen_ = false;
    engine_.abort();
}

bool LabelRenderer::run(const std::function<bool()>& keepGoing) {
    try {
        collect();
        beginSheet();
        while (true) {
            // keepGoing is asked before every label, including the first; an empty function never
            // stops the run.
            if (keepGoing && !keepGoing()) {
                cancel();
                return false;
            }
            if (!printNext()) break;
        }
        finish();
    } catch (...) {
        cancel();
        throw;
    }
    return true;
}

int renderLabels(rv::reports::PageEngine& engine, rv::db::Table& table, const rv::app::Settings& settings,
                 const MediaGrid& grid, LabelKind kind, int stock, bool outlines) {
    LabelRun run = labelRun(settings, grid, kind, stock);
    run.outlines = outlines;
    LabelRenderer renderer(std::move(run), &table, engine);
    renderer.run();
    int printed = 0;
    // This uses the same test printNext uses to skip a label, so it counts the labels that were
    // given cells.
    for (const LabelContent& label : renderer.labels()) printed += label.entries.empty() ? 0 : 1;
    return printed;
}

}  // namespace rv::labels
