// The Import Format, import and Export windows driven by clicks and keys, with the prompt
// scripted; what reached the table and the files is read back from disk.

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "GuiTestSupport.h"
#include "core/app/Formats.h"
#include "core/app/Settings.h"
#include "core/exchange/ExchangeMessages.h"
#include "core/exchange/QuotedText.h"
#include "gui/app/TMain.h"
#include "gui/exchange/ExchangeCommands.h"
#include "gui/exchange/TMyExport.h"
#include "gui/exchange/TMyImport.h"

using rv::gui::ExportContext;
using rv::gui::ImportContext;
using rv::gui::SearchHooks;
using rv::gui::TImportFormat;
using rv::gui::TMyExport;
using rv::gui::TMyImport;
namespace fs = std::filesystem;

namespace {

// A click on a grid cell, then a double click on it (the view acts on a double click only on
// the cell the press went to).
void doubleClickCell(QTableWidget* grid, int row, int column) {
    // The cell is scrolled into view first, so that its visual rectangle lies inside the viewport;
    // for a row below the visible area, such as row 39 of 40, the centre point would otherwise
    // fall outside the viewport and the clicks would hit nothing.
    grid->scrollToItem(grid->item(row, column));
    const QPoint at = grid->visualItemRect(grid->item(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// A single click makes the cell current, which is the row the Up and Down buttons then act on; the
// tests always call this before pressing those buttons.
void clickCell(QTableWidget* grid, int row, int column) {
    grid->scrollToItem(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
}

// A missing item gives an empty string, so a comparison with QString() passes both for a cell that
// was never filled and for one whose text is empty.
QString cellText(QTableWidget* grid, int row, int column) {
    auto* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Does nothing unless REELVANE_SCREENSHOTS is set; its value is taken as the directory for the
// image. Pending events are processed first so that layout and painting are up to date when the
// widget is grabbed.
void saveShot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsSet("REELVANE_SCREENSHOTS")) return;
    QApplication::processEvents();
    w->grab().save(qEnvironmentVariable("REELVANE_SCREENSHOTS") + QLatin1Char('/') + name);
}

// Records the texts a label showed each time it was painted.
class PaintLog : public QObject {
public:
    // The filter is installed on the label itself; when a PaintLog is destroyed, Qt removes it as
    // a filter, so a PaintLog on the stack stops recording when it goes out of scope.
    explicit PaintLog(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList texts;
    // Returning false lets every event, paint included, reach the label as usual; only the text
    // current at each paint is appended.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == label_ && e->type() == QEvent::Paint) texts << label_->text();
        return false;
    }

private:
    QLabel* label_;
};

// A fixed day used as "today" by the date format, so that date conversions in these tests do not
// depend on the clock.
rv::db::Date fixedToday() { return {2026, 6, 1}; }

}  // namespace

class ExchangeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<rvtest::Sandbox> box;
    // Passed by reference into every context, so after clicks the test reads here what the windows
    // stored, for example importSkipFirst or exportOrder.
    rv::app::Settings settings;
    rv::app::ShortDateFormat dates{7, true, fixedToday};
    // Opened by init and closed by cleanup for every test; the import and export windows work on
    // this open table.
    rv::db::Table table;
    fs::path dbPath;

    // The last value is the scale factor; windowsFitTheSmallestScreen passes other factors for the
    // same constructor argument.
    ImportContext importContext() { return ImportContext{settings, table, dates, 1.0}; }
    std::vector<std::string> titles() { return rvtest::titles(table); }
    // The table as another program sees it on disk.
    std::vector<std::vector<std::string>> onDisk(const std::vector<const char*>& fields) {
        // A second Table on the same path reads what was written to the file rather than the open
        // table's state; callers close the main table first and give this one the same date codec.
        rv::db::Table t;
        t.setPath(dbPath);
        t.setDateCodec(&dates);
        t.open();
        std::vector<std::vector<std::string>> out;
        // One inner vector per record, in record order, with the named fields in the order given.
        for (t.first(); !t.eof(); t.next()) {
            std::vector<std::string> r;
            for (const char* f : fields) r.push_back(t.asString(f));
            out.push_back(r);
        }
        return out;
    }
    // Binary mode writes the bytes unchanged, so the "\r\n" and bare "\n" line ends under test
    // reach the file as they are written here.
    void writeFile(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary);
        out << bytes;
    }
    // Converts a path for the scripted prompt's queue of file names.
    QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

private slots:
    // Every test gets a fresh sandbox, fresh settings and a new empty video table.
    void init() {
        box = std::make_unique<rvtest::Sandbox>();
        settings = rv::app::Settings{};
        dbPath = rvtest::videoTable(box->root() / "V.DBF");
        table.setPath(dbPath);
        table.setDateCodec(&dates);
        table.open();
    }
    // The table is closed before the sandbox is released, because the table's file lies in the
    // sandbox's root.
    void cleanup() {
        table.close();
        box.reset();
    }

    void textImportPairsFieldsByUpDownAndUse() {
        const fs::path file = box->root() / "films.txt";
        writeFile(file,
                  "\"Title\",\"Year\",\"Rating\",\"Notes\"\r\n"
                  "\"Casablanca\",\"1942\",\"PG\",\"skip me\"\r\n"
                  "\"Am\xE9lie\",\"2001\",\"R\",\"skip me\"\r\n");
        // The queued name is what the next file dialog returns.
        box->prompt().files.push_back(q(file));
        TImportFormat format(importContext());
        format.show();
        // With fresh settings, Ascii Delimited is the preselected format.
        QVERIFY(format.AsciiDelimited->isChecked());
        bool sawWindow = false;
        // The handler is set up before the FileButton click that brings the window up; sawWindow
        // confirms afterwards that it ran.
        rvtest::whenModal<TMyImport>([&](TMyImport& w) {
            sawWindow = true;
            QCOMPARE(w.windowTitle(), QStringLiteral("Ascii Delimited Text Import"));
            // 40 rows although the file has only four columns; the later tests show 45 columns
            // giving 45 rows and a 55-field dBase source giving 50.
            QCOMPARE(w.ImportGrid->rowCount(), 40);
            QCOMPARE(w.ImportGrid->horizontalHeaderItem(0)->text(), QStringLiteral("VANTELL FIELDS"));
            // Rows 0 to 3 hold the four names read from the header line, so row 4 is the first row
            // without an import field.
            QCOMPARE(cellText(w.ImportGrid, 4, 1), QStringLiteral("<EMPTY>"));
            QVERIFY(w.SkipFirst->isVisible());
            QVERIFY(w.SkipFirst->isChecked());
            // "Rating" (row 3) down to row 13, then "Year" (row 2) down to row 11.
            clickCell(w.ImportGrid, 2, 1);
            for (int i = 0; i < 10; ++i) QTest::mouseClick(w.DownButton, Qt::LeftButton);
            QCOMPARE(cellText(w.ImportGrid, 12, 1), QStringLiteral("Rating"));
            // Nine more clicks take Year from row 1 to row 10, which lifts Notes again, to row 1.
            clickCell(w.ImportGrid, 1, 1);
            for (int i = 0; i < 9; ++i) QTest::mouseClick(w.DownButton, Qt::LeftButton);
            QCOMPARE(cellText(w.ImportGrid, 10, 1), QStringLiteral("Year"));
            QCOMPARE(w.ImportGrid->currentRow(), 10);
            // "Notes" was pushed up to row 2 (Star 1) by the moves: not used.
            QCOMPARE(cellText(w.ImportGrid, 1, 1), QStringLiteral("Notes"));
            // The column-2 cell is the USE flag; a double click toggles it to "No", so Notes is
            // not imported.
            doubleClickCell(w.ImportGrid, 1, 2);
            QCOMPARE(cellText(w.ImportGrid, 1, 2), QStringLiteral("No"));
            doubleClickCell(w.ImportGrid, 5, 2);  // an empty USE cell stays empty
            QCOMPARE(cellText(w.ImportGrid, 5, 2), QString());
            // With SkipFirst still on, the header line is not counted, which leaves two records.
            QTest::mouseClick(w.StartButton, Qt::LeftButton);
            QCOMPARE(w.CountLabel->text(), QStringLiteral("2"));
        });
        QTest::mouseClick(format.FileButton, Qt::LeftButton);
        QVERIFY(sawWindow);
        QVERIFY(!format.isVisible());  // closing the import window closed it too
        QCOMPARE(box->prompt().texts(), QStringList{QStringLiteral("Import Complete.")});
        QCOMPARE(box->prompt().messages().front().title, QStringLiteral("Ok"));
        // The first log entry is the file request, with its dialog title and filter.
        const auto& request = box->prompt().log.front().file;
        QCOMPARE(request.title, QStringLiteral("Import Data"));
        QVERIFY(request.filter.contains(QStringLiteral("*.TXT")) && request.filter.contains(QStringLiteral("*.txt")));
        QCOMPARE(settings.importFileType, 1);

        // Closed so that onDisk reads the file as written.
        table.close();
        const auto rows = onDisk({"Title", "Year", "Rating", "Star1"});
        QCOMPARE(rows.size(), size_t(2));
        // Year and Rating reach the fields their rows were moved to, and Star1 is empty because
        // the Notes column was switched off.
        QCOMPARE(rows[0], (std::vector<std::string>{"Casablanca", "1942", "PG", ""}));
        QCOMPARE(rows[1], (std::vector<std::string>{"Am\xE9lie", "2001", "R", ""}));
    }

    void skipFirstIsStoredAtOnceAndRefusedFilesStay() {
        const fs::path file = box->root() / "two.txt";
        writeFile(file, "\"a\",\"1\"\n\"b\",\"2\"\n");
        box->prompt().files.push_back(q(file));
        TImportFormat format(importContext());
        format.show();
        rvtest::whenModal<TMyImport>([&](TMyImport& w) {
            // One click unchecks the box, and the setting changes at once, before Start is
            // pressed.
            QTest::mouseClick(w.SkipFirst, Qt::LeftButton);
            QVERIFY(!settings.importSkipFirst);
            QTest::mouseClick(w.StartButton, Qt::LeftButton);
        });
        QTest::mouseClick(format.FileButton, Qt::LeftButton);
        // With SkipFirst off, both lines become records.
        QCOMPARE(titles(), (std::vector<std::string>{"a", "b"}));

        // A first line with an unmatched quote: the error, and the window stays.
        const fs::path bad = box->root() / "bad.txt";
        // The second field opens a quote that never closes before the end of the line.
        writeFile(bad, "\"a\",\"b\r\n");
        // Clearing the prompt makes texts() and log hold only what this attempt produced.
        box->prompt().clear();
        box->prompt().files.push_back(q(bad));
        TImportFormat again(importContext());
        again.show();
        QTest::mouseClick(again.FileButton, Qt::LeftButton);
        QCOMPARE(box->prompt().texts(),
                 QStringList{QString::fromLatin1(rv::exchange::firstLineMessage(rv::exchange::FirstLineFault::UnexpectedEnd).c_str())});
        QCOMPARE(box->prompt().messages().front().title, QStringLiteral("Error"));
        // After the error, the format window stays open for another choice.
        QVERIFY(again.isVisible());
        // dBase chosen, a name without ".DBF".
        QTest::mouseClick(again.DBFFormat, Qt::LeftButton);
        box->prompt().clear();
        box->prompt().files.push_back(q(bad));
        QTest::mouseClick(again.FileButton, Qt::LeftButton);
        QCOMPARE(box->prompt().texts(), QStringList{QStringLiteral("Invalid file type selected.")});
            QVERIFY2(box->prompt().log.front().file.filter.startsWith(QStringLiteral("DBase (")),
                 qPrintable(box->prompt().log.front().file.filter));
        QVERIFY(box->prompt().log.front().file.filter.contains(QStringLiteral("*.dbf")));
        // Cancel stores the file type.
        QTest::mouseClick(again.CancelButton, Qt::LeftButton);
        // Cancel still stores the chosen type, 2 for dBase.
        QCOMPARE(settings.importFileType, 2);
        // Neither refused file added a record: the count is still the two from the first import.
        QCOMPARE(table.recordCount(), 2);
    }

    void wideDbfSourceShowsFiftyRowsAndNoSkipFirst() {
        const fs::path source = box->root() / "WIDE.DBF";
        std::vector<rv::db::FieldSpec> specs;
        // 55 text fields named F1 to F55, each eight wide, so the source has more fields than the
        // grid shows.
        for (int i = 1; i <= 55; ++i) specs.push_back({"F" + std::to_string(i), rv::db::FieldKind::Text, 8});
        rv::db::Table::create(source, specs);
        {
            rv::db::Table s;
            s.setPath(source);
            s.open();
            s.append();
            // Field index i gets "v" followed by i + 1, so F1 holds v1 and F40 holds v40.
            for (int i = 0; i < 55; ++i) s.setString(i, "v" + std::to_string(i + 1));
            s.post();
        }
        // Type 2 makes dBase the preselected format in the window opened below.
        settings.importFileType = 2;
        box->prompt().files.push_back(q(source));
        TImportFormat format(importContext());
        format.show();
        QVERIFY(format.DBFFormat->isChecked());
        rvtest::whenModal<TMyImport>([&](TMyImport& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("DBase File Import"));
            // 55 source fields but only 50 rows: the grid ends at F50.
            QCOMPARE(w.ImportGrid->rowCount(), 50);
            QCOMPARE(cellText(w.ImportGrid, 49, 1), QStringLiteral("F50"));
            QCOMPARE(cellText(w.ImportGrid, 49, 0), QString());
            // A dBase source has no header line, so SkipFirst is hidden.
            QVERIFY(!w.SkipFirst->isVisible());
            saveShot(&w, QStringLiteral("import_dbf_wide.png"));
            QTest::mouseClick(w.StartButton, Qt::LeftButton);
        });
        QTest::mouseClick(format.FileButton, Qt::LeftButton);
        // The notice about the wider source comes before the completion message.
        QCOMPARE(box->prompt().texts(), (QStringList{QString::fromLatin1(rv::exchange::kWideSourceNotice),
                                                     QStringLiteral("Import Complete.")}));
        table.close();
        const auto rows = onDisk({"Title", "UserDef2"});
        // Using the default row pairing, v1 lands in Title and v40 in UserDef2.
        QCOMPARE(rows, (std::vector<std::vector<std::string>>{{"v1", "v40"}}));
    }

