#pragma once
// The Tip of the Day window: one of the 24 tips (core/help/Tips.h), a random one first,
// "&Next Tip" for the following one, and "&Show Tips at Startup", which closing the window
// stores in the settings' "Show Tips".  The main window shows it once at its first activation
// when "Show Tips" is on, and from Help > Review "Tips of the Day".

#include <QDialog>

#include <functional>

#include "core/app/Settings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace rv::gui {

class MainHost;

class TTipOfDay : public QDialog {
    Q_OBJECT
public:
    // `placement` places the window (the main window's PlaceDialog); `settings` holds "Show Tips".
    TTipOfDay(rv::app::Settings& settings, std::function<void(QWidget*)> placement, QWidget* parent = nullptr);

    void NextTipButtonClick();
    void CloseButtonClick() { close(); }
    // The number of the tip shown (1..24).
    int tip() const { return tip_; }
    // Shows tip `number` (tests choose the first tip this way).
    void showTip(int number);

    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* TipComment = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* NextTipButton = nullptr;
    QCheckBox* ShowTips = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormClose();

    rv::app::Settings& settings_;
    std::function<void(QWidget*)> placement_;
    bool placed_ = false;
    bool stored_ = false;
    int tip_ = 1;
};

// Help > Review "Tips of the Day" (and the first activation of the main window).
void DoTipOfDay(MainHost& main);

}  // namespace rv::gui
