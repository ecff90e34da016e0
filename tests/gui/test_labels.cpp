// The label windows driven by keys and clicks: the dimensions dialog storing to RVLVID.INI at
// once or refusing with its messages, the options dialog storing its check boxes however it
// closes, the media number chooser writing the remembered cell, the label status window on
// the page store and a PDF, with Cancel between two labels, and the label run's refusals.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "GuiTestSupport.h"
#include "core/app/Settings.h"
#include "core/browse/RecordSearch.h"
#include "core/labels/LabelRenderer.h"
#include "gui/labels/LabelContext.h"
#include "gui/labels/TChooseMedia.h"
#include "gui/labels/TLabelDims.h"
#include "gui/labels/TLabelOptions.h"
#include "gui/labels/TReportFormLabel.h"
#include "print/PageEngines.h"

using namespace rv::gui;
using rv::labels::LabelKind;
using rvtest::Sandbox;
namespace fs = std::filesystem;

namespace {

// A table of (media number, title) records, in this record order.
fs::path mediaTable(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& videos) {
    // Creates the video table file, opens a fresh Table on it and adds one record per pair in
    // vector order, then flushes before handing back the path that the tests open again with their
    // own Table.
    rv::db::Table::createVideoTable(path);
    rv::db::Table t;
    t.setPath(path);
    t.open();
    // The chooser test depends on this order: rows come back as inserted (Zulu, Alien, Mash), not
    // sorted by media number or title.
    for (const auto& [media, title] : videos) {
        t.append();
        t.setString("MediaNum", media);
        t.setString("Title", title);
        t.post();
    }
    t.flush();
    return path;
}

// Empties a field the way a user would, then types into it. The click gives focus, Ctrl+A selects
// everything and Delete clears it, so the field ends up holding exactly `text` whatever it held
// before. For example, "1.8125" retyped with "3" reads "3", not "1.81253".
void retype(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A click on a check box's indicator (the box is as wide as its group, its middle may be empty).
void toggle(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

}  // namespace

// Each slot builds its own Sandbox, Settings and LabelContext, so no stored file or setting
// carries over from one slot to the next.
class LabelsTest : public QObject {
    Q_OBJECT

private slots:
    // The style is fixed once, before any slot runs. This keeps widget geometry, such as where
    // toggle's click at x 6 lands on a check box, independent of the platform's default style.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void dimensionsAreStoredAtOnceOrRefused() {
        Sandbox sb;
        rv::app::Settings settings;
        LabelContext ctx;
        ctx.settings = &settings;
        // The dialog stores through this callback, which writes the settings to the sandbox's
        // program ini. The refusal loop checks that this file still does not exist after every
        // refused Ok.
        ctx.saveProgramSettings = [&] { return rv::app::saveProgramSettings(settings, sb.programIni()); };
        {
            TLabelDims dims(ctx);
            dims.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dims));
            QCOMPARE(dims.windowTitle(), QStringLiteral("Dimensions (in inches)"));
            // Lengths are shown with four decimals and the count as a whole number.
            QCOMPARE(dims.FaceTopMargin->text(), QStringLiteral("1.0000"));
            QCOMPARE(dims.FaceHeight->text(), QStringLiteral("1.8125"));
            QCOMPARE(dims.FaceCount->text(), QStringLiteral("10"));
            QCOMPARE(dims.SpineGap->text(), QStringLiteral("0.0000"));

            // Each row names a field, a bad value and the single message Ok must raise for it. The
            // values are a comma decimal "0,25", a count of 17 (12 passes below), a zero width, a
            // negative height and a non-number.
            const struct {
                QLineEdit* edit;
                QString text;
                QString message;
            } refusals[] = {
                {dims.FaceGap, QStringLiteral("0,25"), QStringLiteral("Invalid gap specified.  Please correct")},
                {dims.FaceCount, QStringLiteral("17"), QStringLiteral("Invalid count specified.  Please correct")},
                {dims.SpineWidth, QStringLiteral("0"), QStringLiteral("Invalid width specified.  Please correct")},
                {dims.SpineHeight, QStringLiteral("-0.5"), QStringLiteral("Invalid height specified.  Please correct")},
                {dims.SpineTopMargin, QStringLiteral("x"), QStringLiteral("Invalid top margin specified.  Please correct")},
            };
            // Only one field is bad at a time: its old text is kept and put back after the check.
            // Clearing the prompt log before the click means the comparison sees only this click's
            // messages. The dialog must stay open with focus on the bad field and write no ini.
            for (const auto& r : refusals) {
                const QString kept = r.edit->text();
                retype(r.edit, r.text);
                sb.prompt().clear();
                QTest::mouseClick(dims.OkButton, Qt::LeftButton);
                QCOMPARE(sb.prompt().texts(), QStringList{r.message});
                QCOMPARE(sb.prompt().messages()[0].title, QStringLiteral("Error"));
                QVERIFY(dims.isVisible());
                QCOMPARE(dims.focusWidget(), r.edit);
                QVERIFY(!fs::exists(sb.programIni()));
                retype(r.edit, kept);
            }
            // A gap of 0 is valid; Enter is Ok.
            retype(dims.FaceGap, QStringLiteral("0"));
            retype(dims.FaceCount, QStringLiteral("12"));
            retype(dims.SpineWidth, QStringLiteral("5.5"));
            sb.prompt().clear();
            QTest::keyClick(dims.SpineWidth, Qt::Key_Return);
            // A clean Ok raises no message, hides the dialog and accepts it.
            QVERIFY(sb.prompt().texts().isEmpty());
            QVERIFY(!dims.isVisible());
            QCOMPARE(dims.result(), int(QDialog::Accepted));
        }
        // Values are read back after the dialog is destroyed. Lengths are written with four
        // decimals (5.5 becomes "5.5000", 0 becomes "0.0000") and the count as an integer, and the
        // same count is in the shared Settings.
        const std::string ini = rvtest::readText(sb.programIni());
        QVERIFY(ini.find("Face Gap=0.0000") != std::string::npos);
        QVERIFY(ini.find("Face Count=12") != std::string::npos);
        QVERIFY(ini.find("Spine Width=5.5000") != std::string::npos);
        QCOMPARE(settings.faceCount, 12);

