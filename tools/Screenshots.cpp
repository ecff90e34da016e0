// Saves pictures of the main window, the viewer and the windows opened from them as PNG
// files, for looking at the layout as a user would.  Run by scripts/screenshots.sh:
//
//   reelvane_screenshots FOLDER
//
// Each set of pictures runs in a private program and configuration folder with scripted
// prompts, so nothing of the user's own settings is read or changed.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QScrollBar>
#include <QHelpContentWidget>
#include <QHelpIndexWidget>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <cstdio>
#include <string>
#include <vector>

#include "core/app/MainRules.h"
#include "core/db/Table.h"
#include "gui/GuiTestSupport.h"
#include "gui/app/TColorConfig.h"
#include "gui/app/TMain.h"
#include "gui/browse/TViewConfig.h"
#include "gui/browse/Viewer.h"
#include "gui/browse/ViewerGrid.h"
#include "gui/db/TMySortOrder.h"
#include "gui/edit/RecordPrintout.h"
#include "gui/edit/TMyEdit.h"
#include "gui/reports/TMyPreview.h"
#include "gui/reports/TMyReport.h"
#include "gui/reports/TPrintSelect.h"
#include "gui/reports/TUserReport.h"
#include "core/reports/ReportRenderer.h"
#include "core/reports/ReportStore.h"
#include "gui/edit/TSearchAndReplace.h"
#include "gui/help/Help.h"
#include "gui/help/HelpKeywords.h"
#include "gui/help/HelpWindow.h"
#include "gui/help/TAboutBox.h"
#include "gui/help/TTipOfDay.h"
#include "gui/labels/TChooseMedia.h"
#include "gui/labels/TLabelDims.h"
#include "gui/labels/TLabelOptions.h"
#include "gui/labels/TReportFormLabel.h"
#include "print/PageEngines.h"

