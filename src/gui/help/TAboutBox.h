#pragma once
// The About box: the program's picture, name and version, and "&Ok".  Help > About.

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace rv::gui {

class MainHost;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(std::function<void(QWidget*)> placement, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void(QWidget*)> placement_;
    bool placed_ = false;
};

// Help > About: the About box, shown modally.
void DoAbout(MainHost& main);
// Gives the main window Help > Review "Tips of the Day" and Help > About.  The main window
// shows the tips once by itself at its first activation when "Show Tips" is on.
void installTipsAndAbout(MainHost& main);

}  // namespace rv::gui
