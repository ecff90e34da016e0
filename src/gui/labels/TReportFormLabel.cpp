/*
 * Adapts StatusWindow's run steps to a LabelRenderer. Starting collects the records and begins the
 * sheet, each piece prints one label until printNext answers false, and finish and cancel pass
 * straight through.
 */
#include "gui/labels/TReportFormLabel.h"

#include <QLabel>

#include "gui/common/Text.h"

namespace rv::gui {

TReportFormLabel::TReportFormLabel(QWidget* parent, rv::labels::LabelRun run, rv::db::Table* table,
                                   rv::reports::PageEngine& engine, const LabelContext& ctx)
    : StatusWindow(parent), renderer_(std::make_unique<rv::labels::LabelRenderer>(std::move(run), table, engine)), ctx_(ctx) {
    setObjectName(QStringLiteral("TReportFormLabel"));
    // Progress text is painted at once because collect() runs without returning to the event loop.
    renderer_->progress = [this](const std::string& text) {
        Label1->setText(toQ(text));
        // The scan runs in one go: the text is painted before it starts.
        Label1->repaint();
    };
}

TReportFormLabel::~TReportFormLabel() {
    // Destroyed in mid-run, the renderer is cancelled first.
    if (running()) renderer_->cancel();
}

void TReportFormLabel::placeWindow() { ctx_.place(this); }

void TReportFormLabel::startRun() {
    renderer_->collect();
    renderer_->beginSheet();
}

bool TReportFormLabel::nextPiece() { return renderer_->printNext(); }

void TReportFormLabel::finishRun() { renderer_->finish(); }

void TReportFormLabel::cancelRun() { renderer_->cancel(); }

}  // namespace rv::gui
