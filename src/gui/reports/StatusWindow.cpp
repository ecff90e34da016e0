/*
 * Runs the derived window's steps through the event loop. The first show places the window and
 * posts FormActivate, which starts the run and posts step. Each step makes one piece and reposts
 * itself until nextPiece returns false, then finishes the run. Because each piece runs in its own
 * zero-delay timer callback, Cancel clicks are handled between pieces, and clearing running_ stops
 * the step already posted. An exception from any step cancels the run and reports its message.
 */
#include "gui/reports/StatusWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

#include "gui/common/Prompt.h"
#include "gui/common/Text.h"

namespace rv::gui {

StatusWindow::StatusWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Report Status Screen"));
    setModal(true);
    resize(300, 160);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Printing Status"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumHeight(70);
    layout->addWidget(Label1);
    BitBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &StatusWindow::BitBtn1Click);
}

void StatusWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later show events must not start a second run.
    if (started_) return;
    started_ = true;
    placeWindow();
    // Posted rather than called, so the show finishes before the run begins.
    QTimer::singleShot(0, this, &StatusWindow::FormActivate);
}

void StatusWindow::FormActivate() {
    running_ = true;
    try {
        startRun();
    } catch (const std::exception& e) {
        fail(toQ(e.what()));
        return;
    }
    QTimer::singleShot(0, this, &StatusWindow::step);
}

void StatusWindow::step() {
    // A cancel between pieces clears running_, so the step posted before it does nothing.
    if (!running_) return;
    try {
        if (nextPiece()) {
            QTimer::singleShot(0, this, &StatusWindow::step);
            return;
        }
        finishRun();
    } catch (const std::exception& e) {
        fail(toQ(e.what()));
        return;
    }
    ended(false);
}

void StatusWindow::fail(const QString& message) {
    // The run is cancelled before the window is marked ended, so the derived window can drop its
    // partial output.
    cancelRun();
    ended(true);
    prompt().beep(Sound::Error);
    prompt().error(this, message);
}

void StatusWindow::ended(bool cancelled) {
    running_ = false;
    cancelled_ = cancelled;
    completed_ = !cancelled;
    BitBtn1->setText(QStringLiteral("OK"));
    Label1->setText(cancelled ? QStringLiteral("\nReport Canceled!") : QStringLiteral("\nReport Completed!"));
}

void StatusWindow::BitBtn1Click() {
    if (running_) {
        cancelRun();
        ended(true);
        return;
    }
    // Closing with OK when nothing completed counts as cancelled.
    if (!completed_) cancelled_ = true;
    accept();
}

void StatusWindow::reject() {
    // Escape or the close box during a run only cancels it; the window stays open showing "Report
    // Canceled!" until closed again.
    if (running_) {
        BitBtn1Click();
        return;
    }
    if (!completed_) cancelled_ = true;
    QDialog::reject();
}

}  // namespace rv::gui