    void importShowsItsRunningCount() {
        const fs::path file = box->root() / "many.txt";
        std::string text;
        // 30000 data lines; the year cycles as 1900 + i % 100, so i = 1 gives 1901 and i = 100
        // gives 1900.
        for (int i = 1; i <= 30000; ++i) text += "\"Title " + std::to_string(i) + "\",\"" + std::to_string(1900 + i % 100) + "\"\r\n";
        // 45 import fields on the first line: the grid grows past 40 rows.
        std::string first;
        // The ternary adds the leading comma from the second column on: i = 1 gives "\"Column 1\""
        // and i = 2 appends ",\"Column 2\"".
        for (int i = 1; i <= 45; ++i) first += (i > 1 ? ",\"Column " : "\"Column ") + std::to_string(i) + "\"";
        writeFile(file, first + "\r\n" + text);
        box->prompt().files.push_back(q(file));
        TImportFormat format(importContext());
        format.show();
        QStringList painted;
        rvtest::whenModal<TMyImport>([&](TMyImport& w) {
            QCOMPARE(w.ImportGrid->rowCount(), 45);
            QCOMPARE(cellText(w.ImportGrid, 44, 1), QStringLiteral("Column 45"));
            // Row 44 has no table field beside it, since the grid has grown past the table's 40
            // fields.
            QCOMPARE(cellText(w.ImportGrid, 44, 0), QString());
            // The window must be exposed, or the label would receive no paint events while the
            // import runs.
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            saveShot(&w, QStringLiteral("import_ascii_45.png"));
            // The log lives only inside the handler, so its texts are copied into painted before
            // it is destroyed.
            PaintLog log(w.CountLabel);
            QTest::mouseClick(w.StartButton, Qt::LeftButton);
            painted = log.texts;
        });
        QTest::mouseClick(format.FileButton, Qt::LeftButton);
        // The header line is skipped under the default settings, which leaves exactly 30000
        // records.
        QCOMPARE(table.recordCount(), 30000);
        // The count was painted while the import ran, not only at its end.
        bool between = false;
        // True if any painted count lies strictly between 0 and 30000.
        for (const QString& t : painted) between = between || (t.toInt() > 0 && t.toInt() < 30000);
        QVERIFY2(between, qPrintable(QString::number(painted.size()) + QLatin1Char(':') + painted.join(QLatin1Char(' '))));
    }

