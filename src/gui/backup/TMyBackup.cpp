/*
 * Builds the Backup dialog with fixed positions: four radio buttons choose what is copied, and a
 * place box with a folder list chooses where. Picking a place, opening a list entry or browsing
 * all go through setFolder, which makes that folder the destination folder_ and lists its
 * subfolders. Start hands the host, a WindowFeedback, the choice and folder_ to
 * rv::backup::backup; after any run that did not stop, Cancel becomes Close. Placement and colours
 * are applied on the first showing only.
 */
#include "gui/backup/TMyBackup.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <system_error>
#include <vector>

#include "core/app/Paths.h"
#include "core/backup/Places.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/help/Help.h"
#include "gui/help/HelpKeywords.h"

namespace rv::gui {

namespace fs = std::filesystem;

namespace {

// openEntry tells this entry from a subfolder by its text; subfolders never start with a dot, so
// none can be named like it.
const QString kParentEntry = QStringLiteral("..");

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(16, top, 370, 22);
    return r;
}

// With auto-default off, a focused button does not take Enter for itself; only StartButton is the
// default.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, width, 30);
    b->setAutoDefault(false);
    return b;
}

// The folders a folder holds, by name without regard to letter case; hidden ones left out.
std::vector<std::string> subfolders(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms keep an unreadable folder from raising: the list then stops at the
    // first error, or stays empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code e;
        // An entry whose type cannot be read is left out.
        if (!name.empty() && name[0] != '.' && it->is_directory(e)) out.push_back(name);
    }
    // Compared through QString without regard to case, so "apps" comes before "Music".
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return QString::fromLocal8Bit(a).compare(QString::fromLocal8Bit(b), Qt::CaseInsensitive) < 0;
    });
    return out;
}

// Enter in the folder list opens the chosen folder instead of starting the backup.
class FolderList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void(QListWidgetItem*)> onOpen;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Enter is taken here only with a current item and a handler; otherwise the list handles
        // the key as usual.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && onOpen) {
            onOpen(currentItem());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

}  // namespace

