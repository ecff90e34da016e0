#pragma once
// The status window of a label run ("Report Status Screen", a StatusWindow): scans the table
// for the media numbers ("Scanning database for media numbers."), then prints the sheet one
// label per turn of the event loop ("Formating Label k"), so Cancel works between labels.

#include <memory>

#include "core/labels/LabelRenderer.h"
#include "gui/labels/LabelContext.h"
#include "gui/reports/StatusWindow.h"

namespace rv::gui {

class TReportFormLabel : public StatusWindow {
    Q_OBJECT
public:
    // The engine and the table are the caller's and outlive the window.  The run starts when
    // the window is shown.
    TReportFormLabel(QWidget* parent, rv::labels::LabelRun run, rv::db::Table* table, rv::reports::PageEngine& engine,
                     const LabelContext& ctx = {});
    ~TReportFormLabel() override;

    const rv::labels::LabelRenderer& renderer() const { return *renderer_; }

protected:
    void placeWindow() override;
    void startRun() override;
    bool nextPiece() override;
    void finishRun() override;
    void cancelRun() override;

private:
    std::unique_ptr<rv::labels::LabelRenderer> renderer_;
    LabelContext ctx_;
};

}  // namespace rv::gui
