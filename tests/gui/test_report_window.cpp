// The Reports window from the main window, the preview, the printing dialogs, the report
// designer and the record printout, driven by clicks and keys with the prompt scripted; what a
// run wrote is read back from its text file, PDF file or page store.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QPrinterInfo>
#include <QtTest>

#include <regex>

#include "GuiTestSupport.h"
#include "core/reports/ReportStore.h"
#include "gui/app/TMain.h"
#include "gui/browse/Viewer.h"
#include "gui/browse/ViewerGrid.h"
#include "gui/edit/RecordPrintout.h"
#include "gui/edit/TMyEdit.h"
#include "gui/labels/TLabelOptions.h"
#include "gui/labels/TReportFormLabel.h"
#include "gui/reports/ReportCommands.h"
#include "gui/reports/TMyPreview.h"
#include "gui/reports/TMyReport.h"
#include "gui/reports/TPrintSelect.h"
#include "gui/reports/TReportForm.h"
#include "gui/reports/TUserReport.h"

using rv::gui::TMain;
using rv::gui::TMyReport;
using rvtest::Sandbox;
namespace rr = rv::reports;

namespace {

struct Program {
    // Builds the same five-title table in the sandbox, makes it the last database, and creates the
    // main window with the editor, viewer and Reports installed. The viewer's grid is kept so
    // tests can count the rows it shows.
    Program() {
        db = rvtest::videoTable(sb.root() / "FILMS.DBF", {"Star Wars", "Vertigo", "Lone Star", "Alien", "Stargate"});
        sb.writeProgramIni({{"Last Database", db.string()}, {"Button Bar", "2"}});
        rv::gui::MainOptions options;
        options.screenSize = QSize(1024, 768);
        main = std::make_unique<TMain>(options);
        rv::gui::installRecordEditor(*main);
        grid = rv::gui::installViewer(*main);
        rv::gui::installReports(*main);
        main->show();
    }
    // Reads the report definitions file that belongs to the sandbox program, so tests check what
    // the designer wrote to disk.
    rr::ReportStore store() { return rr::ReportStore(rr::reportFile(sb.program())); }
    std::string file(const char* name) { return (sb.root() / name).string(); }

