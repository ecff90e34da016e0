#pragma once
// The "Report Status Screen" of a run that makes its output one piece (a page, a label) per
// turn of the event loop, so the window stays responsive and Cancel works between pieces.
// Label1 shows the progress; BitBtn1 is Cancel while the run goes and turns into OK when it
// is over ("Report Canceled!" / "Report Completed!").  The run starts when the window is
// first shown.  A failure cancels the run, beeps and shows its message.
//
// A window of one kind of run (TReportForm, TReportFormLabel) derives from it and says how
// to place the window, start the run, make its next piece, finish it and cancel it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace rv::gui {

class StatusWindow : public QDialog {
    Q_OBJECT
public:
    bool cancelled() const { return cancelled_; }  // by the user or by a failure
    bool completed() const { return completed_; }
    bool running() const { return running_; }

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    explicit StatusWindow(QWidget* parent);

    // The run's own steps.  startRun, nextPiece and finishRun throw std::exception with a
    // Windows-1252 message when the run fails.
    virtual void placeWindow() = 0;  // on the first show, before the run starts
    virtual void startRun() = 0;
    virtual bool nextPiece() = 0;  // makes one piece; true while more are to come
    virtual void finishRun() = 0;
    virtual void cancelRun() = 0;

    void showEvent(QShowEvent* event) override;
    void reject() override;  // Escape or the close box: cancels a run, else closes

private:
    void FormActivate();
    void step();
    void BitBtn1Click();
    void ended(bool cancelled);
    void fail(const QString& message);

    bool started_ = false, running_ = false, cancelled_ = false, completed_ = false;
};

}  // namespace rv::gui