    void exportGridCommandsAndTextFile() {
        // One title with embedded quotes, one padded with spaces and one with a non-ASCII byte, to
        // test how each is written out.
        for (const char* t : {"Say \"Cheese\"", "  Padded  ", "Z\xFCrich"}) {
            table.append();
            table.setString("Title", t);
            table.setNumber("Year", 1997);
            table.post();
        }
        // Index 1 is the field shown on grid row 0, so the grid shows its display name rather than
        // its field name.
        settings.displayNames[1] = "Film";
        TMyExport w(ExportContext{settings, table, {}, 1.0});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.ExportEntire->isChecked());
        QVERIFY(!w.ExportSearch->isEnabled());
        QVERIFY(w.AsciiFile->isChecked());
        QCOMPARE(cellText(w.ExportGrid, 0, 0), QStringLiteral("Film"));
        // Everything off but Film and Year; Year moved above Film.
        for (int r = 0; r < 40; ++r)
            if (r != 0 && r != 10) doubleClickCell(w.ExportGrid, r, 1);
        // Row 1 was toggled, so its flag is now "No"; rows 0 and 10 were left alone and stay
        // "Yes".
        QCOMPARE(cellText(w.ExportGrid, 1, 1), QStringLiteral("No"));
        // Row 10 holds Year; ten Up clicks carry it to row 0 and push Film down to row 1.
        clickCell(w.ExportGrid, 10, 0);
        for (int i = 0; i < 10; ++i) QTest::mouseClick(w.UpButton, Qt::LeftButton);
        QCOMPARE(cellText(w.ExportGrid, 0, 0), QStringLiteral("Year"));
        QCOMPARE(cellText(w.ExportGrid, 1, 0), QStringLiteral("Film"));
        QTest::mouseClick(w.UpButton, Qt::LeftButton);  // not above row 1
        QCOMPARE(w.ExportGrid->currentRow(), 0);
        // D&efaults answered No keeps the grid.
        box->prompt().answers.push_back(rv::gui::Answer::No);
        QTest::mouseClick(w.DefaultsButton, Qt::LeftButton);
        QCOMPARE(cellText(w.ExportGrid, 0, 0), QStringLiteral("Year"));
        QCOMPARE(box->prompt().messages().back().title, QStringLiteral("Re-Order"));
        // The title line off, stored at once; hidden for dBase and back with its state.
        QTest::mouseClick(w.FirstRow, Qt::LeftButton);
        QVERIFY(!settings.exportFirstRow);
        // Choosing dBase hides the title-line option, and choosing Ascii shows it again with its
        // unchecked state kept.
        QTest::mouseClick(w.DBaseFile, Qt::LeftButton);
        QVERIFY(!w.FirstRow->isVisible());
        QTest::mouseClick(w.AsciiFile, Qt::LeftButton);
        QVERIFY(w.FirstRow->isVisible());
        QVERIFY(!w.FirstRow->isChecked());
        QTest::mouseClick(w.FirstRow, Qt::LeftButton);
        QVERIFY(settings.exportFirstRow);