    Sandbox sb;
    std::filesystem::path db;
    std::unique_ptr<TMain> main;
    rv::gui::ViewerGrid* grid = nullptr;
};

// Makes a dialog the active window, so focus and leaving an edit work as for a user.
void activate(QWidget& w) {
    // activateWindow alone only asks for activation; the wait makes sure the dialog is active
    // before keys and clicks are sent. A failed wait returns from this function only.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Opens the Reports window through `open` (a menu item, button or speed button) and runs `act`
// on it; the window is closed with Exit afterwards.
bool withReports(const std::function<void()>& open, const std::function<void(TMyReport&)>& act) {
    // The handler is registered before open runs because the Reports window is modal and open does
    // not return until it closes. act runs inside it, and Exit is clicked only when act left the
    // window visible. ran tells whether the window appeared at all.
    bool ran = false;
    rvtest::whenModal<TMyReport>([&](TMyReport& r) {
        ran = true;
        activate(r);
        act(r);
        if (r.isVisible()) QTest::mouseClick(r.ExitButton, Qt::LeftButton);
    });
    open();
    return ran;
}

// The status window of the next run: waits for the run to end and presses OK.
void finishRun(const std::function<void(rv::gui::TReportForm&)>& whileOpen = {}) {
    // Must be called before the click that starts a run, since it registers for the next modal
    // dialog. whileOpen is copied into the handler because the handler runs after this function
    // has returned. It waits up to 20 seconds for the run to end either way, then closes the
    // status window with BitBtn1.
    rvtest::whenModal<QDialog>([whileOpen](QDialog& d) {
        // The next modal dialog has to be the status window; anything else fails here.
        auto* f = qobject_cast<rv::gui::TReportForm*>(&d);
        QVERIFY(f);
        if (whileOpen) whileOpen(*f);
        QTRY_VERIFY_WITH_TIMEOUT(f->completed() || f->cancelled(), 20000);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
}

int pdfPages(const std::filesystem::path& file) {
    // Counts page objects in the raw file text. "[^s]" keeps "/Pages" tree nodes out, so a
    // two-page file yields 2. Only objects written as plain text are seen.
    const std::string pdf = rvtest::readText(file);
    const std::regex page("/Type\\s*/Page[^s]");
    return int(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

int row(QListWidget* list, const QString& text) {
    // Returns the first row whose text equals the given text, or -1 when none does.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) return i;
    return -1;
}

}  // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithoutASearchOnEntireDatabase() {
        Program p;
        // Settings chosen before the window opens decide its start. The stored what-to-print value
        // 2 checks Entire Database, sort levels 1 and 11 read "Title, Year", and report 2 is
        // selected. The search option is off because no search is in force.
        p.main->settings().whatToPrint = 2;
        p.main->settings().sortLevels = {1, 11, 0, 0};
        p.main->settings().lastReport = 2;
        const bool ran = withReports([&] { p.main->MenuReports->trigger(); }, [&](TMyReport& r) {
            QCOMPARE(r.windowTitle(), QStringLiteral("Reports"));
            QVERIFY(r.ExportEntire->isChecked());
            QVERIFY(!r.ExportSearch->isEnabled());
            QCOMPARE(r.SortOrderLabel->text(), QStringLiteral("Title, Year"));
            QCOMPARE(r.ReportBox->count(), 6);
            QCOMPARE(r.ReportBox->currentRow(), 2);
            QVERIFY(r.ReportBox->isVisible());
            // Outside label mode the report list shows and the media grid is hidden.
            QVERIFY(!r.MediaList->isVisible());
            QCOMPARE(r.FileButton->text(), QStringLiteral("Print To &File"));
            QVERIFY(r.ViewButton->isDefault());
            // The row chosen here is written back as the last report when the window closes.
            r.ReportBox->setCurrentRow(4);
        });
        QVERIFY(ran);
        QCOMPARE(p.main->settings().lastReport, 4);  // FormClose
        // Print (Ctrl+P), the lettered button and the speed button open the same window.
        QVERIFY(withReports([&] { p.main->MenuPrint->trigger(); }, [](TMyReport&) {}));
        QVERIFY(withReports([&] { QTest::mouseClick(p.main->ReportButton, Qt::LeftButton); }, [](TMyReport&) {}));
        p.main->MenuSpeed->trigger();
        QVERIFY(withReports([&] { QTest::mouseClick(p.main->ReportSpeed, Qt::LeftButton); }, [](TMyReport&) {}));
    }

    void withASearchTheRunCoversTheSearchOrTheEntireDatabase() {
        // With a search in force the window offers it. A run over the search writes only matches,
        // and a run over the entire database lifts the search for the run and puts it back
        // afterwards.
        Program p;
        TMain& w = *p.main;
        p.main->settings().sortLevels = {1, 0, 0, 0};
        QVERIFY(w.search().start(rvtest::titleCriteria("star")));
        QCOMPARE(p.grid->model()->rowCount(), 3);
        const auto searchFile = p.file("search.txt"), entireFile = p.file("entire.txt");
        const bool ran = withReports([&] { w.MenuReports->trigger(); }, [&](TMyReport& r) {
            QVERIFY(r.ExportSearch->isEnabled());
            QVERIFY(r.ExportSearch->isChecked());  // "What To Print" said Entire Database
            r.ReportBox->setCurrentRow(0);
            // The scripted file name answers the save dialog that the file button opens. finishRun
            // is set up before the click because the run's status window is modal.
            p.sb.prompt().files.push_back(QString::fromStdString(searchFile));
            finishRun();
            QTest::mouseClick(r.FileButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().log.front().file.title, QStringLiteral("Save Report As a Text File"));

            // The entire database while the search is in force: all records, the search back after.
            QTest::mouseClick(r.ExportEntire, Qt::LeftButton);
            p.sb.prompt().files.push_back(QString::fromStdString(entireFile));
            bool searchDuringRun = true;
            // Records whether the search was in force while the status window was up. It was not,
            // and it is in force again afterwards.
            finishRun([&](rv::gui::TReportForm&) { searchDuringRun = w.searchInForce(); });
            QTest::mouseClick(r.FileButton, Qt::LeftButton);
            QVERIFY(!searchDuringRun);
            QVERIFY(w.searchInForce());
        });
        QVERIFY(ran);
        // "Lone Star" is in the search run and "Vertigo" is not; the entire run holds all five
        // titles.
        const std::string search = rvtest::readText(searchFile), entire = rvtest::readText(entireFile);
        QVERIFY(search.find("Lone Star") != std::string::npos);
        QVERIFY(search.find("Vertigo") == std::string::npos);
        for (const char* t : {"Star Wars", "Vertigo", "Lone Star", "Alien", "Stargate"})
            QVERIFY2(entire.find(t) != std::string::npos, t);
        QVERIFY(w.searchInForce());
        QVERIFY(w.SearchOnLabel->isVisibleTo(&w));
        QCOMPARE(p.grid->model()->rowCount(), 3);
        // The last choice, Entire Database, is stored as 1.
        QCOMPARE(w.settings().whatToPrint, 1);
    }

    void runMessagesAndTheModifyCheck() {
        Program p;
        const bool ran = withReports([&] { p.main->MenuReports->trigger(); }, [&](TMyReport& r) {
            // With no report selected, View and Modify each show the same Error message; View also
            // puts the focus on the list.
            r.ReportBox->setCurrentRow(-1);
            QTest::mouseClick(r.ViewButton, Qt::LeftButton);
            QCOMPARE(r.focusWidget(), r.ReportBox);
            r.ReportBox->setCurrentRow(-1);  // the list took its first entry with the focus
            QTest::mouseClick(r.ModifyButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().texts(), QStringList({QStringLiteral("No Report has been selected.  Please choose one."),
                                                         QStringLiteral("No Report has been selected.  Please choose one.")}));
            QCOMPARE(p.sb.prompt().messages()[0].title, QStringLiteral("Error"));
            // A definitions file that vanished behind the window's back.
            r.ReportBox->setCurrentRow(0);
            // The definitions file is removed while the window is open and a report is selected.
            // Print then shows only the not-located message, since the log was cleared first.
            std::filesystem::remove(rr::reportFile(p.sb.program()));
            p.sb.prompt().clear();
            QTest::mouseClick(r.PrintButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().texts(), QStringList(QStringLiteral("Report format could not be located.")));
        });
        QVERIFY(ran);
    }

    void labelModeAdaptsTheGridAndChecksBeforeARun() {
        Program p;
        auto& s = p.main->settings();
        // Label mode swaps the report list for a media grid and renames the file button to
        // Options. The label kind and stock decide how many grid rows show, and checks run before
        // any label run.
        s.labelSize = 1;
        s.labelMediaNumbers = {};
        int defineCalls = 0, optionsCalls = 0;
        // Hooks replace the label windows so the test can count calls and supply a media number;
        // they are reset after the window closes.
        rv::gui::labelHooks().define = [&](QWidget*) { ++defineCalls; };
        rv::gui::labelHooks().options = [&](QWidget*) { ++optionsCalls; };
        // Every media choice returns the same number, "M-042".
        rv::gui::labelHooks().chooseMedia = [](QWidget*, const QString&) { return std::optional<QString>(QStringLiteral("M-042")); };
        const bool ran = withReports([&] { p.main->MenuReports->trigger(); }, [&](TMyReport& r) {
            QTest::mouseClick(r.FaceLabels, Qt::LeftButton);
            QVERIFY(r.MediaList->isVisible());
            QVERIFY(!r.ReportBox->isVisible());
            QCOMPARE(r.FileButton->text(), QStringLiteral("Options"));
            QCOMPARE(r.ProLabel->text(), QStringLiteral("Prof. Labels W3116"));
            auto visibleRows = [&] {
                int n = 0;
                // Counts the rows the grid does not hide, out of the eight it has.
                for (int i = 0; i < 8; ++i) n += r.MediaList->isRowHidden(i) ? 0 : 1;
                return n;
            };
            // Face labels show 5 rows and spine labels show 8. Clicking the stock label switches
            // stock, giving 7 rows with row 6 marked unused. Avery L7654 shows 8 again and stores
            // label size 2 and what-to-print 4.
            QCOMPARE(visibleRows(), 5);
            QTest::mouseClick(r.SpineLabels, Qt::LeftButton);
            QCOMPARE(visibleRows(), 8);
            QCOMPARE(r.MediaList->item(7, 1)->text(), QStringLiteral("*NOT USED*"));
            QCOMPARE(r.ProLabel->text(), QStringLiteral("Prof. Labels W534"));
            QTest::mouseClick(r.ProLabel, Qt::LeftButton);
            QCOMPARE(visibleRows(), 7);
            QCOMPARE(r.MediaList->item(6, 1)->text(), QStringLiteral("*NOT USED*"));
            QTest::mouseClick(r.AveryL7654, Qt::LeftButton);
            QCOMPARE(visibleRows(), 8);
            QCOMPARE(r.MediaList->item(6, 1)->text(), QString());
            QCOMPARE(s.labelSize, 2);
            QCOMPARE(s.whatToPrint, 4);

            // Options first: with every label item off that is the message.
            s.labelShowsTitle = s.labelShowsRating = s.labelShowsMediaNumber = s.labelShowsStartCounter = false;
            s.labelShowsStopCounter = s.labelShowsYear = s.labelShowsPlayTime = s.labelShowsCategory = false;
            QTest::mouseClick(r.ViewButton, Qt::LeftButton);
            s.labelShowsTitle = true;
            QTest::mouseClick(r.PrintButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().texts(),
                     QStringList({QStringLiteral("No items are selected for print.  Please select printing criteria via the \"Options\" button."),
                                  QStringLiteral("No media numbers have been entered.  Please enter/choose some media numbers.")}));
            // In label mode the file button calls the options hook and Define calls the define
            // hook, once each.
            QTest::mouseClick(r.FileButton, Qt::LeftButton);
            QTest::mouseClick(r.DefineButton, Qt::LeftButton);
            QCOMPARE(optionsCalls, 1);
            QCOMPARE(defineCalls, 1);

            // A number typed into a cell, one chosen by double click.
            r.MediaList->setFocus();
            r.MediaList->setCurrentCell(0, 0);
            // F2 opens the cell editor and Return commits the text; processEvents lets the commit
            // finish before the next click.
            QTest::keyClick(r.MediaList, Qt::Key_F2);
            QWidget* editor = r.MediaList->indexWidget(r.MediaList->currentIndex());
            QVERIFY(editor);
            QTest::keyClicks(editor, QStringLiteral("A-001"));
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            const QRect cell = r.MediaList->visualItemRect(r.MediaList->item(2, 1));
            // A click selects the cell, and a double click calls the chooseMedia hook, whose
            // "M-042" fills it.
            QTest::mouseClick(r.MediaList->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(r.MediaList->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(r.MediaList->item(2, 1)->text(), QStringLiteral("M-042"));
        });
        QVERIFY(ran);
        rv::gui::labelHooks() = {};
        // Grid cell (row 0, column 0) is stored at [0][0] and cell (row 2, column 1) at [1][2], so
        // the stored numbers are indexed by column, then row.
        QCOMPARE(s.labelMediaNumbers[0][0], std::string("A-001"));
        QCOMPARE(s.labelMediaNumbers[1][2], std::string("M-042"));
    }

    void labelRunThroughTheHooksLiftsTheSearchAndPreviews() {
        Program p;
        TMain& w = *p.main;
        auto& s = w.settings();
        // The stored value 3 opens the window on face labels with the focus on the media grid.
        s.whatToPrint = 3;
        s.labelSize = 1;
        s.labelMediaNumbers = {};
        s.labelMediaNumbers[0][0] = "A-001";
        QVERIFY(w.search().start(rvtest::titleCriteria("star")));
        rv::gui::LabelRun seen;
        bool searchDuringRun = true;
        // The run hook stands in for the label printing. It records what it was given and whether
        // the search was in force, draws one page through the engine and finishes it; its result
        // is false.
        rv::gui::labelHooks().run = [&](QWidget*, const rv::gui::LabelRun& run) {
            seen = run;
            searchDuringRun = w.searchInForce();
            run.engine->beginPage();
            run.engine->drawText(1, 1, "Label");
            run.engine->endPage();
            run.engine->finish();
            return false;
        };
        bool previewed = false;
        const bool ran = withReports([&] { w.MenuReports->trigger(); }, [&](TMyReport& r) {
            QVERIFY(r.FaceLabels->isChecked());
            QCOMPARE(r.focusWidget(), r.MediaList);
            rvtest::whenModal<rv::gui::TMyPreview>([&](rv::gui::TMyPreview& v) {
                previewed = true;
                // There is one page, so Next and Print Range are off while Print Page stays on.
                QCOMPARE(v.windowTitle(), QStringLiteral("Label Printing"));
                QCOMPARE(v.pageCount(), 1);
                QVERIFY(!v.MenuPrintRange->isEnabled());
                QVERIFY(!v.MenuNext->isEnabled());
                QVERIFY(v.MenuPrintPage->isEnabled());
            });
            QTest::mouseClick(r.ViewButton, Qt::LeftButton);
        });
        // Reset before the checks below, since the hooks capture locals of this test.
        rv::gui::labelHooks() = {};
        QVERIFY(ran);
        QVERIFY(previewed);
        QCOMPARE(seen.kindCode, 1);
        QCOMPARE(seen.mode, 2);
        // The media numbers entered before the run reach the hook unchanged.
        QCOMPARE(seen.mediaNumbers[0][0], std::string("A-001"));
        QVERIFY(!searchDuringRun);  // label runs scan the whole database
        QVERIFY(w.searchInForce());
    }

    void labelViewThroughTheLabelWindows() {
        Program p;
        TMain& w = *p.main;
        auto& s = w.settings();
        // No hooks are set here, so Options opens the label options window, and View runs through
        // the label status window into the preview.
        s.whatToPrint = 4;
        s.labelSize = 1;
        s.labelMediaNumbers = {};
        bool optionsOpened = false, previewed = false;
        const bool ran = withReports([&] { w.MenuPrint->trigger(); }, [&](TMyReport& r) {
            QVERIFY(r.SpineLabels->isChecked());
            rvtest::whenModal<rv::gui::TLabelOptions>([&](rv::gui::TLabelOptions&) { optionsOpened = true; });
            QTest::mouseClick(r.FileButton, Qt::LeftButton);  // "Options"
            // Set directly on the item, so no cell editor is involved.
            r.MediaList->item(0, 0)->setText(QStringLiteral("A-001"));
            rvtest::whenModal<QDialog>([](QDialog& d) {
                auto* f = qobject_cast<rv::gui::TReportFormLabel*>(&d);
                QVERIFY(f);
                QTRY_VERIFY_WITH_TIMEOUT(f->completed() || f->cancelled(), 20000);
                QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
            });
            rvtest::whenModal<rv::gui::TMyPreview>([&](rv::gui::TMyPreview& v) {
                previewed = true;
                QCOMPARE(v.windowTitle(), QStringLiteral("Label Printing"));
                QCOMPARE(v.pageCount(), 1);
            });
            QTest::mouseClick(r.ViewButton, Qt::LeftButton);
        });
        QVERIFY(ran);
        QVERIFY(optionsOpened);
        QVERIFY(previewed);
    }

    void printWithoutAPrinterWritesAPdfAndPrinterSetupStoresTheChoice() {
        // Skipped when a printer exists, because Print would send the report to it instead of
        // asking for a PDF file.
        if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed: Print would use it");
        Program p;
        const auto pdf = p.sb.root() / "printed.pdf";
        const bool ran = withReports([&] { p.main->MenuPrint->trigger(); }, [&](TMyReport& r) {
            r.ReportBox->setCurrentRow(0);
            // Without a printer, Print asks for a file name; this scripted name answers it, and
            // the run writes one page there.
            p.sb.prompt().files.push_back(QString::fromStdString(pdf.string()));
            finishRun();
            QTest::mouseClick(r.PrintButton, Qt::LeftButton);
            bool selected = false;
            rvtest::whenModal<rv::gui::TPrintSelect>([&](rv::gui::TPrintSelect& select) {
                selected = true;
                QVERIFY(select.DefaultPrinter->isChecked());
                // On its circle: a radio button stretched across the dialog takes clicks on its
                // circle and text only.
                QTest::mouseClick(select.OtherPrinter, Qt::LeftButton, {}, QPoint(8, select.OtherPrinter->height() / 2));
                QVERIFY(select.OtherPrinter->isChecked());
                QTest::mouseClick(select.OkButton, Qt::LeftButton);
                QVERIFY(!select.isVisible());
            });
            // Printer setup opens the selection window. With no printer listed, choosing Other and
            // OK stores defaultPrinter false and index -1.
            r.MenuSetup->trigger();
            QVERIFY(selected);
        });
        QVERIFY(ran);
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(!p.main->settings().defaultPrinter);
        QCOMPARE(p.main->settings().printerIndex, -1);  // no printer in the list to select
    }

    void printerSelection() {
        Sandbox sb;
        rv::app::Settings s;
        s.defaultPrinter = false;
        s.printerIndex = 5;
        // The selection window takes its printer list as an argument, so it runs without any
        // printer installed. The stored index 5 is past the two names, so Other is checked with
        // nothing selected, and OK stores -1.
        rv::gui::TPrintSelect select(s, 1.0, nullptr, QStringList{QStringLiteral("Office"), QStringLiteral("Lab")});
        QCOMPARE(select.windowTitle(), QStringLiteral("Printer Selection"));
        QVERIFY(select.OtherPrinter->isChecked());
        QCOMPARE(select.PrinterList->currentIndex(), -1);  // the stored index is past the list
        QTest::mouseClick(select.OkButton, Qt::LeftButton);
        QCOMPARE(s.printerIndex, -1);
        QVERIFY(!s.defaultPrinter);

        s.printerIndex = 1;
        rv::gui::TPrintSelect again(s, 1.0, nullptr, QStringList{QStringLiteral("Office"), QStringLiteral("Lab")});
        QCOMPARE(again.PrinterList->currentText(), QStringLiteral("Lab"));
        // Default is checked in the window, but Cancel keeps the stored false.
        QTest::mouseClick(again.DefaultPrinter, Qt::LeftButton, {}, QPoint(8, again.DefaultPrinter->height() / 2));
        QVERIFY(again.DefaultPrinter->isChecked());
        QTest::mouseClick(again.CancelButton, Qt::LeftButton);
        QVERIFY(!s.defaultPrinter);  // Cancel changes nothing
    }

    void printRangeChecks() {
        Sandbox sb;
        rv::app::Settings s;
        // A range window for 7 pages starts at 1 to 7. A start of 0 is refused; then start 4 with
        // end 3 is refused on the end page. Each refusal leaves the window open, and end 6 is then
        // accepted as 4 to 6.
        rv::gui::TPrintRange range(7, s, 1.0);
        QCOMPARE(range.windowTitle(), QStringLiteral("Page Printing"));
        QCOMPARE(range.StartPage->text(), QStringLiteral("1"));
        QCOMPARE(range.EndPage->text(), QStringLiteral("7"));
        range.show();
        activate(range);
        range.StartPage->selectAll();
        QTest::keyClicks(range.StartPage, QStringLiteral("0"));
        QTest::mouseClick(range.PrintButton, Qt::LeftButton);
        QVERIFY(range.isVisible());
        range.StartPage->selectAll();
        QTest::keyClicks(range.StartPage, QStringLiteral("4"));
        range.EndPage->selectAll();
        QTest::keyClicks(range.EndPage, QStringLiteral("3"));
        QTest::mouseClick(range.PrintButton, Qt::LeftButton);
        QVERIFY(range.isVisible());
        QCOMPARE(sb.prompt().texts(), QStringList({QStringLiteral("Invalid Starting Page specified. Please correct."),
                                                   QStringLiteral("Invalid Ending Page specified.  Please correct.")}));
        // The focus goes to the field named in the last message.
        QCOMPARE(range.focusWidget(), range.EndPage);
        range.EndPage->selectAll();
        QTest::keyClicks(range.EndPage, QStringLiteral("6"));
        QTest::mouseClick(range.PrintButton, Qt::LeftButton);
        QCOMPARE(range.result(), int(QDialog::Accepted));
        QCOMPARE(range.range().first, 4);
        QCOMPARE(range.range().last, 6);
    }

    void viewShowsThePreviewThatZoomsPrintsAndSaves() {
        // A printed range goes to the printer when one is installed, else to a PDF file.
        const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
        Program p;
        rv::db::Table& t = p.main->table();
        // 120 added records make the Large Report run to at least three pages, enough for the
        // paging checks below.
        for (int i = 0; i < 120; ++i) {
            t.append();
            t.setString("Title", "Film " + std::to_string(1000 + i));
            t.post();
        }
        auto& s = p.main->settings();
        // The stored preview geometry sets the window's size, 700 by 500. Moving the window and
        // pressing Done writes the new geometry back.
        s.reportLeft = 10;
        s.reportTop = 20;
        s.reportWidth = 700;
        s.reportHeight = 500;
        const auto pdf = p.sb.root() / "preview.pdf", range = p.sb.root() / "range.pdf";
        bool previewed = false;
        int previewPages = 0;
        const bool ran = withReports([&] { p.main->MenuReports->trigger(); }, [&](TMyReport& r) {
            r.ReportBox->setCurrentRow(4);  // Large Report
            finishRun();
            rvtest::whenModal<rv::gui::TMyPreview>([&](rv::gui::TMyPreview& v) {
                previewed = true;
                QCOMPARE(v.windowTitle(), QStringLiteral("Large Report"));
                QCOMPARE(v.geometry().size(), QSize(700, 500));
                QCOMPARE(v.ZoomEdit->text(), QStringLiteral("100.0"));
                QCOMPARE(v.PageLabel->text(), QStringLiteral("Page 1 of %1").arg(v.pageCount()));
                // Zoom In adds 10 to 100. A typed 5 is raised to the 10 minimum, and the one-third
                // zoom shows 33.3.
                QTest::mouseClick(v.ZoomInButton, Qt::LeftButton);
                QCOMPARE(v.zoom(), 110.0);
                v.ZoomEdit->selectAll();
                QTest::keyClicks(v.ZoomEdit, QStringLiteral("5"));
                QTest::keyClick(v.ZoomEdit, Qt::Key_Return);
                QCOMPARE(v.zoom(), 10.0);  // clamped
                QCOMPARE(v.ZoomEdit->text(), QStringLiteral("10.0"));
                v.MenuZoomOut13->trigger();
                QCOMPARE(v.ZoomEdit->text(), QStringLiteral("33.3"));
                QTest::mouseClick(v.PageWidthButton, Qt::LeftButton);
                const double width = v.zoom();
                // Whole Page zooms below Page Width and fits the page in the viewport within one
                // pixel.
                QTest::mouseClick(v.WholePageButton, Qt::LeftButton);
                QVERIFY(v.zoom() < width);
                QVERIFY(v.Scroller->widget()->width() <= v.Scroller->viewport()->width() + 1);
                QVERIFY(v.Scroller->widget()->height() <= v.Scroller->viewport()->height() + 1);
                const int pages = previewPages = v.pageCount();
                QVERIFY(pages >= 3);
                QTest::mouseClick(v.NextButton, Qt::LeftButton);
                QCOMPARE(v.PageLabel->text(), QStringLiteral("Page 2 of %1").arg(pages));
                v.PageEdit->selectAll();
                // A page number past the end goes to the last page, and Next there stays on it.
                QTest::keyClicks(v.PageEdit, QString::number(pages + 5));
                QTest::keyClick(v.PageEdit, Qt::Key_Return);
                QCOMPARE(v.page(), pages);  // past the end: the last page
                QTest::mouseClick(v.NextButton, Qt::LeftButton);
                QCOMPARE(v.page(), pages);
                v.MenuFirst->trigger();
                QCOMPARE(v.PageEdit->text(), QStringLiteral("1"));
                v.MenuLast->trigger();
                v.MenuPrevious->trigger();
                QCOMPARE(v.page(), pages - 1);
                v.MenuUseColor->trigger();
                QVERIFY(!v.useColor());
                QVERIFY(!v.MenuUseColor->isChecked());

                // File names are queued in the order the dialogs ask: first for Save PDF, then,
                // when no printer exists, for the range print of pages 2 to 3.
                p.sb.prompt().files.push_back(QString::fromStdString(pdf.string()));
                v.MenuSavePdf->trigger();
                // Without a printer installed, printing asks for a PDF file.
                if (noPrinter) p.sb.prompt().files.push_back(QString::fromStdString(range.string()));
                rvtest::whenModal<rv::gui::TPrintRange>([](rv::gui::TPrintRange& pr) {
                    pr.StartPage->setText(QStringLiteral("2"));
                    pr.EndPage->setText(QStringLiteral("3"));
                    QTest::mouseClick(pr.PrintButton, Qt::LeftButton);
                });
                v.MenuPrintRange->trigger();
                v.setGeometry(30, 40, 600, 450);
                QTest::mouseClick(v.DoneButton, Qt::LeftButton);
            });
            QTest::mouseClick(r.ViewButton, Qt::LeftButton);
        });
        QVERIFY(ran);
        QVERIFY(previewed);
        // The saved PDF holds every preview page, and the range file holds two pages.
        QCOMPARE(pdfPages(pdf), previewPages);
        if (noPrinter) QCOMPARE(pdfPages(range), 2);
        QCOMPARE(s.reportLeft, 30);
        QCOMPARE(s.reportTop, 40);
        QCOMPARE(s.reportWidth, 600);
    }

    void designerNewReportAndWidthChanges() {
        // A new report starts with 90 characters and a 0.50 top margin, and its padded name is
        // trimmed. Width changes set the body font, and the margin and line-count checks keep the
        // designer open until the values are valid.
        Program p;
        const bool ran = withReports([&] { p.main->MenuReports->trigger(); }, [&](TMyReport& r) {
            rvtest::whenModal<rv::gui::TUserReport>([&](rv::gui::TUserReport& d) {
                activate(d);
                QCOMPARE(d.windowTitle(), QStringLiteral("Report Definition"));
                QVERIFY(!d.DeleteButton->isEnabled());
                QVERIFY(d.Chars90->isChecked());
                QCOMPARE(d.TopMargin->text(), QStringLiteral("0.50"));
                QTest::keyClicks(d.ReportName, QStringLiteral("  Shelf List  "));
                // 90 -> 120: no question, the 8-point notice.
                QTest::mouseClick(d.Chars120, Qt::LeftButton);
                QCOMPARE(p.sb.prompt().texts().last(),
                         QStringLiteral("The Report Body font size has been set to a 8 Point default size as."));
                QCOMPARE(d.RepBodyDataFont->text(), QStringLiteral("Courier New 8pt"));
                QTest::mouseClick(d.Chars150, Qt::LeftButton);
                QCOMPARE(d.RepBodyDataFont->text(), QStringLiteral("Courier New 6pt"));
                // 150 -> 90 answered No: 150 stays, the lines are as they were.
                p.sb.prompt().answers.push_back(rv::gui::Answer::No);
                // Narrowing asks a Yes/No question with No as the default; No keeps 150.
                QTest::mouseClick(d.Chars90, Qt::LeftButton);
                QVERIFY(d.Chars150->isChecked());
                QCOMPARE(p.sb.prompt().messages().back().buttons, rv::gui::Buttons::YesNo);
                QCOMPARE(p.sb.prompt().messages().back().defaultAnswer, rv::gui::Answer::No);
                // The number of lines check and the mended margin check.
                d.NumLines->selectAll();
                // Thirteen lines is past the 0 to 12 range, so Update is refused with the focus
                // back on the count.
                QTest::keyClicks(d.NumLines, QStringLiteral("13"));
                QTest::mouseClick(d.UpdateButton, Qt::LeftButton);
                QCOMPARE(p.sb.prompt().texts().last(), QStringLiteral("Number of lines must be in range of 0 to 12.  Please correct."));
                QCOMPARE(d.focusWidget(), d.NumLines);
                d.NumLines->selectAll();
                QTest::keyClicks(d.NumLines, QStringLiteral("2"));
                // With two lines the column header option is turned off.
                QTest::keyClick(d.NumLines, Qt::Key_Return);
                QVERIFY(!d.ColumnHeaders->isEnabled());
                d.LeftMargin->selectAll();
                QTest::keyClicks(d.LeftMargin, QStringLiteral("abc"));
                QTest::mouseClick(d.UpdateButton, Qt::LeftButton);
                QCOMPARE(p.sb.prompt().texts().last(), QStringLiteral("The Left margin is not a number of inches.  Please correct."));
                QVERIFY(d.isVisible());
                d.LeftMargin->selectAll();
                QTest::keyClicks(d.LeftMargin, QStringLiteral("0.75"));
                QTest::mouseClick(d.UpdateButton, Qt::LeftButton);
                QVERIFY(!d.isVisible());
            });
            // The new report is added as row 6, the seventh entry, and selected.
            QTest::mouseClick(r.NewButton, Qt::LeftButton);
            QCOMPARE(r.ReportBox->count(), 7);
            QCOMPARE(r.ReportBox->currentRow(), 6);
            QCOMPARE(r.ReportBox->currentItem()->text(), QStringLiteral("Shelf List"));
        });
        QVERIFY(ran);
        // Entry 6 in the store keeps the trimmed name, 150 characters, 2 lines, the 0.75 margin
        // and body font size 6.
        const auto def = p.store().read(6);
        QVERIFY(def);
        QCOMPARE(def->name, std::string("Shelf List"));
        QCOMPARE(def->charsPerLine, 150);
        QCOMPARE(def->lineCount, 2);
        QCOMPARE(def->leftMargin, 0.75);
        QCOMPARE(def->fonts[rr::BodyFont].size, 6);
    }

    void designerRenameYesNoAndDelete() {
        Program p;
        const auto before = p.store().readAll();
        // Renames the report at a position in the designer and answers the Update question. After
        // a rename, Delete is off because the name no longer matches the one the designer opened
        // with.
        auto modifyAs = [&](TMyReport& r, int position, const QString& name, rv::gui::Answer answer) {
            r.ReportBox->setCurrentRow(position);
            rvtest::whenModal<rv::gui::TUserReport>([&](rv::gui::TUserReport& d) {
                activate(d);
                QVERIFY(d.DeleteButton->isEnabled());
                d.ReportName->selectAll();
                QTest::keyClicks(d.ReportName, name);
                QTest::keyClick(d.ReportName, Qt::Key_Return);
                QVERIFY(!d.DeleteButton->isEnabled());  // the name differs from the opening name
                p.sb.prompt().answers.push_back(answer);
                QTest::mouseClick(d.UpdateButton, Qt::LeftButton);
            });
            QTest::mouseClick(r.ModifyButton, Qt::LeftButton);
        };
        const bool ran = withReports([&] { p.main->MenuReports->trigger(); }, [&](TMyReport& r) {
            // Yes adds the renamed report as a new entry at row 6 and leaves the old one. No
            // renames in place, and Cancel writes nothing.
            modifyAs(r, 1, QStringLiteral("Ratings Copy"), rv::gui::Answer::Yes);
            QCOMPARE(r.ReportBox->count(), 7);
            QCOMPARE(r.ReportBox->currentRow(), 6);
            QCOMPARE(p.sb.prompt().messages().back().title, QStringLiteral("Warning"));
            QCOMPARE(p.sb.prompt().messages().back().buttons, rv::gui::Buttons::YesNoCancel);
            modifyAs(r, 2, QStringLiteral("Stars Renamed"), rv::gui::Answer::No);
            QCOMPARE(r.ReportBox->count(), 7);
            QCOMPARE(r.ReportBox->item(2)->text(), QStringLiteral("Stars Renamed"));
            modifyAs(r, 3, QStringLiteral("Not Kept"), rv::gui::Answer::Cancel);

            // The Delete button follows the name: off when changed, on again when restored.
            r.ReportBox->setCurrentRow(row(r.ReportBox, QStringLiteral("Ratings Copy")));
            rvtest::whenModal<rv::gui::TUserReport>([&](rv::gui::TUserReport& d) {
                activate(d);
                d.ReportName->selectAll();
                QTest::keyClicks(d.ReportName, QStringLiteral("Other"));
                QTest::keyClick(d.ReportName, Qt::Key_Return);
                QVERIFY(!d.DeleteButton->isEnabled());
                d.ReportName->selectAll();
                QTest::keyClicks(d.ReportName, QStringLiteral("Ratings Copy"));
                QTest::keyClick(d.ReportName, Qt::Key_Return);
                QVERIFY(d.DeleteButton->isEnabled());
                p.sb.prompt().answers.push_back(rv::gui::Answer::No);
                QTest::mouseClick(d.DeleteButton, Qt::LeftButton);
                QVERIFY(d.isVisible());
                p.sb.prompt().answers.push_back(rv::gui::Answer::Yes);
                QTest::mouseClick(d.DeleteButton, Qt::LeftButton);
                QCOMPARE(p.sb.prompt().texts().last(), QStringLiteral("Are you sure you want to delete this report?"));
            });
            QTest::mouseClick(r.ModifyButton, Qt::LeftButton);
            QCOMPARE(r.ReportBox->count(), 6);
        });
        QVERIFY(ran);
        const auto after = p.store().readAll();
        // One entry added and one deleted leave the count unchanged. Entries 1 and 3 match what
        // was stored before, and entry 2 has only its name changed.
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after[1], before[1]);  // Yes left the old definition as it was
        QCOMPARE(after[2].name, std::string("Stars Renamed"));
        QCOMPARE(after[2].lines, before[2].lines);
        QCOMPARE(after[3], before[3]);  // Cancel wrote nothing
        // The designer stayed open after Cancel and was closed by the test; the name typed there
        // reached the current definition in memory only.
    }

    void layoutAndReportPart() {
        Program p;
        // A new definition with no body lines and 90 characters, its totals line refitted to 90,
        // starts with one totals cell.
        rr::ReportDefinition def = rr::newReportDefinition();
        def.lineCount = 0;
        def.charsPerLine = 90;
        rr::refitLine(def.totals, 90);
        auto& s = p.main->settings();
        rv::gui::TRepLayout layout(def, true, 90, s, 1.0);
        layout.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        QVERIFY(layout.rowCells(-1).size() == 1);
        QCOMPARE(layout.NamePanelLabel->text(), QStringLiteral("Report: "));
        // Clicking the totals row: Field checked with nothing chosen is refused, then a field.
        bool opened = false;
        rvtest::whenModal<rv::gui::TReportPart>([&](rv::gui::TReportPart& part) {
            opened = true;
            QCOMPARE(part.PartLabel->text(), QStringLiteral("Totals Line, Item 1"));
            QCOMPARE(part.FieldList->count(), 3);
            QVERIFY(part.RadioFiller->isChecked());
            QVERIFY(!part.FieldList->isEnabled());
            // With Field checked and no field chosen, OK is refused. Choosing row 1 ("List Price")
            // with a width of 30 is then accepted.
            QTest::mouseClick(part.RadioField, Qt::LeftButton);
            QVERIFY(part.FieldList->isEnabled());
            part.FieldWidth->selectAll();
            QTest::keyClicks(part.FieldWidth, QStringLiteral("30"));
            QTest::mouseClick(part.OkButton, Qt::LeftButton);
            QVERIFY(part.isVisible());
            QCOMPARE(p.sb.prompt().texts().last(), QStringLiteral("No field has been selected.  Please choose one from the list."));
            part.FieldList->setCurrentRow(1);
            QTest::mouseClick(part.OkButton, Qt::LeftButton);
        });
        const QRect totals = layout.rowRect(-1);
        // A click left of centre on the totals row opens the part window for item 1.
        QTest::mouseClick(layout.Area, Qt::LeftButton, {}, totals.center() - QPoint(totals.width() / 3, 0));
        QVERIFY(opened);
        const auto cells = layout.rowCells(-1);
        // The 90 characters now split into the 30-wide field and a 60-wide filler.
        QCOMPARE(cells.size(), std::size_t(2));
        QCOMPARE(cells[0].text, std::string("List Price"));
        QCOMPARE(cells[1].text, std::string("Filler"));
        QCOMPARE(def.totals[0].kind, std::string("<FILLER>"));  // not yet: Ok copies back
        QTest::mouseClick(layout.OkButton, Qt::LeftButton);
        QCOMPARE(def.totals[0].kind, std::string("List Price"));
        QCOMPARE(def.totals[1].width, 60);
        // A press outside the rows does nothing.
        rv::gui::TRepLayout again(def, false, 90, s, 1.0);
        QVERIFY(!again.editAt(again.rowRect(-1).center()));
    }

    void reportFontsLimitSizes() {
        Program p;
        rr::ReportDefinition def;
        // The font window starts from a default definition. A scripted 30-point bold Arial is
        // stored as 16 points, with the name and bold kept.
        rv::gui::TReportFonts fonts(def, p.main->settings(), 1.0);
        QCOMPARE(fonts.TitleFont->text(), QStringLiteral("Courier New 10pt"));
        QFont big(QStringLiteral("Arial"));
        big.setPointSize(30);
        big.setBold(true);
        p.sb.prompt().fonts.push_back(big);
        QTest::mouseClick(fonts.BodyButton, Qt::LeftButton);
        QCOMPARE(def.fonts[rr::BodyFont].name, std::string("Arial"));
        QCOMPARE(def.fonts[rr::BodyFont].size, 16);
        QVERIFY(def.fonts[rr::BodyFont].bold);
        QCOMPARE(fonts.BodyFont->text(), QStringLiteral("Arial 16pt"));
    }

    void recordPrintoutFromTheEditor() {
        Program p;
        const auto pdf = p.sb.root() / "record.pdf";
        int copiesAsked = 0;
        // The print dialog is replaced: it sets PDF output to a sandbox file and asks for 3
        // copies. The PDF then holds 3 pages, one per copy, and the dialog was shown once.
        rv::gui::setPrintDialog([&](QPrinter& printer, QWidget*) {
            ++copiesAsked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setCopyCount(3);
            return true;
        });
        rv::gui::TMyEdit* editor = rv::gui::recordEditor(*p.main);
        QVERIFY(editor);
        QVERIFY(editor->MenuPrintRecord->isEnabled());
        QCOMPARE(editor->MenuPrintRecord->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        // The editor window is modal, so the title is typed, the record printed and the window
        // closed from inside this handler. The printout uses the typed, unsaved title.
        rvtest::whenModal<rv::gui::TMyEdit>([&](rv::gui::TMyEdit& e) {
            e.Title->selectAll();
            QTest::keyClicks(e.Title, QStringLiteral("Typed Title"));
            e.MenuPrintRecord->trigger();
            e.reject();
        });
        p.main->MenuEdit->trigger();
        // Restores the default dialog for later tests.
        rv::gui::setPrintDialog({});
        QCOMPARE(copiesAsked, 1);
        QCOMPARE(pdfPages(pdf), 3);

        // The page itself: 40 lines from the top position down, at the spacing.
        rv::edit::EditorRecord boxes;
        boxes[1] = "Typed Title";
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        // An 850 by 1100 page at 100 dots per inch: 100*10000/254 is 3937 dots per metre, which is
        // 100 dots per 2.54 centimetres.
        page.setDotsPerMeterX(100 * 10000 / 254);
        page.setDotsPerMeterY(100 * 10000 / 254);
        QVERIFY(rv::gui::drawRecordPages(page, {}, boxes, p.main->settings(), 1));
        auto inkInRows = [&](int from, int to) {
            for (int y = std::max(0, from); y < std::min(page.height(), to); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128) return true;
            return false;
        };
        // At 100 dpi, 1100/22 and 850/17 are both 50 pixels, half an inch. There is no ink above
        // row 50, there is ink within the first line, and the leftmost ink starts at column 50 to
        // 55.
        QVERIFY(!inkInRows(0, 1100 / 22));  // nothing above line 0
        QVERIFY(inkInRows(1100 / 22, 1100 / 22 + 14));
        int firstInkX = page.width();
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) firstInkX = std::min(firstInkX, x);
        QVERIFY(firstInkX >= 850 / 17 && firstInkX < 850 / 17 + 6);
        // Nothing is drawn from row 870 down, that is, 50 plus 41 lines of 20 pixels.
        QVERIFY(!inkInRows(1100 / 22 + 41 * 20, 1100));  // 40 lines of about 17 pixels, none past them
    }
};

QTEST_MAIN(ReportWindowTest)
#include "test_report_window.moc"
