#pragma once
// TReportForm, "Report Status Screen" (StatusWindow): runs one report on a page engine one
// page per turn of the event loop, showing "Printing Page n".

#include <memory>

#include "core/reports/ReportRenderer.h"
#include "gui/reports/StatusWindow.h"

namespace rv::app {
struct Settings;
}

namespace rv::gui {

class TReportForm : public StatusWindow {
    Q_OBJECT
public:
    // The engine (text file, PDF, printer or page store) is the caller's and outlives the
    // window; so do the table and formats the source points at.  With settings the window is
    // placed like every dialog (fonts, screen factor, centred).
    TReportForm(QWidget* parent, const rv::reports::ReportDefinition& def, rv::reports::ReportSource source,
                rv::reports::PageEngine& engine, const rv::app::Settings* settings = nullptr, double factor = 1.0);
    ~TReportForm() override;

    int pages() const { return pages_; }

protected:
    void placeWindow() override;
    void startRun() override;
    bool nextPiece() override;
    void finishRun() override;
    void cancelRun() override;

private:
    std::unique_ptr<rv::reports::ReportRenderer> renderer_;
    const rv::app::Settings* settings_;
    double factor_;
    int pages_ = 0;
};

}  // namespace rv::gui
