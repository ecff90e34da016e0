// The Backup and Restore windows driven from the main window with keys and mouse clicks:
// the folder chooser, the four kinds, the messages through the scripted prompt, "&Cancel"
// turning into "&Close", a restored database becoming current, and the layout at every
// screen size.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "core/backup/BackupRestore.h"
#include "core/db/SortOrder.h"
#include "core/db/Table.h"
#include "gui/app/TMain.h"
#include "gui/backup/BackupCommands.h"
#include "gui/backup/TMyBackup.h"
#include "gui/backup/TMyRestore.h"
#include "gui/common/Placement.h"

using rv::gui::MainOptions;
using rv::gui::TMain;
using rv::gui::TMyBackup;
using rv::gui::TMyRestore;
using rvtest::Sandbox;
namespace fs = std::filesystem;

namespace {

MainOptions options(QStringList arguments = {}) {
    MainOptions o;
    o.screenSize = QSize(1024, 768);
    o.arguments = std::move(arguments);
    return o;
}

// Two overloads: one for paths, and one for the Latin-1 message constants from rv::backup, so
// either kind can be compared with the prompt's captured texts.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
QString q(const char* text) { return QString::fromLatin1(text); }

// Sends a real left-button press and release at the widget's centre with no modifiers. Buttons,
// radio buttons and the folder list therefore react through their mouse handling rather than
// through a direct slot call.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The list row showing a folder name.
QListWidgetItem* row(QListWidget* list, const QString& text) {
    // Only an exact match counts. If several rows match, the first is taken, and null means the
    // folder is not listed.
    auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

// Every child lies inside its parent and every caption fits its control.
void checkNothingClipped(QWidget* window) {
    // findChildren walks every descendant, not only direct children, so controls nested in group
    // boxes are checked against their own group box.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Controls hidden relative to the window are skipped. Skipping them means a control that
        // only shows in some states cannot fail the layout check.
        if (!w->isVisibleTo(window) || !w->parentWidget()) continue;
        // Geometry is in the parent's coordinates, so containment is tested against the parent's
        // own rect. Only these five kinds are tested for it.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w)) {
            QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        // The caption check allows a fixed frame per kind: 12 pixels for a push button, 24 for a
        // radio button's indicator, 16 for a group box. For example, a 100-pixel radio button
        // leaves 76 pixels for its caption.
        QString text;
        int room = w->width();
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            // The ampersand only marks the mnemonic and is not drawn, so it is removed before
            // measuring.
            text = b->text().remove(QLatin1Char('&'));
            room -= 12;
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            text = r->text().remove(QLatin1Char('&'));
            room -= 24;  // the indicator
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            text = g->title();
            room -= 16;
        }
        // Widgets of any other kind leave text empty, so only their containment, if any, is
        // checked.
        if (!text.isEmpty())
            QVERIFY2(w->fontMetrics().horizontalAdvance(text) <= room,
                     qPrintable(w->objectName() + QStringLiteral(": ") + text));
    }
}

}  // namespace

// Each private slot is one QTest case. Each builds its own Sandbox, so no case sees another's
// tables, INI files or queued prompt answers.
class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void backupByKeysAndClicks() {
        Sandbox sb;
        // MASTER.DBF in the program folder is the database the window opens when no configuration
        // names another one.
        rvtest::videoTable(sb.program() / "MASTER.DBF", {"Alien", "Brazil", "Casablanca"});
        const fs::path medium = sb.root() / "medium";
        // Only weekly exists when the dialog opens. The callback adds monthly and then opens
        // weekly from the folder list.
        fs::create_directories(medium / "weekly");
        TMain w(options());
        // This connects the Backup and Restore menu items. The cases that construct the dialogs
        // directly over mainBackupHost do without it.
        rv::gui::installBackupCommands(w);
        // Title criteria "n" keep Alien and Casablanca and drop Brazil. The count of 2 is checked
        // again after the backup to show that the same search came back.
        QVERIFY(w.search().start(rvtest::titleCriteria("n")));  // Alien and Casablanca
        w.DisplayCount();
        QCOMPARE(w.CountLabel->text(), QStringLiteral("2"));
        QVERIFY(w.MenuBackup->isEnabled());