TMyBackup::TMyBackup(rv::backup::Host& host, const rv::app::Settings& settings, QWidget* parent)
    : QDialog(parent), host_(host), settings_(settings) {
    setObjectName(QStringLiteral("TMyBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    // The size is fixed because every control is placed at set coordinates.
    setFixedSize(420, 356);

    WhatGroup = new QGroupBox(QStringLiteral("What To Back Up"), this);
    WhatGroup->setObjectName(QStringLiteral("WhatGroup"));
    WhatGroup->setGeometry(8, 8, 404, 122);
    BackDBF = radio(WhatGroup, "BackDBF", QStringLiteral("Current &Database (*.DBF)"), 22);
    BackLST = radio(WhatGroup, "BackLST", QStringLiteral("Data &Lists of Current Database (*.0xx)"), 46);
    BackINI = radio(WhatGroup, "BackINI", QStringLiteral("Config &File of Current Database (*.INI)"), 70);
    BackURP = radio(WhatGroup, "BackURP", QStringLiteral("Global &Report Definitions (*.URP)"), 94);
    BackDBF->setChecked(true);

    WhereGroup = new QGroupBox(QStringLiteral("Where To Back Up To"), this);
    WhereGroup->setObjectName(QStringLiteral("WhereGroup"));
    WhereGroup->setGeometry(8, 136, 404, 170);
    DriveBox = new QComboBox(WhereGroup);
    DriveBox->setObjectName(QStringLiteral("DriveBox"));
    DriveBox->setGeometry(16, 24, 276, 26);
    BrowseButton = button(WhereGroup, "BrowseButton", QStringLiteral("&Browse..."), 300, 22, 88);
    FolderLabel = new QLabel(WhereGroup);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
    FolderLabel->setGeometry(16, 56, 372, 18);
    // Kept as a FolderList so that its onOpen can be set below; DirBox sees it only as a
    // QListWidget.
    auto* list = new FolderList(WhereGroup);
    DirBox = list;
    DirBox->setObjectName(QStringLiteral("DirBox"));
    DirBox->setGeometry(16, 78, 372, 82);

    StartButton = button(this, "StartButton", QStringLiteral("&Start Back Up"), 8, 316, 132);
    StartButton->setDefault(true);
    CancelButton = button(this, "CancelButton", QStringLiteral("&Cancel"), 148, 316, 124);
    HelpButton = button(this, "HelpButton", QStringLiteral("&Help"), 280, 316, 132);

    // The places: the home folder first, then the mounted removable media.
    addPlace(QStringLiteral("Home folder  ") + QDir::homePath(), fs::path(pathFromQ(QDir::homePath())));
    // Index 0 is always the home folder; the opening search below relies on this.
    for (const fs::path& medium : rv::backup::removableMedia())
        addPlace(QStringLiteral("Medium  ") + pathToQ(medium.string()), medium);

    connect(DriveBox, qOverload<int>(&QComboBox::activated), this, &TMyBackup::DriveBoxChange);
    connect(BrowseButton, &QPushButton::clicked, this, &TMyBackup::BrowseButtonClick);
    connect(DirBox, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { openEntry(item); });
    // FolderList handles Enter without passing it on, so Enter opens an entry once instead of also
    // firing itemActivated.
    list->onOpen = [this](QListWidgetItem* item) { openEntry(item); };
    connect(StartButton, &QPushButton::clicked, this, &TMyBackup::StartButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TMyBackup::CancelButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TMyBackup::HelpButtonClick);

    // On opening: the place that holds the program folder (the home folder unless the
    // program folder lies on a medium).
    int start = 0;
    const std::string program = host_.programFolder().string();
    // Starts at 1 so the home folder stays the fallback. A medium is chosen when the program
    // folder's path begins with the medium's path; for example, "/media/usb/rv" picks
    // "/media/usb". A later match replaces an earlier one.
    for (int i = 1; i < DriveBox->count(); ++i) {
        const std::string medium = pathFromQ(DriveBox->itemData(i).toString());
        if (program.compare(0, medium.size(), medium) == 0) start = i;
    }
    DriveBox->setCurrentIndex(start);
    // setCurrentIndex does not emit activated, so the list is filled by calling the slot directly.
    DriveBoxChange(start);
}

// The folder is kept as the item's data; DriveBoxChange reads it back from there.
void TMyBackup::addPlace(const QString& caption, const fs::path& folder) {
    DriveBox->addItem(caption, pathToQ(folder.string()));
}

void TMyBackup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag keeps placement and colours from being applied again if the dialog is shown once
    // more.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TMyBackup::FormShow() {
    if (place_) place_(this);
    SetColors();
}

void TMyBackup::SetColors() { paintBackupWindow(this, settings_, {WhatGroup, WhereGroup}, {BackDBF, BackLST, BackINI, BackURP}); }

// The buttons share one group and are exclusive; Database is answered when none of the other three
// is checked.
rv::backup::Choice TMyBackup::choice() const {
    if (BackLST->isChecked()) return rv::backup::Choice::Lists;
    if (BackINI->isChecked()) return rv::backup::Choice::Configuration;
    if (BackURP->isChecked()) return rv::backup::Choice::Reports;
    return rv::backup::Choice::Database;
}

void TMyBackup::DriveBoxChange(int index) {
    // An index of -1 means there is no current item, so there is nothing to show.
    if (index < 0) return;
    setFolder(fs::path(pathFromQ(DriveBox->itemData(index).toString())));
}

void TMyBackup::setFolder(const fs::path& folder) {
    std::error_code ec;
    // weakly_canonical resolves ".." and links; for example, "/home/a/.." becomes "/home". On an
    // error, the path is kept as given.
    fs::path full = fs::weakly_canonical(folder, ec);
    folder_ = ec ? folder : full;
    // A long path loses its middle rather than its end (the folder's own name).
    const QString text = pathToQ(folder_.string());
    FolderLabel->setText(FolderLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, FolderLabel->width()));
    FolderLabel->setToolTip(text);
    DirBox->clear();
    // The root has no relative path, so no ".." entry is offered there.
    if (folder_.has_relative_path()) DirBox->addItem(kParentEntry);
    for (const std::string& name : subfolders(folder_)) DirBox->addItem(pathToQ(name));
    // The first row is selected so that Enter works at once.
    if (DirBox->count() > 0) DirBox->setCurrentRow(0);
}

void TMyBackup::openEntry(QListWidgetItem* item) {
    if (!item) return;
    if (item->text() == kParentEntry)
        setFolder(folder_.parent_path());
    else
        setFolder(folder_ / pathFromQ(item->text()));
}

void TMyBackup::BrowseButtonClick() {
    auto chosen = prompt().chooseDirectory(this, QStringLiteral("Where To Back Up To"), pathToQ(folder_.string()));
    if (!chosen) return;
    const fs::path folder(pathFromQ(*chosen));
    // The picked folder is added as a new place at the end of the box and selected, so it can be
    // chosen again later.
    addPlace(QStringLiteral("Folder  ") + *chosen, folder);
    DriveBox->setCurrentIndex(DriveBox->count() - 1);
    setFolder(folder);
}

void TMyBackup::StartButtonClick() {
    WindowFeedback feedback(this);
    // runShowingErrors shows any engine error the run raises and answers Stopped in that case.
    const auto outcome = runShowingErrors(this, [&] { return rv::backup::backup(host_, feedback, choice(), folder_); });
    // After a stopped run the window stays unchanged for another try. Otherwise Cancel turns into
    // Close, and the dialog stays open for a further backup.
    if (outcome == rv::backup::Outcome::Stopped) return;
    CancelButton->setText(QStringLiteral("&Close"));
    CancelButton->setFocus();
}

void TMyBackup::CancelButtonClick() { reject(); }

void TMyBackup::HelpButtonClick() {
    showHelp(this, helpkey::kBackupAndRestore);
}

}  // namespace rv::gui