        // Cancel changes nothing, in memory or on disk.
        TLabelDims again(ctx);
        again.show();
        QCOMPARE(again.FaceCount->text(), QStringLiteral("12"));
        retype(again.FaceCount, QStringLiteral("3"));
        QTest::mouseClick(again.CancelButton, Qt::LeftButton);
        QCOMPARE(settings.faceCount, 12);
        QCOMPARE(rvtest::readText(sb.programIni()), ini);
    }

    void optionsStoreTheirBoxesHoweverTheyClose() {
        Sandbox sb;
        rv::app::Settings settings;
        // Entries 1 and 21 of displayNames become the captions of the Title and StartCounter
        // boxes. MediaNum has no name set here and shows "Media #".
        settings.displayNames[1] = "Film";
        settings.displayNames[21] = "Tape Start";
        settings.labelShowsRating = false;
        // A non-default colour, so the font test can show that choosing a font keeps it.
        settings.reportLabelFont.color = 128;
        LabelContext ctx;
        ctx.settings = &settings;
        {
            TLabelOptions o(ctx);
            o.show();
            QVERIFY(QTest::qWaitForWindowExposed(&o));
            QCOMPARE(o.windowTitle(), QStringLiteral("Label Options"));
            QCOMPARE(o.Title->text(), QStringLiteral("Film"));
            QCOMPARE(o.StartCounter->text(), QStringLiteral("Tape Start"));
            QCOMPARE(o.MediaNum->text(), QStringLiteral("Media #"));
            QVERIFY(!o.Rating->isChecked());
            QVERIFY(o.Title->isChecked());
            QCOMPARE(o.FontToUse->text(), QStringLiteral("10pt Arial"));

            // The font dialog answers 14 points; the label font stays at 10 and keeps its colour.
            QFont chosen(QStringLiteral("DejaVu Sans"), 14);
            chosen.setBold(true);
            chosen.setUnderline(true);
            // A scripted answer for the next font dialog, used up by the following NewButton
            // click. The nullopt pushed below stands for the dialog being cancelled.
            sb.prompt().fonts.push_back(chosen);
            QTest::mouseClick(o.NewButton, Qt::LeftButton);
            QCOMPARE(o.FontToUse->text(), QStringLiteral("10pt DejaVu Sans"));
            QCOMPARE(settings.reportLabelFont.name, std::string("DejaVu Sans"));
            QCOMPARE(settings.reportLabelFont.size, 10);
            QVERIFY(settings.reportLabelFont.bold && settings.reportLabelFont.underline);
            QCOMPARE(settings.reportLabelFont.color, 128);
            // A cancelled font dialog changes nothing.
            sb.prompt().fonts.push_back(std::nullopt);
            QTest::mouseClick(o.NewButton, Qt::LeftButton);
            QCOMPARE(settings.reportLabelFont.name, std::string("DejaVu Sans"));

            // Rating goes from off to on and Title from on to off. Both are stored only when the
            // window closes.
            toggle(o.Rating);
            toggle(o.Title);
            QVERIFY(settings.labelShowsTitle);  // not stored before the window closes
            o.close();                          // the close box
            QVERIFY(!o.isVisible());
        }
        QVERIFY(settings.labelShowsRating);
        QVERIFY(!settings.labelShowsTitle);
        // The stored check boxes are written to a database ini as Yes or No.
        QVERIFY(rv::app::saveDatabaseSettings(settings, sb.root() / "V.INI"));
        const std::string ini = rvtest::readText(sb.root() / "V.INI");
        QVERIFY(ini.find("Label Title=No") != std::string::npos);
        QVERIFY(ini.find("Label Rating=Yes") != std::string::npos);

        // Ok stores too.
        TLabelOptions o(ctx);
        o.show();
        QVERIFY(!o.Title->isChecked());
        toggle(o.Category);
        QTest::mouseClick(o.OkButton, Qt::LeftButton);
        QVERIFY(!settings.labelShowsCategory);
    }

    void chooserWritesTheRememberedCell() {
        Sandbox sb;
        // The records go in as T3, T1, T2, so a grid shown in record order can be told apart from
        // one sorted by media number or by title.
        const fs::path db = mediaTable(sb.root() / "V.DBF", {{"T3", "Zulu"}, {"T1", "Alien"}, {"T2", "Mash"}});
        rv::db::Table table;
        table.setPath(db);
        table.open();
        table.orderBy("Upper(Title)");  // the main view's order does not matter to the chooser
        rv::app::Settings settings;
        // Entry 19 of displayNames heads the media number column.
        settings.displayNames[19] = "Tape";
        LabelContext ctx;
        ctx.settings = &settings;
        ctx.table = &table;
        rv::labels::MediaGrid grid;
        // The callback writes the chosen media number into this remembered cell. "OLD" shows
        // whether it ran at all.
        grid[1][3] = "OLD";
        {
            TChooseMedia c(ctx, [&](const QString& m) { grid[1][3] = m.toStdString(); });
            c.show();
            QVERIFY(QTest::qWaitForWindowExposed(&c));
            QCOMPARE(c.windowTitle(), QStringLiteral("Choose Media Number"));
            auto* model = c.MediaGrid->model();
            QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tape"));
            QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Title"));
            QCOMPARE(model->rowCount(), 3);
            QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Zulu"));  // record order
            QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("T2"));
            // A click on the title cell of the third row (Mash) still hands the callback that
            // row's media number, T2.
            const QRect cell = c.MediaGrid->visualRect(model->index(2, 1));
            QTest::mouseClick(c.MediaGrid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseClick(c.OkButton, Qt::LeftButton);
            QVERIFY(!c.isVisible());
        }
        QCOMPARE(grid[1][3], std::string("T2"));
        {
            TChooseMedia c(ctx, [&](const QString& m) { grid[1][3] = m.toStdString(); });
            c.show();
            // Row 1 (Alien, T1) is selected but Cancel follows, so the callback must not run and
            // the cell keeps T2.
            const QRect cell = c.MediaGrid->visualRect(c.MediaGrid->model()->index(1, 0));
            QTest::mouseClick(c.MediaGrid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseClick(c.CancelButton, Qt::LeftButton);
        }
        QCOMPARE(grid[1][3], std::string("T2"));
        QVERIFY(table.isOpen());
    }

    void statusWindowRunsTheSheet() {
        Sandbox sb;
        // Two records share T1, so the first label of the sheet gathers two entries (Alien and
        // Aliens). "NONE" matches no record.
        const fs::path db = mediaTable(sb.root() / "V.DBF", {{"T1", "Alien"}, {"T2", "Brazil"}, {"T1", "Aliens"}});
        rv::db::Table table;
        table.setPath(db);
        table.open();
        rv::app::Settings settings;
        const auto grid = rv::labels::gridFromList({"T1", "T2", "NONE"});
        {
            rv::print::PageStore store;
            rv::print::PageStoreEngine engine(store, rv::reports::kLetter, false, QStringLiteral("Label Printing"));
            TReportFormLabel form(nullptr, rv::labels::labelRun(settings, grid, LabelKind::Face, 1), &table, engine);
            rvtest::runStatusWindow(form);
            // The checks that follow read the finished form, so a failure inside the status window
            // ends the slot here.
            if (QTest::currentTestFailed()) return;
            QCOMPARE(store.count(), 1);
            QCOMPARE(form.renderer().labels()[0].entries.size(), std::size_t(2));
            // After a completed run, BitBtn1 closes the window without marking the run cancelled.
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            QVERIFY(!form.isVisible());
            QVERIFY(!form.cancelled());
        }
        {
            // Cancel between two labels: nothing of the sheet is kept.
            rv::print::PageStore store;
            rv::print::PageStoreEngine engine(store, rv::reports::kLetter, false, QStringLiteral("Label Printing"));
            TReportFormLabel form(nullptr, rv::labels::labelRun(settings, grid, LabelKind::Spine, 2), &table, engine);
            form.show();
            // The zero-delay timer fires on the first event-loop turn after show, while labels are
            // still being drawn, so the click lands between labels. The button text turning to
            // "OK" marks the end of the run.
            QTimer::singleShot(0, form.BitBtn1, [&form] { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); });
            QTRY_VERIFY(!form.running() && form.BitBtn1->text() == QStringLiteral("OK"));
            QVERIFY(form.cancelled());
            QCOMPARE(form.Label1->text(), QStringLiteral("\nReport Canceled!"));
            QCOMPARE(store.count(), 0);
        }
        // A PDF sheet through the report window's entry point, with a search in force that
        // shows only "Brazil": labels scan the whole table, and the search is back afterwards.
        rv::browse::RecordSearch search(table);
        // The search narrows the table to one record. The label run must still find both T1
        // records (two entries) and leave the search and its single record in force afterwards.
        QVERIFY(search.start(rvtest::titleCriteria("Brazil")));
        QCOMPARE(table.recordCount(), 1);
        const QString pdf = QString::fromStdString((sb.root() / "spine.pdf").string());
        std::size_t t1Entries = 0;
        {
            rv::print::PdfEngine engine(pdf, rv::labels::stockPaper(2), false, QStringLiteral("Test Report"));
            LabelContext ctx;
            ctx.settings = &settings;
            ctx.table = &table;
            ctx.search = &search;
            // runLabelSheet shows the status window modally and returns only once it closes. The
            // OK press is therefore queued in advance and runs inside that modal loop, waiting
            // there until the sheet is complete.
            QTimer::singleShot(0, [&t1Entries] {
                // The status window is modal: press OK once the sheet is done.
                QTRY_VERIFY(qobject_cast<TReportFormLabel*>(QApplication::activeModalWidget()));
                auto* form = qobject_cast<TReportFormLabel*>(QApplication::activeModalWidget());
                QTRY_VERIFY(form->completed());
                t1Entries = form->renderer().labels()[0].entries.size();
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
            });
            QCOMPARE(runLabelSheet(nullptr, ctx, grid, LabelKind::Spine, 2, engine), LabelRunResult::Completed);
        }
        QCOMPARE(t1Entries, std::size_t(2));
        QVERIFY(search.inForce());
        QCOMPARE(table.recordCount(), 1);
        // rfind with position 0 is a prefix test: the written file must begin with the PDF header.
        QVERIFY(rvtest::readText(sb.root() / "spine.pdf").rfind("%PDF-", 0) == 0);
    }

    void labelRunRefusals() {
        Sandbox sb;
        rv::app::Settings settings;
        LabelContext ctx;
        ctx.settings = &settings;
        rv::print::PageStore store;
        rv::print::PageStoreEngine engine(store, rv::reports::kLetter, false, QStringLiteral("Label Printing"));
        // An empty grid is refused with a warning message and a beep, and nothing is drawn.
        QCOMPARE(runLabelSheet(nullptr, ctx, rv::labels::MediaGrid{}, LabelKind::Face, 1, engine), LabelRunResult::Refused);
        QCOMPARE(sb.prompt().texts(),
                 QStringList{QStringLiteral("No media numbers have been entered.  Please enter/choose some media numbers.")});
        QCOMPARE(sb.prompt().messages()[0].icon, Icon::Warning);
        QCOMPARE(sb.prompt().log[0].kind, ScriptedPrompt::Record::Kind::Beep);
        sb.prompt().clear();
        // With every field switched off, the grid is still empty, yet the options message comes
        // back. So the check for printable items is made before the check for media numbers.
        settings.labelShowsMediaNumber = settings.labelShowsTitle = settings.labelShowsRating = false;
        settings.labelShowsStartCounter = settings.labelShowsStopCounter = settings.labelShowsYear = false;
        settings.labelShowsPlayTime = settings.labelShowsCategory = false;
        QCOMPARE(runLabelSheet(nullptr, ctx, rv::labels::MediaGrid{}, LabelKind::Spine, 1, engine), LabelRunResult::Refused);
        QCOMPARE(sb.prompt().texts(),
                 QStringList{QStringLiteral(
                     "No items are selected for print.  Please select printing criteria via the \"Options\" button.")});
        // Neither refusal reached the page engine.
        QCOMPARE(store.count(), 0);
    }
};

QTEST_MAIN(LabelsTest)
#include "test_labels.moc"
