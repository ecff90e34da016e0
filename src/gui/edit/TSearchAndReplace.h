#pragma once
// The Search and Replace window: a field, the value to find, the value to put in its place
// and whether each change is asked first.  "&Start Search" runs the core's search and replace
// (core/edit/SearchReplace.h) on the session's table and draws the three counters as they
// change; the window closes after the completion message and stays open after any other.

#include <QDialog>

#include "core/edit/SearchReplace.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rv::gui {

class MainHost;

class TSearchAndReplace : public QDialog {
    Q_OBJECT
public:
    explicit TSearchAndReplace(MainHost& main, QWidget* parent = nullptr);

    void FieldBoxChange(int index);
    void StartButtonClick();
    void CancelButtonClick() { reject(); }

    // The chosen field (1..40, 0 for none) and the counters of the last run.
    int field() const { return field_; }
    const rv::edit::ReplaceCounters& counters() const { return counters_; }
    // A counter as the window draws it: a whole number with thousands separators.
    QString counterText(int value) const;

    QLabel* FieldLabel = nullptr;
    QComboBox* FieldBox = nullptr;
    QLabel* SearchLabel = nullptr;
    QLineEdit* SearchText = nullptr;
    QLabel* ReplaceLabel = nullptr;
    QLineEdit* ReplaceText = nullptr;
    QCheckBox* ConfirmBox = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QFrame* CounterFrame = nullptr;
    QLabel* ProcessedLabel = nullptr;
    QLabel* FoundLabel = nullptr;
    QLabel* ChangedLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Feedback;
    friend class Feedback;
    void FormShow();
    void SetColors();
    // Draws the counters now, or when `force` is false at most every few milliseconds, so a
    // long run spends its time on the records.
    void drawCounters(bool force);
    QString boxText(const QLineEdit* box) const;

    MainHost& main_;
    bool placed_ = false;
    int field_ = 0;
    rv::edit::ReplaceCounters counters_;
    qint64 lastDrawn_ = -1;
};

}  // namespace rv::gui

namespace rv::gui {
// Tools > Search and Replace: the window, shown modally.
void DoSearchAndReplace(MainHost& main);
// Gives the main window its Search and Replace command (disabled in browse-only mode).
void installSearchAndReplace(MainHost& main);
}  // namespace rv::gui