        // This stays false if no Backup dialog ever became modal, because whenModal then stops
        // retrying without running the callback, and the check after trigger fails.
        bool checked = false;
        // The handler is queued before the menu item fires, because trigger() does not return
        // until the dialog's exec() ends.
        rvtest::whenModal<TMyBackup>([&](TMyBackup& d) {
            // The dialog must be the active window so that the key clicks below reach its focused
            // controls.
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QCOMPARE(d.windowTitle(), QStringLiteral("Backup"));
            QVERIFY(d.BackDBF->isChecked());
            QCOMPARE(d.StartButton->text(), QStringLiteral("&Start Back Up"));
            QCOMPARE(d.CancelButton->text(), QStringLiteral("&Cancel"));
            QCOMPARE(d.HelpButton->text(), QStringLiteral("&Help"));
            QCOMPARE(d.DriveBox->itemData(0).toString(), QDir::homePath());
            // Any folder through the folder dialog, then into a subfolder of it with Enter.
            fs::create_directories(medium / "monthly");
            // The folder dialog opened by Browse takes its answer from this queue, so no real
            // dialog appears.
            sb.prompt().directories = {q(medium)};
            click(d.BrowseButton);
            QCOMPARE(d.FolderLabel->text(), q(medium));
            d.DirBox->setFocus();
            // Return on a list row must open that folder rather than fire the default button. The
            // visibility check confirms the dialog did not close.
            d.DirBox->setCurrentItem(row(d.DirBox, QStringLiteral("weekly")));
            QTest::keyClick(d.DirBox, Qt::Key_Return);
            QCOMPARE(d.FolderLabel->text(), q(medium / "weekly"));
            QVERIFY2(d.isVisible(), "Enter in the folder list opens the folder");
            // Back up with Enter: the default button.
            click(d.BackDBF);
            QTest::keyClick(d.BackDBF, Qt::Key_Return);
            // Exactly one message, the done notice titled Notice, is expected from a successful
            // run.
            QCOMPARE(sb.prompt().texts(), QStringList{q(rv::backup::kBackupDone)});
            QCOMPARE(sb.prompt().messages().front().title, QStringLiteral("Notice"));
            // After a completed backup the Cancel button reads Close and takes the focus.
            QCOMPARE(d.CancelButton->text(), QStringLiteral("&Close"));
            QVERIFY(d.CancelButton->hasFocus());
            if (qEnvironmentVariableIsSet("REELVANE_SCREENSHOTS"))
                d.grab().save(qEnvironmentVariable("REELVANE_SCREENSHOTS") + QStringLiteral("/TMyBackup-done.png"));
            // A second backup before closing: the data lists.
            sb.prompt().clear();
            // Clearing the prompt first makes the second check count only this run's messages.
            click(d.BackLST);
            QVERIFY(d.BackLST->isChecked());
            click(d.StartButton);
            QCOMPARE(sb.prompt().texts(), QStringList{q(rv::backup::kBackupDone)});
            // Close ends exec(), which lets the trigger() call below return.
            click(d.CancelButton);
            checked = true;
        });
        w.MenuBackup->trigger();
        QVERIFY(checked);
        // The database file is copied into weekly. The index file is expected not to be there.
        QVERIFY(fs::exists(medium / "weekly" / "MASTER.DBF"));
        QVERIFY(!fs::exists(medium / "weekly" / "MASTER.MDX"));
        // The table is open again, shared, with the search resumed.
        QVERIFY(w.table().isOpen());
        // After the run, the window's table is open again in shared mode, with the search still on
        // and showing the same count.
        QVERIFY(!w.table().exclusive());
        QVERIFY(w.searchInForce());
        QVERIFY(w.SearchOnLabel->isVisibleTo(&w));
        QCOMPARE(w.CountLabel->text(), QStringLiteral("2"));
    }

    void backupMessagesOverTheWindow() {
        Sandbox sb;
        const auto master = rvtest::videoTable(sb.program() / "MASTER.DBF", {"Alien"});
        TMain w(options());
        // The dialog is built directly over the main window's backup host instead of through the
        // menu. Each click therefore runs a start in place, and the prompt can be read right after
        // it.
        auto host = rv::gui::mainBackupHost(w);
        TMyBackup d(*host, w.settings(), &w);
        // Into the program folder, where the database lives: identical.
        d.setFolder(sb.program());
        click(d.StartButton);
        QCOMPARE(sb.prompt().texts(), QStringList{q(rv::backup::kBackupIdentical)});
        QCOMPARE(sb.prompt().messages().front().title, QStringLiteral("Error"));
        // A run that stops on an error keeps the Cancel caption, unlike a completed run.
        QCOMPARE(d.CancelButton->text(), QStringLiteral("&Cancel"));  // a stopped run keeps Cancel
        // Another program holds the database.
        sb.prompt().clear();
        // With root as the target, a copy would be a new file. The held database must still stop
        // the run and leave no MASTER.DBF in root.
        d.setFolder(sb.root());
        {
            // The holder keeps the table open from a second process only inside this block. The
            // report-definition step below therefore runs with the database free.
            rvtest::Holder other(master);
            QVERIFY(other.holding());
            click(d.StartButton);
        }
        QCOMPARE(sb.prompt().texts(), QStringList{q(rv::backup::backupInUseMessage().c_str())});
        QVERIFY(w.table().isOpen());
        QCOMPARE(d.CancelButton->text(), QStringLiteral("&Cancel"));
        QVERIFY(!fs::exists(sb.root() / "MASTER.DBF"));
        // Report definitions that are not there (the start writes them; someone removed them).
        fs::remove(sb.program() / "RVLVID.URP");
        // The report definitions were removed before the click. The URP backup must then end with
        // the failure message.
        sb.prompt().clear();
        click(d.BackURP);
        click(d.StartButton);
        QCOMPARE(sb.prompt().texts(), QStringList{q(rv::backup::kBackupFailed)});
    }

    void restoreADatabaseThatBecomesCurrent() {
        Sandbox sb;
        rvtest::videoTable(sb.program() / "MASTER.DBF", {"Alien"});
        const fs::path medium = sb.root() / "medium";
        fs::create_directories(medium);
        // The medium table is in no order, and restoring it puts it in the program folder. Its
        // sorted titles then show that the window's sort order was applied to it.
        rvtest::videoTable(medium / "FILMS.DBF", {"Zulu", "Metropolis", "Brazil", "Alien"});
        TMain w(options());
        rv::gui::installBackupCommands(w);
        // Level 1 is the Title field. buildSortString makes this level take effect before the
        // restore.
        w.settings().sortLevels = {1, 0, 0, 0};
        w.session().buildSortString();
        // A search is running before the restore so the test can show that a database restore ends
        // it.
        QVERIFY(w.search().start(rvtest::titleCriteria("Alien")));
        // The database in use before the restore is expected to move to the first recent-database
        // slot afterwards.
        const std::string master = w.currentDatabase();

        rvtest::whenModal<TMyRestore>([&](TMyRestore& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Restore"));
            QVERIFY(d.RestoreDBF->isChecked());
            QCOMPARE(d.StartButton->text(), QStringLiteral("&Start Restore"));
            sb.prompt().files = {q(medium / "FILMS.DBF")};
            // Return on the focused radio button fires the default Start button. Start asks for
            // the file through the prompt queue filled just above.
            QTest::keyClick(d.RestoreDBF, Qt::Key_Return);
            QCOMPARE(sb.prompt().log.front().file.title, QStringLiteral("Restore Database File"));
            QCOMPARE(sb.prompt().texts(), QStringList{q(rv::backup::kRestoreDone)});
            QCOMPARE(d.CancelButton->text(), QStringLiteral("&Close"));
            click(d.CancelButton);
        });
        w.MenuRestore->trigger();
        // The caption shows the restored database's base name without its extension.
        QCOMPARE(w.windowTitle(), QStringLiteral("Reelvane Videos 97 (FILMS)"));
        QCOMPARE(w.currentDatabase(), (sb.program() / "FILMS.DBF").string());
        QCOMPARE(w.settings().recentDatabases[0], master);
        QVERIFY(!w.searchInForce());  // a database restore ends the search
        QVERIFY(w.table().isOpen());
        // The restored table uses the sort tag, and its records follow the Title level set above.
        QCOMPARE(w.table().indexName(), std::string(rv::db::kSortTagName));
        QCOMPARE(rvtest::titles(w.table()), (std::vector<std::string>{"Alien", "Brazil", "Metropolis", "Zulu"}));
        QCOMPARE(w.CountLabel->text(), QStringLiteral("4"));
        // The database left behind wrote its settings; the restored one is where the next
        // start finds it.
        QVERIFY(fs::exists(sb.program() / "MASTER.INI"));
        // Closing the window writes Last Database into RVLVID.INI. The next start opens FILMS from
        // there.
        w.close();
        QVERIFY(rvtest::readText(sb.programIni()).find("Last Database=" + (sb.program() / "FILMS.DBF").string()) !=
                std::string::npos);
    }

    void restoreDialogsAndListMessages() {
        Sandbox sb;
        // The current database lives in data, apart from the program folder. The test can then
        // tell where restored lists land.
        fs::create_directories(sb.root() / "data");
        rvtest::videoTable(sb.root() / "data" / "MINE.DBF", {"A"});
        sb.writeProgramIni({{"Last Database", (sb.root() / "data" / "MINE.DBF").string()}});
        const fs::path medium = sb.root() / "medium";
        fs::create_directories(medium);
        // The list files are found by the current database's base name, MINE, beside the picked
        // x.dbf. Of the numbers written here, the warning below names only MINE.016.
        rvtest::videoTable(medium / "x.dbf");
        for (const char* ext : {".001", ".002", ".003", ".004", ".005", ".006", ".007", ".008", ".009", ".010", ".011",
                                ".012", ".013", ".015"})
            std::ofstream(medium / (std::string("MINE") + ext)) << "Entry\r\n";
        TMain w(options());
        auto host = rv::gui::mainBackupHost(w);
        TMyRestore d(*host, w.settings(), &w);

        // Each choice's open dialog; cancelling it ends the command.
        struct Case {
            // Each case holds a radio button with its file request's expected title, a part of its
            // filter, its default suffix and, for URP only, the proposed file name.
            QRadioButton* radio;
            QString title, filterPart, suffix, proposed;
        };
        const Case cases[] = {
            {d.RestoreDBF, QStringLiteral("Restore Database File"), QStringLiteral("*.DBF *.dbf"), QStringLiteral("DBF"), {}},
            {d.RestoreLST, QStringLiteral("Restore Data List Files"), QStringLiteral("*.DBF *.dbf"), QStringLiteral("DBF"), {}},
            {d.RestoreINI, QStringLiteral("Restore Configuration File"), QStringLiteral("*.DBF *.dbf"), QStringLiteral("DBF"), {}},
            {d.RestoreURP, QStringLiteral("Restore URP File"), QStringLiteral("*.URP *.urp"), QStringLiteral("URP"),
             QStringLiteral("RVLVID.URP")},
        };
        for (const auto& c : cases) {
            sb.prompt().clear();
            // A nullopt answer stands for cancelling the file dialog. The start must then end with
            // the caption still reading Cancel.
            sb.prompt().files = {std::nullopt};
            click(c.radio);
            click(d.StartButton);
            // Each start logs exactly one file request and no message box.
            QCOMPARE(sb.prompt().log.size(), size_t(1));
            const auto& request = sb.prompt().log.front().file;
            QCOMPARE(request.title, c.title);
            QVERIFY2(request.filter.contains(c.filterPart), qPrintable(request.filter));
            QCOMPARE(request.defaultSuffix, c.suffix);
            QVERIFY(request.mustExist);
            if (!c.proposed.isEmpty()) QVERIFY(request.directory.endsWith(c.proposed));
            QCOMPARE(d.CancelButton->text(), QStringLiteral("&Cancel"));
        }

        // Lists from a folder that lacks MINE.016: one warning, then the notice, and the
        // lists land beside the current database.
        sb.prompt().clear();
        // Picking x.dbf points the list restore at the medium folder.
        sb.prompt().files = {q(medium / "x.dbf")};
        click(d.RestoreLST);
        click(d.StartButton);
        // Each missing list gets a Warning first, and the partial-restore notice comes last.
        QCOMPARE(sb.prompt().texts(), (QStringList{q(rv::backup::missingFileMessage("MINE.016").c_str()),
                                                   q(rv::backup::kListsPartlyRestored)}));
        QCOMPARE(sb.prompt().messages().front().title, QStringLiteral("Warning"));
        // The lists are copied next to the current database in data, not into the program folder.
        QVERIFY(fs::exists(sb.root() / "data" / "MINE.015"));
        QVERIFY(!fs::exists(sb.program() / "MINE.015"));
        QCOMPARE(d.CancelButton->text(), QStringLiteral("&Close"));
    }

    void restoringTheCurrentConfigurationAppliesItAtOnce() {
        Sandbox sb;
        rvtest::videoTable(sb.program() / "MASTER.DBF", {"A"});
        const fs::path medium = sb.root() / "medium";
        fs::create_directories(medium);
        // The two files differ only in the main background colour. This shows which one the window
        // ends up reading.
        std::ofstream(medium / "MASTER.INI") << "[Main Window Color]\r\nMain Background=255\r\n";
        std::ofstream(medium / "OTHER.INI") << "[Main Window Color]\r\nMain Background=65280\r\n";
        TMain w(options());
        auto host = rv::gui::mainBackupHost(w);
        TMyRestore d(*host, w.settings(), &w);
        click(d.RestoreINI);
        // Another database's file is only copied.
        sb.prompt().files = {q(medium / "OTHER.DBF")};
        // Picking OTHER.DBF restores OTHER.INI into the program folder. The window's colours keep
        // their light grey because that file belongs to another database.
        click(d.StartButton);
        QCOMPARE(sb.prompt().texts(), QStringList{q(rv::backup::kConfigurationRestored)});
        QVERIFY(fs::exists(sb.program() / "OTHER.INI"));
        QCOMPARE(w.settings().colors[rv::app::MainWindowColors][rv::app::MainBackground], rv::app::kLightGrey);
        // The current database's file is read again and its colours shown.
        sb.prompt().clear();
        // Picking the current database's name restores MASTER.INI and reads it at once. The stored
        // 255 shows as a red window background.
        sb.prompt().files = {q(medium / "MASTER.DBF")};
        click(d.StartButton);
        QCOMPARE(sb.prompt().texts(), QStringList{q(rv::backup::kConfigurationRestored)});
        QCOMPARE(w.settings().colors[rv::app::MainWindowColors][rv::app::MainBackground], 255);
        QCOMPARE(w.Client->palette().color(QPalette::Window), QColor(255, 0, 0));
    }

    void browseOnlyModeDisablesBoth() {
        Sandbox sb;
        // The "/browse" argument puts the window in browse mode. Both menu items stay disabled
        // even after the backup commands are installed.
        TMain w(options({QStringLiteral("/browse")}));
        rv::gui::installBackupCommands(w);
        QVERIFY(w.browseMode());
        QVERIFY(!w.MenuBackup->isEnabled());
        QVERIFY(!w.MenuRestore->isEnabled());
    }

    void layoutAtEveryScreenSize() {
        Sandbox sb;
        TMain w(options());
        auto host = rv::gui::mainBackupHost(w);
        // When set, REELVANE_SCREENSHOTS names a folder for saved images. Unset or empty, nothing
        // is saved.
        const QByteArray shots = qgetenv("REELVANE_SCREENSHOTS");
        // New dialogs are built for each factor, and each is placed for a 1280 x 1024 screen at
        // that factor before the clipping check.
        for (double factor : {1.0, 1.25, 1.6, 2.0}) {
            TMyBackup b(*host, w.settings(), &w);
            TMyRestore r(*host, w.settings(), &w);
            for (QDialog* d : {static_cast<QDialog*>(&b), static_cast<QDialog*>(&r)}) {
                rv::gui::placeDialog(d, w.settings(), factor, QSize(1280, 1024));
                d->show();
                // Waiting for exposure lets the layout settle before geometry and caption widths
                // are compared.
                QVERIFY(QTest::qWaitForWindowExposed(d));
                checkNothingClipped(d);
                if (!shots.isEmpty())
                    d->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + d->objectName() +
                                   QStringLiteral("-%1.png").arg(factor));
                // Each dialog is hidden before the next one is shown.
                d->hide();
            }
        }
    }
};

// QTEST_MAIN supplies the QApplication and main(). The .moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(BackupTest)
#include "test_backup.moc"