namespace {

// Processes pending events first, so layout and painting are up to date when the widget is
// grabbed. On success it prints the file's path on standard output; otherwise it reports on
// standard error and returns false. Callers fold the result into `ok` with `&=`, so a failed
// picture marks the run as failed but the remaining pictures are still taken.
bool save(QWidget& w, const QString& file) {
    QApplication::processEvents();
    if (w.grab().save(file)) {
        std::printf("%s\n", qPrintable(file));
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

// Only the screen size is set; every other option keeps its default.
rv::gui::MainOptions onScreen(QSize screen) {
    rv::gui::MainOptions o;
    o.screenSize = screen;
    return o;
}

// The main window in its three button-bar modes, with a search in force, and the colour and
// sort-order windows opened from it.
bool mainWindow(const QString& dir) {
    // Declared first, so it outlives the window and dialogs below, which C++ destroys in reverse
    // order before it.
    rvtest::Sandbox sb;
    const auto db = rvtest::videoTable(sb.root() / "FILMS.DBF", {"Casablanca", "Vertigo", "Alien"});
    // The "Last Database" entry makes the main window start over FILMS.DBF.
    sb.writeProgramIni({{"Last Database", db.string()}});
    rv::gui::TMain w(onScreen(QSize(1280, 1024)));
    w.show();
    // Returning false here, unlike a failed save, ends this set at once; main's `&&` chain then
    // skips every later set.
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    bool ok = true;
    // The index into this array gives the mode number in the file name: MenuSpeed is mode 1,
    // MenuButtons 2, MenuNoButtons 3.
    QAction* items[] = {w.MenuSpeed, w.MenuButtons, w.MenuNoButtons};
    for (int m = 0; m < 3; ++m) {
        items[m]->trigger();
        ok &= save(w, dir + QStringLiteral("/main_mode%1.png").arg(m + 1));
    }
    // The loop leaves the window in the third mode, so MenuSpeed is triggered again after
    // EnableEndSearch and the search picture is taken in the first mode.
    w.EnableEndSearch();
    w.MenuSpeed->trigger();
    ok &= save(w, dir + QStringLiteral("/main_search.png"));
    rv::gui::TColorConfig colors(w, rv::app::ColorWindow::Main);
    colors.show();
    if (!QTest::qWaitForWindowExposed(&colors)) return false;
    ok &= save(colors, dir + QStringLiteral("/colors.png"));
    // Switches to colour set index 12 for the second picture. The dialog is then closed through
    // reject, not accept.
    colors.ColorSetsChange(12);
    ok &= save(colors, dir + QStringLiteral("/colors_camouflage.png"));
    colors.reject();
    // The sort-order dialog and the colour window both stay alive until the function returns.
    rv::gui::TMySortOrder sort(w);
    sort.show();
    if (!QTest::qWaitForWindowExposed(&sort)) return false;
    ok &= save(sort, dir + QStringLiteral("/sort.png"));
    return ok;
}

// The viewer over sixty records in each button-bar mode, and every page of its configuration.
bool viewer(const QString& dir) {
    // No program configuration is written for this set. The table goes into the program folder as
    // MASTER.DBF instead of the sandbox root.
    rvtest::Sandbox sb;
    std::vector<std::string> titles;
    // Titles count down, so record 1 holds "Film number 60" and record 60 holds "Film number 1".
    for (int i = 0; i < 60; ++i) titles.push_back("Film number " + std::to_string(60 - i));
    rvtest::videoTable(sb.program() / "MASTER.DBF", titles);
    {
        rv::db::Table t;
        t.setPath(sb.program() / "MASTER.DBF");
        t.open();
        // Each record is moved to, edited and posted in turn. Odd records get Ingrid Bergman and
        // even ones Cary Grant. Multiples of 3 are Comedy and the rest Drama. Multiples of 4 have
        // Viewed "No". Record 12, for example, is Cary Grant, Comedy, No.
        for (int rec = 1; rec <= 60; ++rec) {
            t.moveToRecNo(rec);
            t.edit();
            t.setString("Star1", rec % 2 ? "Ingrid Bergman" : "Cary Grant");
            t.setString("Category", rec % 3 ? "Drama" : "Comedy");
            t.setString("Viewed", rec % 4 ? "Yes" : "No");
            t.post();
        }
    }
    rv::gui::TMain main(onScreen(QSize(1280, 1024)));
    rv::gui::installRecordEditor(main);
    rv::gui::ViewerGrid* grid = rv::gui::installViewer(main);
    // A fixed 900 x 600 window gives every viewer picture the same size, whatever the screen size
    // chosen later.
    main.resize(900, 600);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main)) return false;
    bool ok = true;
    // The modes are reached by object name through menuItem, in the same order as in mainWindow.
    const char* modes[] = {"MenuSpeed", "MenuButtons", "MenuNoButtons"};
    for (int m = 0; m < 3; ++m) {
        main.menuItem(QString::fromLatin1(modes[m]))->trigger();
        ok &= save(main, dir + QStringLiteral("/viewer_mode%1.png").arg(m + 1));
    }
    // The grid's cells at each screen size, and its last columns (the check boxes of Viewed).
    const std::pair<QAction*, const char*> sizes[] = {
        {main.N640x480, "640"}, {main.N800x600, "800"}, {main.N1024x768, "1024"}, {main.N1280x1024, "1280"}};
    // Each screen-size action is triggered before scrolling. Each size gives two pictures: the
    // grid scrolled fully left, then scrolled to the scroll bar's maximum to show the last
    // columns.
    for (const auto& [item, name] : sizes) {
        item->trigger();
        grid->horizontalScrollBar()->setValue(0);
        ok &= save(main, dir + QStringLiteral("/viewer_") + QString::fromLatin1(name) + QStringLiteral(".png"));
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        ok &= save(main, dir + QStringLiteral("/viewer_") + QString::fromLatin1(name) + QStringLiteral("_right.png"));
    }
    // The configuration window takes the main window's settings and scale factor. One picture is
    // saved per tab of Pages, numbered from 1.
    rv::gui::TViewConfig w(main.settings(), main.scaleFactor(), &main);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    for (int page = 0; page < w.Pages->count(); ++page) {
        w.Pages->setCurrentIndex(page);
        ok &= save(w, dir + QStringLiteral("/viewconfig_page%1.png").arg(page + 1));
    }
    return ok;
}

// The Reports window in report and label mode, the preview at three zooms, the printing
// dialogs, each designer dialog and a printed record, at the scale factors of the 640x480,
// 1024x768 and 1280x1024 screen sizes.
bool reports(const QString& dir) {
    rvtest::Sandbox sb;
    const auto db = rvtest::videoTable(sb.root() / "FILMS.DBF", {"Casablanca", "Vertigo", "Alien", "Star Wars",
                                                                 "Lone Star", "Stargate", "Notorious"});
    sb.writeProgramIni({{"Last Database", db.string()}});
    rv::gui::TMain main(onScreen(QSize(1280, 1024)));
    main.show();
    if (!QTest::qWaitForWindowExposed(&main)) return false;
    bool ok = true;
    // Shows, waits for exposure and saves. A window that is never exposed only yields false into
    // `ok` here, so it does not stop the set the way the early returns elsewhere do.
    auto shot = [&](QWidget& w, const QString& name) {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) return false;
        return save(w, dir + QStringLiteral("/") + name + QStringLiteral(".png"));
    };
    // A copy of the third built-in report. Every designer dialog in the loop works on this copy.
    rv::reports::ReportDefinition current = rv::reports::builtInReports()[2];
    // The store's file is placed in the session's program folder, which lies inside the sandbox.
    rv::reports::ReportStore store(rv::reports::reportFile(main.session().programFolder()));
    // Factors 1.0, 1.6 and 2.0 are named by screen width as 640, 1024 and 1280, the same pairing
    // as in labelWindows.
    for (const auto& [factor, size] : {std::pair{1.0, QStringLiteral("640")}, std::pair{1.6, QStringLiteral("1024")},
                                        std::pair{2.0, QStringLiteral("1280")}}) {
        // Set again at the start of each pass, so every Reports window starts from the same sort
        // levels.
        main.settings().sortLevels = {1, 11, 0, 0};
        {
            // Inside its own block, so the Reports window is destroyed before the printing and
            // designer dialogs of the same pass are created.
            rv::gui::TMyReport r(rv::gui::ReportWindowContext{main.session(), current, factor, {}, {}, {}}, &main);
            ok &= shot(r, QStringLiteral("reports_%1").arg(size));
            r.SpineLabels->click();
            ok &= shot(r, QStringLiteral("reports_labels_%1").arg(size));
            r.ExportEntire->click();
            r.reject();
        }
        // The printer selection is given a fixed list holding one printer name.
        rv::gui::TPrintSelect select(main.settings(), factor, &main, QStringList{QStringLiteral("Office laser")});
        ok &= shot(select, QStringLiteral("printselect_%1").arg(size));
        rv::gui::TPrintRange range(12, main.settings(), factor, &main);
        ok &= shot(range, QStringLiteral("printrange_%1").arg(size));
        rv::gui::TUserReport designer(current, store, false, 2, main.settings(), factor, &main);
        ok &= shot(designer, QStringLiteral("designer_%1").arg(size));
        rv::gui::TRepLayout layout(current, true, current.charsPerLine, main.settings(), factor, &main);
        ok &= shot(layout, QStringLiteral("layout_%1").arg(size));
        // The part dialog works on the first line of the copied report.
        rv::gui::TReportPart part(current.lines[0], 1, 1, current.charsPerLine, main.settings(), factor, &main);
        ok &= shot(part, QStringLiteral("reportpart_%1").arg(size));
        rv::gui::TReportFonts fonts(current, main.settings(), factor, &main);
        ok &= shot(fonts, QStringLiteral("reportfonts_%1").arg(size));
    }

