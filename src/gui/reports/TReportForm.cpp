/*
 * Runs one report through a renderer that is built at construction, producing one page per call to
 * nextPiece while the status label names the page in progress. A run still going when the window
 * is destroyed is cancelled.
 */
#include "gui/reports/TReportForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "gui/common/Placement.h"

namespace rv::gui {

TReportForm::TReportForm(QWidget* parent, const rv::reports::ReportDefinition& def, rv::reports::ReportSource source,
                         rv::reports::PageEngine& engine, const rv::app::Settings* settings, double factor)
    : StatusWindow(parent),
      renderer_(std::make_unique<rv::reports::ReportRenderer>(def, std::move(source), engine)),
      settings_(settings),
      factor_(factor) {
    setObjectName(QStringLiteral("TReportForm"));
}

TReportForm::~TReportForm() {
    if (running()) renderer_->cancel();
}

void TReportForm::placeWindow() {
    if (!settings_) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a 1024 by 768 screen is assumed for placement.
    placeDialog(this, *settings_, factor_, screen ? screen->size() : QSize(1024, 768));
}

void TReportForm::startRun() { renderer_->start(); }

bool TReportForm::nextPiece() {
    // The label is set before the page is produced, so it shows pagesDone plus one; during the
    // first page it reads "Printing Page 1".
    Label1->setText(QStringLiteral("Printing Page %1\n\n").arg(renderer_->pagesDone() + 1));
    const bool more = renderer_->nextPage();
    pages_ = renderer_->pagesDone();
    return more;
}

void TReportForm::finishRun() { renderer_->finish(); }

void TReportForm::cancelRun() { renderer_->cancel(); }

}  // namespace rv::gui
