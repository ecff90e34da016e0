/*
 * Shows the Restore dialog. Four radio buttons choose what kind of backed-up file to restore.
 * Start Restore asks for that file in an open dialog built by openRequest, then passes the choice,
 * the file and a WindowFeedback on this window to rv::backup::restore. The folder of the last
 * picked file becomes the starting folder of the next open dialog. Placement and colouring run
 * only on the first show, so a placement function given through setPlacement must be set before
 * the dialog first appears.
 */
#include "gui/backup/TMyRestore.h"

#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "gui/common/Text.h"
#include "gui/help/Help.h"
#include "gui/help/HelpKeywords.h"

namespace rv::gui {

namespace fs = std::filesystem;

namespace {

// Places a radio button at a fixed left edge inside the group box. The callers step top by 24
// pixels (22, 46, 70, 94), so the four rows fit inside the 122-pixel-high group.
QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(16, top, 340, 22);
    return r;
}

// Every button sits on one row at y 140, just below the group box that ends at 130. Auto-default
// is off, so only the button given setDefault (Start Restore) reacts to Enter.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int width) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 140, width, 30);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The first open dialog starts in the user's home folder; later ones start where the last chosen
// file was.
TMyRestore::TMyRestore(rv::backup::Host& host, const rv::app::Settings& settings, QWidget* parent)
    : QDialog(parent), host_(host), settings_(settings), lastFolder_(pathFromQ(QDir::homePath())) {
    setObjectName(QStringLiteral("TMyRestore"));
    setWindowTitle(QStringLiteral("Restore"));
    setFixedSize(388, 180);

    WhatGroup = new QGroupBox(QStringLiteral("What To Restore"), this);
    WhatGroup->setObjectName(QStringLiteral("WhatGroup"));
    WhatGroup->setGeometry(8, 8, 372, 122);
    RestoreDBF = radio(WhatGroup, "RestoreDBF", QStringLiteral("&Database File (*.DBF)"), 22);
    RestoreLST = radio(WhatGroup, "RestoreLST", QStringLiteral("Data &Lists of a Database (*.0xx)"), 46);
    RestoreINI = radio(WhatGroup, "RestoreINI", QStringLiteral("Config &File of a Database (*.INI)"), 70);
    RestoreURP = radio(WhatGroup, "RestoreURP", QStringLiteral("Global &Report Definitions (*.URP)"), 94);
    // Database is checked from the start, so one button is always set; choice() also falls back to
    // Database when none of the other three is checked.
    RestoreDBF->setChecked(true);

    StartButton = button(this, "StartButton", QStringLiteral("&Start Restore"), 8, 124);
    StartButton->setDefault(true);
    CancelButton = button(this, "CancelButton", QStringLiteral("&Cancel"), 140, 116);
    HelpButton = button(this, "HelpButton", QStringLiteral("&Help"), 264, 116);

    connect(StartButton, &QPushButton::clicked, this, &TMyRestore::StartButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TMyRestore::CancelButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TMyRestore::HelpButtonClick);
}

void TMyRestore::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again, and the flag limits placement and
    // colouring to the first one.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TMyRestore::FormShow() {
    // Without a placement function the dialog keeps the position Qt gives it.
    if (place_) place_(this);
    SetColors();
}

void TMyRestore::SetColors() {
    paintBackupWindow(this, settings_, {WhatGroup}, {RestoreDBF, RestoreLST, RestoreINI, RestoreURP});
}

rv::backup::Choice TMyRestore::choice() const {
    if (RestoreLST->isChecked()) return rv::backup::Choice::Lists;
    if (RestoreINI->isChecked()) return rv::backup::Choice::Configuration;
    if (RestoreURP->isChecked()) return rv::backup::Choice::Reports;
    return rv::backup::Choice::Database;
}

// Database, Lists and Configuration all open an existing file in the given folder with the DBF
// filter and suffix. Only Reports changes the title, filter and suffix, and it proposes a file
// named kReportsFileName inside that folder.
FileRequest TMyRestore::openRequest(rv::backup::Choice choice, const fs::path& folder) {
    FileRequest r;
    r.mode = FileRequest::Mode::Open;
    r.mustExist = true;
    r.filter = vclFilter(QStringLiteral("DBase Files (*.DBF)|*.DBF"));
    r.defaultSuffix = QStringLiteral("DBF");
    r.directory = pathToQ(folder.string());
    switch (choice) {
        case rv::backup::Choice::Database: r.title = QStringLiteral("Restore Database File"); break;
        case rv::backup::Choice::Lists: r.title = QStringLiteral("Restore Data List Files"); break;
        case rv::backup::Choice::Configuration: r.title = QStringLiteral("Restore Configuration File"); break;
        case rv::backup::Choice::Reports:
            r.title = QStringLiteral("Restore URP File");
            r.filter = vclFilter(QStringLiteral("Reports Files (*.URP)|*.URP"));
            r.defaultSuffix = QStringLiteral("URP");
            r.directory = pathToQ((folder / rv::backup::kReportsFileName).string());
            break;
    }
    return r;
}

void TMyRestore::StartButtonClick() {
    const auto kind = choice();
    // When the user cancels the open dialog, picked is empty and nothing happens, not even a
    // change of the starting folder.
    const auto picked = prompt().chooseFile(this, openRequest(kind, lastFolder_));
    if (!picked) return;
    const fs::path file(pathFromQ(*picked));
    lastFolder_ = file.parent_path();
    // The feedback object lives only for this one run.
    WindowFeedback feedback(this);
    const auto outcome = runShowingErrors(this, [&] { return rv::backup::restore(host_, feedback, kind, file); });
    // A Stopped run leaves the buttons as they were. Any other outcome turns Cancel into Close and
    // gives it focus, and the dialog stays open for another restore.
    if (outcome == rv::backup::Outcome::Stopped) return;
    CancelButton->setText(QStringLiteral("&Close"));
    CancelButton->setFocus();
}

void TMyRestore::CancelButtonClick() { reject(); }

void TMyRestore::HelpButtonClick() {
    showHelp(this, helpkey::kBackupAndRestore);
}

}  // namespace rv::gui