    // The preview of a report over the table at three zooms.
    rv::print::PageStore pages;
    {
        // The source points at the main window's table and formats and sorts on one level. A fixed
        // `today` string keeps the printed date the same on every run.
        rv::reports::ReportSource source;
        source.table = &main.table();
        source.formats = &main.formats();
        source.sortLevels = {1, 0, 0, 0};
        source.today = "12/13/26";
        // The engine collects letter-size pages into `pages`. The renderer fills them completely
        // before the block ends, and the preview below only reads them.
        rv::print::PageStoreEngine engine(pages, rv::reports::kLetter, false, QStringLiteral("Star Report"));
        rv::reports::ReportRenderer(rv::reports::builtInReports()[2], source, engine).run();
    }
    rv::gui::TMyPreview preview(pages, main.settings(), QStringLiteral("Star Report"), false, 1.0, &main);
    preview.resize(800, 600);
    // The file name uses the zoom truncated to an integer, so 33.3 is saved as preview_33.png.
    for (double zoom : {33.3, 75.0, 150.0}) {
        preview.setZoom(zoom);
        ok &= shot(preview, QStringLiteral("preview_%1").arg(int(zoom)));
    }
    // The whole-page view is taken after the three fixed zooms, as a fourth picture.
    preview.ZoomWholePageClick();
    ok &= shot(preview, QStringLiteral("preview_wholepage"));