        const fs::path out = box->root() / "OUT.TXT";
        box->prompt().clear();
        box->prompt().files.push_back(q(out));
        QTest::mouseClick(w.StartExportButton, Qt::LeftButton);
        QCOMPARE(box->prompt().texts(), QStringList{QStringLiteral("Export Complete.")});
        QCOMPARE(box->prompt().log.front().file.title, QStringLiteral("Export Data"));
        // The save request asks the dialog to confirm overwriting an existing file.
        QVERIFY(box->prompt().log.front().file.confirmOverwrite);
        QVERIFY(!w.isVisible());
        // Quotes inside a field are doubled ("Say ""Cheese"""), the padded title comes out as
        // Padded, and lines end in "\r\n".
        QCOMPARE(rvtest::readText(out), std::string("\"Year\",\"Film\"\r\n"
                                                    "\"1997\",\"Say \"\"Cheese\"\"\"\r\n"
                                                    "\"1997\",\"Padded\"\r\n"
                                                    "\"1997\",\"Z\xFCrich\"\r\n"));
        // The stored order puts field 11 (Year, which started on grid row 10) first and field 1
        // (Film) second.
        QCOMPARE(settings.exportOrder[11], 1);
        QCOMPARE(settings.exportOrder[1], 2);
        QVERIFY(!settings.exportFields[2]);
        QCOMPARE(settings.exportFileType, 1);
    }

    void noFieldsAndDbfChecks() {
        table.append();
        table.setString("Title", "Only");
        table.post();
        TMyExport w(ExportContext{settings, table, {}, 1.0});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Every one of the 40 USE flags is toggled off.
        for (int r = 0; r < 40; ++r) doubleClickCell(w.ExportGrid, r, 1);
        QTest::mouseClick(w.StartExportButton, Qt::LeftButton);
        QCOMPARE(box->prompt().texts(), QStringList{QStringLiteral("No fields selected for export.")});
        // Only the error message was logged; no file request was made.
        QCOMPARE(box->prompt().log.size(), size_t(1));  // no file dialog
        // D&efaults answered Yes: every field back, in catalogue order.
        box->prompt().answers.push_back(rv::gui::Answer::Yes);
        QTest::mouseClick(w.DefaultsButton, Qt::LeftButton);
        QCOMPARE(cellText(w.ExportGrid, 39, 1), QStringLiteral("Yes"));

        // dBase chosen with a .TXT name is refused and the window stays; a .DBF name then
        // succeeds.
        QTest::mouseClick(w.DBaseFile, Qt::LeftButton);
        box->prompt().clear();
        box->prompt().files.push_back(q(box->root() / "OUT.TXT"));
        QTest::mouseClick(w.StartExportButton, Qt::LeftButton);
        QCOMPARE(box->prompt().texts(), QStringList{QStringLiteral("Invalid file type selected.")});
        QVERIFY(w.isVisible());
        box->prompt().clear();
        box->prompt().files.push_back(q(box->root() / "OUT.DBF"));
        QTest::mouseClick(w.StartExportButton, Qt::LeftButton);
        QCOMPARE(box->prompt().texts(), QStringList{QStringLiteral("Export Complete.")});
        QCOMPARE(settings.exportFileType, 2);
        rv::db::Table e;
        e.setPath(box->root() / "OUT.DBF");
        e.open();
        // With defaults restored, all 40 fields are exported as dBase fields.
        QCOMPARE(e.fieldCount(), 40);
        QCOMPARE(e.asString("TITLE"), std::string("Only"));
    }

    void exportFollowsTheSearchInForce() {
        for (int i = 1; i <= 6; ++i) {
            table.append();
            table.setString("Title", "T" + std::to_string(i));
            table.setNumber("Year", 1990 + i);
            table.post();
        }
        // A search that keeps even years, with its suspend and resume.
        bool inForce = true;
        int suspends = 0, resumes = 0;
        // The filter keeps even years: 1991 to 1996 leaves 1992, 1994 and 1996, that is T2, T4 and
        // T6.
        auto install = [&] { table.setFilter([](rv::db::Table& t) { return int(t.asNumber("Year")) % 2 == 0; }); };
        install();
        SearchHooks search;
        search.inForce = [&] { return inForce; };
        search.suspend = [&] { ++suspends; table.clearFilter(); };
        search.resume = [&] { ++resumes; install(); };
        // Only field 1 (the title) is exported, and with no title line, so each output line is a
        // single quoted title.
        for (int n = 2; n <= 40; ++n) settings.exportFields[n] = false;
        settings.exportFirstRow = false;
        {
            TMyExport w(ExportContext{settings, table, search, 1.0});
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.ExportSearch->isEnabled());
            // When a search is in force, exporting its results is offered and preselected.
            QVERIFY(w.ExportSearch->isChecked());
            saveShot(&w, QStringLiteral("export_search.png"));
            box->prompt().files.push_back(q(box->root() / "found.txt"));
            QTest::mouseClick(w.StartExportButton, Qt::LeftButton);
        }
        QCOMPARE(rvtest::readText(box->root() / "found.txt"), std::string("\"T2\"\r\n\"T4\"\r\n\"T6\"\r\n"));
        // Exporting the search results needs no suspend, so the filter stays as it is.
        QCOMPARE(suspends, 0);
        {
            TMyExport w(ExportContext{settings, table, search, 1.0});
            w.show();
            // Exporting the whole table suspends the search, exports all six records, then resumes
            // it.
            QTest::mouseClick(w.ExportEntire, Qt::LeftButton);
            box->prompt().files.push_back(q(box->root() / "all.txt"));
            QTest::mouseClick(w.StartExportButton, Qt::LeftButton);
            // The gauge is back to 0 once the export has finished.
            QCOMPARE(w.Gauge->value(), 0);
        }
        QCOMPARE(rvtest::readText(box->root() / "all.txt"),
                 std::string("\"T1\"\r\n\"T2\"\r\n\"T3\"\r\n\"T4\"\r\n\"T5\"\r\n\"T6\"\r\n"));
        QCOMPARE(suspends, 1);
        QCOMPARE(resumes, 1);
        // resume reinstalls the filter, so only the three even years are visible again.
        QCOMPARE(table.recordCount(), 3);  // the search is in force again
    }

    void mainWindowCommands() {
        const fs::path file = box->root() / "three.txt";
        writeFile(file, "\"A\"\r\n\"B\"\r\n\"C\"\r\n");
        rv::gui::MainOptions options;
        options.screenSize = QSize(1024, 768);
        {
            rv::gui::TMain main(options);
            QVERIFY(main.started());
            rv::gui::installExchange(main);
            QVERIFY(main.menuItem(QStringLiteral("MenuImport"))->isEnabled());
            QVERIFY(main.menuItem(QStringLiteral("MenuExport"))->isEnabled());
            // With SkipFirst off, all three lines are imported.
            main.settings().importSkipFirst = false;
            box->prompt().files.push_back(q(file));
            // Both handlers are registered before the menu action, one for the format window and
            // one for the import window that opens from it.
            rvtest::whenModal<TImportFormat>([](TImportFormat& f) { QTest::mouseClick(f.FileButton, Qt::LeftButton); });
            rvtest::whenModal<TMyImport>([](TMyImport& w) { QTest::mouseClick(w.StartButton, Qt::LeftButton); });
            main.menuItem(QStringLiteral("MenuImport"))->trigger();
            QCOMPARE(main.table().recordCount(), 3);
            QCOMPARE(box->prompt().texts(), QStringList{QStringLiteral("Import Complete.")});

            box->prompt().files.push_back(q(box->root() / "out.txt"));
            rvtest::whenModal<TMyExport>([](TMyExport& w) {
                // The main window has no search in force, so the search export is disabled.
                QVERIFY(!w.ExportSearch->isEnabled());
                QTest::mouseClick(w.StartExportButton, Qt::LeftButton);
            });
            main.menuItem(QStringLiteral("MenuExport"))->trigger();
            QVERIFY(rvtest::readText(box->root() / "out.txt").find("\"C\"") != std::string::npos);
        }
        // Browse-only mode: nothing can be imported, export stays.
        options.arguments = QStringList{QStringLiteral("/browse")};
        // The /browse argument leaves import disabled while export stays enabled.
        rv::gui::TMain browse(options);
        rv::gui::installExchange(browse);
        QVERIFY(!browse.menuItem(QStringLiteral("MenuImport"))->isEnabled());
        QVERIFY(browse.menuItem(QStringLiteral("MenuExport"))->isEnabled());
    }

    void windowsFitTheSmallestScreen() {
        for (double factor : {1.0, 1.25, 1.6, 2.0}) {
            // Each factor is paired with a screen size: 1.0 with 640x480, 1.25 with 800x600, 1.6
            // with 1024x768 and 2.0 with 1280x1024.
            const QSize screen = factor == 1.0 ? QSize(640, 480) : factor == 1.25 ? QSize(800, 600)
                                                  : factor == 1.6 ? QSize(1024, 768) : QSize(1280, 1024);
            // The import window is built directly, with two import field names, so that its size
            // can be checked without a file dialog.
            TMyImport imp(ImportContext{settings, table, dates, factor}, TMyImport::Kind::Ascii, "x.txt",
                          {"a", "b"});
            QVERIFY2(imp.width() <= screen.width() && imp.height() <= screen.height(),
                     qPrintable(QStringLiteral("import %1x%2 at %3").arg(imp.width()).arg(imp.height()).arg(factor)));
            TMyExport exp(ExportContext{settings, table, {}, factor});
            QVERIFY2(exp.width() <= screen.width() && exp.height() <= screen.height(),
                     qPrintable(QStringLiteral("export %1x%2 at %3").arg(exp.width()).arg(exp.height()).arg(factor)));
            // The file names carry the screen width, for example import_640.png.
            saveShot(&imp, QStringLiteral("import_%1.png").arg(screen.width()));
            saveShot(&exp, QStringLiteral("export_%1.png").arg(screen.width()));
        }
    }
};

// Creates the application object and runs the private slots, with init and cleanup around each
// test.
QTEST_MAIN(ExchangeTest)
#include "test_exchange.moc"
