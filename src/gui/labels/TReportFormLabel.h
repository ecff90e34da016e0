#pragma once
// The status window of a label run ("Report Status Screen"): scans the table for the media
// numbers ("Scanning database for media numbers."), then prints the sheet one label per turn
// of the event loop ("Formating Label k"), so Cancel works between labels.  Cancel turns
// into OK when the run is over ("Report Canceled!" / "Report Completed!").

#include <QDialog>

#include <memory>

#include "core/labels/LabelRenderer.h"
#include "gui/labels/LabelContext.h"

class QLabel;
class QPushButton;

namespace rv::gui {

class TReportFormLabel : public QDialog {
    Q_OBJECT
public:
    // The engine and the table are the caller's and outlive the window.  The run starts when
    // the window is shown.
    TReportFormLabel(QWidget* parent, rv::labels::LabelRun run, rv::db::Table* table, rv::reports::PageEngine& engine,
                     const LabelContext& ctx = {});
    ~TReportFormLabel() override;

    bool cancelled() const { return cancelled_; }  // by the user or by a failure
    bool completed() const { return completed_; }
    bool running() const { return running_; }
    const rv::labels::LabelRenderer& renderer() const { return *renderer_; }

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;  // Escape or the close box: cancels a run, else closes

private:
    void FormActivate();
    void step();
    void BitBtn1Click();
    void ended(bool cancelled);
    void fail(const QString& message);

    std::unique_ptr<rv::labels::LabelRenderer> renderer_;
    LabelContext ctx_;
    bool started_ = false, running_ = false, cancelled_ = false, completed_ = false;
};

}  // namespace rv::gui