    // A printed record, as its page would come from the printer (100 dots per inch).
    rv::edit::EditorRecord boxes = rv::edit::clearedRecord();
    boxes[1] = "Casablanca";
    boxes[2] = "Humphrey Bogart";
    boxes[3] = "Ingrid Bergman";
    boxes[11] = "1942";
    boxes[32] = "  /  /    ";
    boxes.setChecked(37, true);
    // At 3937 dots per metre (3937 × 0.0254 ≈ 100 dots per inch), 850 x 1100 pixels make an 8.5 x
    // 11 inch page.
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    // The drawing's result and the save's result both go into `ok`. Because this picture bypasses
    // save(), its path is printed by hand below.
    ok &= rv::gui::drawRecordPages(page, {}, boxes, main.settings(), 1);
    ok &= page.save(dir + QStringLiteral("/record_printout.png"));
    std::printf("%s\n", qPrintable(dir + QStringLiteral("/record_printout.png")));
    return ok;
}

// The label dialogs at the 640 x 480, 1024 x 768 and 1280 x 1024 screen sizes, and the label status window
// after a run.
bool labelWindows(const QString& dir) {
    rvtest::Sandbox sb;
    const auto db = rvtest::videoTable(sb.root() / "FILMS.DBF", {"Casablanca", "Vertigo", "Alien"});
    rv::db::Table table;
    table.setPath(db);
    table.open();
    // Records 1 to 3 get media numbers T001, T002 and T003. The label run below prints faces for
    // the first two.
    for (int rec = 1; rec <= 3; ++rec) {
        table.moveToRecNo(rec);
        table.edit();
        table.setString("MediaNum", "T00" + std::to_string(rec));
        table.post();
    }
    // No main window exists in this set, so the dialogs share one default Settings object.
    rv::app::Settings settings;
    bool ok = true;
    const struct {
        double factor;
        QSize screen;
        const char* name;
    } sizes[] = {{1.0, QSize(640, 480), "640"}, {1.6, QSize(1024, 768), "1024"}, {2.0, QSize(1280, 1024), "1280"}};
    for (const auto& size : sizes) {
        // A fresh context each pass carries that pass's factor and screen size. The dialogs built
        // from it are destroyed at the end of the pass.
        rv::gui::LabelContext ctx;
        ctx.settings = &settings;
        ctx.factor = size.factor;
        ctx.screen = size.screen;
        ctx.table = &table;
        const QString suffix = QString::fromLatin1(size.name) + QStringLiteral(".png");
        rv::gui::TLabelDims dims(ctx);
        dims.show();
        if (!QTest::qWaitForWindowExposed(&dims)) return false;
        ok &= save(dims, dir + QStringLiteral("/labeldims_") + suffix);
        rv::gui::TLabelOptions options(ctx);
        options.show();
        if (!QTest::qWaitForWindowExposed(&options)) return false;
        ok &= save(options, dir + QStringLiteral("/labeloptions_") + suffix);
        // The callback ignores the chosen medium; only the window's look is wanted.
        rv::gui::TChooseMedia choose(ctx, [](const QString&) {});
        choose.show();
        if (!QTest::qWaitForWindowExposed(&choose)) return false;
        ok &= save(choose, dir + QStringLiteral("/choosemedia_") + suffix);
        rv::print::PageStore store;
        rv::print::PageStoreEngine engine(store, rv::reports::kLetter, false, QStringLiteral("Label Printing"));
        rv::gui::TReportFormLabel form(nullptr,
                                       rv::labels::labelRun(settings, rv::labels::gridFromList({"T001", "T002"}),
                                                            rv::labels::LabelKind::Face, 1),
                                       &table, engine, ctx);
        form.show();
        // QTest::qWaitFor uses its default timeout. If the label run has not completed by then,
        // the whole set is abandoned.
        if (!QTest::qWaitFor([&] { return form.completed(); })) return false;
        ok &= save(form, dir + QStringLiteral("/labelstatus_") + suffix);
        choose.reject();
    }
    return ok;
}

// Search and Replace (a field chosen and both texts typed), the Tip of the Day and the About
// box at the 640 x 480, 1024 x 768 and 1280 x 1024 screen sizes of the Options menu.
bool replaceAndHelpWindows(const QString& dir) {
    rvtest::Sandbox sb;
    const auto db = rvtest::videoTable(sb.root() / "FILMS.DBF", {"Casablanca", "Vertigo", "Alien"});
    // With "Show Tips" set to No, no Tip of the Day opens by itself over these pictures.
    sb.writeProgramIni({{"Last Database", db.string()}, {"Show Tips", "No"}});
    // The main window is never shown. Only its screen-size actions and dialog placement are used.
    rv::gui::TMain w(onScreen(QSize(1024, 768)));
    bool ok = true;
    const std::pair<QAction*, const char*> sizes[] = {{w.N640x480, "640"}, {w.N1024x768, "1024"}, {w.N1280x1024, "1280"}};
    for (const auto& [item, name] : sizes) {
        item->trigger();
        const QString suffix = QString::fromLatin1(name) + QStringLiteral(".png");
        rv::gui::TSearchAndReplace replace(w);
        replace.show();
        if (!QTest::qWaitForWindowExposed(&replace)) return false;
        // After setting the combo box to index 13, the field handler is also called directly with
        // the same index.
        replace.FieldBox->setCurrentIndex(13);
        replace.FieldBoxChange(13);
        replace.SearchText->setText(QStringLiteral("sci-fi"));
        replace.ReplaceText->setText(QStringLiteral("Science Fiction"));
        ok &= save(replace, dir + QStringLiteral("/replace_") + suffix);
        // The tip and About windows are placed through the main window, which holds the screen
        // size just triggered.
        const auto place = [&w](QWidget* d) { w.PlaceDialog(d); };
        rv::gui::TTipOfDay tip(w.settings(), place);
        tip.show();
        if (!QTest::qWaitForWindowExposed(&tip)) return false;
        tip.showTip(12);  // the longest tip
        ok &= save(tip, dir + QStringLiteral("/tip_") + suffix);
        rv::gui::TAboutBox about(place);
        about.show();
        if (!QTest::qWaitForWindowExposed(&about)) return false;
        ok &= save(about, dir + QStringLiteral("/about_") + suffix);
    }
    return ok;
}

// The help window at its contents page, at a few topics, and on its index and search pages.
bool helpWindow(const QString& dir) {
    rvtest::Sandbox sb;
    // The help system is started before the window pointer is asked for. A null pointer, or a
    // window that never appears, ends the set.
    rv::gui::showHelp(nullptr);
    rv::gui::HelpWindow* w = rv::gui::openHelpWindow();
    if (!w || !QTest::qWaitForWindowExposed(w)) return false;
    // The contents and the index are built in the background.
    if (!QTest::qWaitFor([w] { return w->Contents->model()->rowCount() > 0 && w->Index->model()->rowCount() > 0; }, 10000))
        return false;
    // The extra event pass lets the filled contents and index paint before the first picture.
    QApplication::processEvents();
    bool ok = save(*w, dir + QStringLiteral("/help_contents.png"));
    const std::pair<const char*, const char*> topics[] = {
        {rv::gui::helpkey::kInputWindow, "help_input_window.png"},
        {rv::gui::helpkey::kSearchWindow, "help_search_window.png"},
        {rv::gui::helpkey::kViewerConfiguration[4], "help_viewer_order.png"},
        {rv::gui::helpkey::kUserDefinedReports, "help_user_reports.png"},
        {rv::gui::helpkey::kBackupAndRestore, "help_backup_restore.png"}};
    // Each keyword moves the same help window to its topic before it is grabbed.
    for (const auto& [keyword, file] : topics) {
        rv::gui::showHelp(nullptr, keyword);
        ok &= save(*w, dir + QLatin1Char('/') + QLatin1String(file));
    }
    // Tab 1 of Navigation is the index page; "sort" is typed into its look-up box.
    w->Navigation->setCurrentIndex(1);
    QTest::keyClicks(w->IndexLookFor, QStringLiteral("sort"));
    ok &= save(*w, dir + QStringLiteral("/help_index.png"));
    w->Navigation->setCurrentIndex(2);
    // The spy is created before Return is pressed, so a searchDone signal emitted quickly is not
    // missed. If no line edit is found, the search page is saved without a query.
    if (auto* query = w->SearchQuery->findChild<QLineEdit*>()) {
        QSignalSpy done(w, &rv::gui::HelpWindow::searchDone);
        QTest::keyClicks(query, QStringLiteral("spine labels"));
        QTest::keyClick(query, Qt::Key_Return);
        if (!done.wait(20000)) return false;
    }
    ok &= save(*w, dir + QStringLiteral("/help_search.png"));
    // The help window is deleted here, before the sandbox goes away.
    delete w;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The Fusion style is set before any window is built, so every picture uses the same style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: reelvane_screenshots FOLDER\n");
        return 2;
    }
    // Converted with the local 8-bit encoding, matching how the command line arrives in argv.
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // The sets run in this order. The first one to return false stops the rest, and the exit code
    // becomes 1. A usage error exits with 2, and success exits with 0.
    const bool ok = mainWindow(dir) && viewer(dir) && reports(dir) && labelWindows(dir) && replaceAndHelpWindows(dir) &&
                    helpWindow(dir);
    return ok ? 0 : 1;
}
