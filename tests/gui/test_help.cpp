// The help: the collection built from help/, the help window over it, and every way into it
// — Ctrl+H, the Help button and speed button of the main window, and each window's Help
// button opening the topic of its keyword — driven with key presses and mouse clicks.
#include <QAction>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <fstream>

#include "GuiTestSupport.h"
#include "gui/app/SearchCommands.h"
#include "gui/app/TMain.h"
#include "gui/backup/BackupCommands.h"
#include "gui/backup/TMyBackup.h"
#include "gui/backup/TMyRestore.h"
#include "gui/browse/TMySearch.h"
#include "gui/browse/TViewConfig.h"
#include "gui/browse/Viewer.h"
#include "gui/edit/TMyEdit.h"
#include "gui/exchange/TMyExport.h"
#include "gui/exchange/TMyImport.h"
#include "gui/help/Help.h"
#include "gui/help/HelpCollection.h"
#include "gui/help/HelpKeywords.h"
#include "gui/help/HelpWindow.h"

using rv::gui::HelpWindow;
using rv::gui::MainOptions;
using rv::gui::TMain;
using rvtest::Sandbox;
namespace fs = std::filesystem;

namespace {

MainOptions options() {
    MainOptions o;
    o.screenSize = QSize(1024, 768);
    return o;
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

HelpWindow* help() { return rv::gui::openHelpWindow(); }

// The page a URL shows, without its anchor: "topics/input-window.html".
QString page(const QUrl& url) {
    const QString path = url.path();
    return path.mid(path.indexOf(QLatin1String("/topics/")) + 1);
}

// The help window is shown, on the page of `keyword`'s topic, titled `title`.
void checkShowsTopic(const QString& keyword, const QString& title) {
    HelpWindow* w = help();
    QVERIFY2(w && w->isVisible(), qPrintable(keyword));
    const QUrl topic = w->topicOf(keyword);
    QVERIFY2(!topic.isEmpty(), qPrintable(keyword));
    QCOMPARE(w->currentUrl(), topic);
    QCOMPARE(w->currentTitle(), title);
    QVERIFY(w->windowTitle().startsWith(title));
}

// Waits for the engine's contents and index, which are built in the background.
void waitForContentsAndIndex(HelpWindow* w) {
    QTRY_VERIFY_WITH_TIMEOUT(!w->engine()->contentModel()->isCreatingContents() &&
                                 w->engine()->contentModel()->rowCount() > 0,
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->engine()->indexModel()->isCreatingIndex() &&
                                 w->engine()->indexModel()->rowCount() > 0,
                             10000);
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        if (HelpWindow* w = help()) delete w;
    }

    // Ctrl+H, the help speed button and the lettered Help button all open the help at its
    // contents page, over the main window.
    void mainWindowOpensTheContents() {
        Sandbox sb;
        TMain main(options());
        QVERIFY(main.started());
        QVERIFY(!main.MenuContents->isEnabled());  // nothing to open before the help is installed
        rv::gui::installHelp(main);
        QVERIFY(main.MenuContents->isEnabled());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        QTest::keyClick(&main, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(help() && help()->isVisible());
        QCOMPARE(help()->currentUrl(), rv::gui::helpContentsUrl());
        QCOMPARE(help()->currentTitle(), QStringLiteral("Reelvane Videos 97 Help"));
        QCOMPARE(help()->parentWidget(), static_cast<QWidget*>(&main));

        // Away to another page, then the speed button brings the contents back in the same window.
        HelpWindow* first = help();
        first->showKeyword(QString::fromLatin1(rv::gui::helpkey::kExportWindow));
        QCOMPARE(page(first->currentUrl()), QStringLiteral("topics/export-window.html"));
        main.MenuSpeed->trigger();
        QVERIFY(main.HelpSpeed->isVisible() && main.HelpSpeed->isEnabled());
        click(main.HelpSpeed);
        QCOMPARE(help(), first);
        QCOMPARE(help()->currentUrl(), rv::gui::helpContentsUrl());

        delete help();
        main.MenuButtons->trigger();
        QVERIFY(main.HelpButton->isVisible() && main.HelpButton->isEnabled());
        click(main.HelpButton);
        QVERIFY(help() && help()->isVisible());
        QCOMPARE(help()->currentUrl(), rv::gui::helpContentsUrl());

        // Esc closes the help window.
        QVERIFY(QTest::qWaitForWindowActive(help()));
        QWidget* focus = help()->focusWidget();  // Esc goes where the typing goes
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY(!help());
        click(main.HelpButton);
        QVERIFY(help() && help()->isVisible());

        // The contents tree lists the topics and follows the page shown.
        waitForContentsAndIndex(help());
        QCOMPARE(help()->engine()->contentModel()->contentItemAt(help()->Contents->currentIndex())->url(),
                 rv::gui::helpContentsUrl());
        help()->showKeyword(QString::fromLatin1(rv::gui::helpkey::kSearchWindow));
        const QHelpContentItem* item = help()->engine()->contentModel()->contentItemAt(help()->Contents->currentIndex());
        QVERIFY(item);
        QCOMPARE(item->title(), QStringLiteral("The Search Window"));
        // Back returns to the contents page, and the contents tree follows.
        QVERIFY(help()->BackButton->isEnabled());
        click(help()->BackButton);
        QCOMPARE(help()->currentUrl(), rv::gui::helpContentsUrl());
        QCOMPARE(help()->engine()->contentModel()->contentItemAt(help()->Contents->currentIndex())->url(),
                 rv::gui::helpContentsUrl());
        QCOMPARE(help()->windowTitle(), QStringLiteral("Reelvane Videos 97 Help"));
    }

    // Every keyword a window asks for leads to a topic of the built collection, with a title,
    // and every link of every page leads to a page of the collection.
    void everyKeywordHasATopic_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("title");
        using namespace rv::gui::helpkey;
        const std::pair<const char*, const char*> rows[] = {
            {kInputWindow, "Input Window"},
            {kSearchWindow, "Search Window"},
            {kImportWindow, "Import Window"},
            {kExportWindow, "Export Window"},
            {kReportWindow, "Report Window"},
            {kUserDefinedReports, "User Defined Reports"},
            {kBackupAndRestore, "Backup and Restore"},
            {kViewerConfiguration[0], "Viewer Configuration: Title"},
            {kViewerConfiguration[1], "Viewer Configuration: Look and Feel"},
            {kViewerConfiguration[2], "Viewer Configuration: Fields to Show"},
            {kViewerConfiguration[3], "Viewer Configuration: Field Widths"},
            {kViewerConfiguration[4], "Viewer Configuration: Field Order"},
            {kViewerConfiguration[5], "Viewer Configuration: Field Names"},
        };
        // The table covers the keyword list itself, so a keyword added to a window without a
        // row here fails.
        QCOMPARE(std::size(rows), kAll.size());
        for (const char* keyword : kAll) {
            auto row = std::find_if(std::begin(rows), std::end(rows),
                                    [keyword](const auto& r) { return std::string_view(r.first) == keyword; });
            QVERIFY2(row != std::end(rows), keyword);
            QTest::newRow(keyword) << QString::fromLatin1(row->first) << QString::fromLatin1(row->second);
        }
    }
    void everyKeywordHasATopic() {
        QFETCH(QString, keyword);
        QFETCH(QString, title);
        Sandbox sb;
        HelpWindow w(rv::gui::preparedHelpCollection(sb.program()));
        QVERIFY(w.showKeyword(keyword));
        QCOMPARE(w.currentTitle(), title);
        const QByteArray html = w.engine()->fileData(w.currentUrl());
        QVERIFY(html.contains("<h1>"));
    }

    void everyLinkLeadsToAPage() {
        Sandbox sb;
        HelpWindow w(rv::gui::preparedHelpCollection(sb.program()));
        QHelpEngine* engine = w.engine();
        QVERIFY(engine);
        const QList<QUrl> pages = engine->files(QString::fromLatin1(rv::gui::kHelpNamespace), QString(), QStringLiteral("html"));
        QVERIFY2(pages.size() >= 30, qPrintable(QString::number(pages.size())));
        const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        int links = 0;
        for (const QUrl& from : pages) {
            const QString html = QString::fromUtf8(engine->fileData(from));
            for (auto m = href.globalMatch(html); m.hasNext();) {
                QUrl to = from.resolved(QUrl(m.next().captured(1)));
                const QString anchor = to.fragment();
                to.setFragment({});
                const QString target = QString::fromUtf8(engine->fileData(to));
                QVERIFY2(!target.isEmpty(), qPrintable(from.toString() + QStringLiteral(" -> ") + to.toString()));
                if (!anchor.isEmpty())
                    QVERIFY2(target.contains(QStringLiteral("name=\"%1\"").arg(anchor)),
                             qPrintable(from.toString() + QStringLiteral(" -> #") + anchor));
                ++links;
            }
        }
        QVERIFY(links > 100);
    }

    // The Help button of each window opens the topic of its keyword, also while the window
    // is a modal dialog.
    void windowHelpButtonsOpenTheirTopics() {
        Sandbox sb;
        TMain main(options());
        QVERIFY(main.started());
        rv::gui::TMyEdit* editor = rv::gui::installRecordEditor(main);
        rv::gui::installViewer(main);
        rv::gui::installSearch(main);
        main.show();

        // Record editor: its Help item (Ctrl+H), with the editor up as a modal dialog.
        bool editorChecked = false;
        rvtest::whenModal<rv::gui::TMyEdit>([&](rv::gui::TMyEdit& e) {
            QVERIFY(QTest::qWaitForWindowActive(&e));
            QTest::keyClick(&e, Qt::Key_H, Qt::ControlModifier);
            checkShowsTopic(QStringLiteral("Input Window"), QStringLiteral("Input Window"));
            QVERIFY(help());
            QCOMPARE(help()->parentWidget(), static_cast<QWidget*>(&e));
            editorChecked = true;
            e.reject();
        });
        main.menuItem(QStringLiteral("MenuAdd"))->trigger();
        QVERIFY(editorChecked);
        QVERIFY(editor->MenuHelp->isEnabled());

        // Search window.
        bool searchChecked = false;
        rvtest::whenModal<rv::gui::TMySearch>([&](rv::gui::TMySearch& s) {
            QVERIFY(s.HelpButton->isEnabled());
            click(s.HelpButton);
            checkShowsTopic(QStringLiteral("Search Window"), QStringLiteral("Search Window"));
            // The help window takes clicks while the Search window is modal; one over the main
            // window would be blocked.  (Clicks through the window system, which honours
            // modality.)
            auto windowClick = [](QWidget* w) {
                const QPoint at = w->mapTo(w->window(), w->rect().center());
                QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, at);
            };
            QVERIFY(QTest::qWaitForWindowExposed(help()));
            windowClick(help()->ContentsButton);
            QCOMPARE(help()->currentUrl(), rv::gui::helpContentsUrl());
            {
                HelpWindow blocked(rv::gui::preparedHelpCollection(sb.program()), &main);
                blocked.show();
                QVERIFY(QTest::qWaitForWindowExposed(&blocked));
                blocked.showKeyword(QStringLiteral("Import Window"));
                windowClick(blocked.ContentsButton);
                QCOMPARE(page(blocked.currentUrl()), QStringLiteral("topics/import-window.html"));
            }
            searchChecked = true;
        });
        main.menuItem(QStringLiteral("MenuSearch"))->trigger();
        QVERIFY(searchChecked);

        // Viewer configuration: the keyword of the page in front.
        bool viewerChecked = false;
        rvtest::whenModal<rv::gui::TViewConfig>([&](rv::gui::TViewConfig& v) {
            const char* titles[] = {"Viewer Configuration: Title",         "Viewer Configuration: Look and Feel",
                                    "Viewer Configuration: Fields to Show", "Viewer Configuration: Field Widths",
                                    "Viewer Configuration: Field Order",    "Viewer Configuration: Field Names"};
            QTabBar* tabs = v.Pages->tabBar();
            for (int p = 0; p < v.Pages->count(); ++p) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(p).center());
                QCOMPARE(v.Pages->currentIndex(), p);
                click(v.HelpButton);
                checkShowsTopic(QString::fromLatin1(rv::gui::helpkey::kViewerConfiguration[size_t(p)]),
                                QString::fromLatin1(titles[p]));
            }
            viewerChecked = true;
            v.ExitButton->click();
        });
        main.menuItem(QStringLiteral("MenuViewer"))->trigger();
        QVERIFY(viewerChecked);

        // Import, export, backup and restore, each shown as its command shows it.
        {
            rv::gui::TMyImport w(rv::gui::ImportContext{main.settings(), main.table(), main.formats().date(), 1.0},
                                 rv::gui::TMyImport::Kind::Ascii, sb.root() / "films.txt", {"Title"});
            w.show();
            click(w.HelpButton);
            checkShowsTopic(QStringLiteral("Import Window"), QStringLiteral("Import Window"));
        }
        QVERIFY(!help());  // the help window closed with the window it belonged to
        {
            rv::gui::TMyExport w(rv::gui::ExportContext{main.settings(), main.table(), {}, 1.0});
            w.show();
            click(w.HelpButton);
            checkShowsTopic(QStringLiteral("Export Window"), QStringLiteral("Export Window"));
        }
        auto host = rv::gui::mainBackupHost(main);
        {
            rv::gui::TMyBackup w(*host, main.settings());
            w.show();
            click(w.HelpButton);
            checkShowsTopic(QStringLiteral("Backup and Restore"), QStringLiteral("Backup and Restore"));
        }
        {
            rv::gui::TMyRestore w(*host, main.settings());
            w.show();
            click(w.HelpButton);
            checkShowsTopic(QStringLiteral("Backup and Restore"), QStringLiteral("Backup and Restore"));
        }
    }

    // The Index page finds a keyword as it is typed, and Enter opens its topic.
    void indexFindsAKeyword() {
        Sandbox sb;
        rv::gui::showHelp(nullptr);
        HelpWindow* w = help();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        waitForContentsAndIndex(w);
        QTabBar* tabs = w->Navigation->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(w->IndexLookFor->isVisible());
        QTest::keyClicks(w->IndexLookFor, QStringLiteral("pack"));
        QCOMPARE(w->Index->currentIndex().data().toString(), QStringLiteral("Pack Database"));
        QTest::keyClick(w->IndexLookFor, Qt::Key_Return);
        QCOMPARE(page(w->currentUrl()), QStringLiteral("topics/sort-order.html"));
        QCOMPARE(w->currentUrl().fragment(), QStringLiteral("pack"));

        // A keyword with no topic opens the index at the nearest entry instead.
        QVERIFY(!w->showKeyword(QStringLiteral("Viewer Configuration Colours")));
        QCOMPARE(w->Navigation->currentIndex(), 1);
        QCOMPARE(w->IndexLookFor->text(), QStringLiteral("Viewer Configuration Colours"));
    }

    // The Search page finds the pages holding a word.
    void searchFindsAWord() {
        Sandbox sb;
        rv::gui::showHelp(nullptr);
        HelpWindow* w = help();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTabBar* tabs = w->Navigation->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        auto* query = w->SearchQuery->findChild<QLineEdit*>();
        QVERIFY(query && query->isVisible());
        QSignalSpy done(w, &HelpWindow::searchDone);
        QTest::keyClicks(query, QStringLiteral("camouflage"));
        QTest::keyClick(query, Qt::Key_Return);  // waits for the index when it is still being built
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
        const int hits = done.front().front().toInt();
        QVERIFY(hits >= 1);
        QStringList found;
        for (const auto& r : w->engine()->searchEngine()->searchResults(0, hits)) found << page(r.url());
        QVERIFY2(found.contains(QStringLiteral("topics/colors-fonts.html")), qPrintable(found.join(u' ')));

        // A word no page holds finds nothing.
        query->clear();
        QTest::keyClicks(query, QStringLiteral("zzyzzx"));
        QTest::keyClick(query, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 20000);
        QCOMPARE(done.back().front().toInt(), 0);

        // The next help window reuses the index already written beside the collection.
        delete w;
        rv::gui::showHelp(nullptr);
        w = help();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->searchReady(), 20000);
        QSignalSpy again(w, &HelpWindow::searchDone);
        w->Navigation->setCurrentIndex(2);
        query = w->SearchQuery->findChild<QLineEdit*>();
        QTest::keyClicks(query, QStringLiteral("camouflage"));
        QTest::keyClick(query, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(again.size(), 1, 20000);
        QCOMPARE(again.front().front().toInt(), hits);
    }

    // The program opens a copy of the collection in the program folder and renews it when the
    // shipped files differ; without a collection the window says so.
    void workingCopyFollowsTheShippedCollection() {
        Sandbox sb;
        const fs::path shipped = rv::gui::shippedHelpCollection();
        QVERIFY(fs::is_regular_file(shipped));
        const fs::path copy = rv::gui::preparedHelpCollection(sb.program());
        QCOMPARE(copy, sb.program() / "help" / "reelvane.qhc");
        const fs::path docs = copy.parent_path() / "reelvane.qch";
        QCOMPARE(fs::file_size(docs), fs::file_size(shipped.parent_path() / "reelvane.qch"));

        std::ofstream(docs, std::ios::trunc) << "damaged";
        QCOMPARE(rv::gui::preparedHelpCollection(sb.program()), copy);
        QCOMPARE(fs::file_size(docs), fs::file_size(shipped.parent_path() / "reelvane.qch"));
        HelpWindow w(copy);
        QVERIFY(w.showKeyword(QStringLiteral("Input Window")));

        HelpWindow none{fs::path()};
        none.showContents();
        QCOMPARE(none.currentTitle(), QStringLiteral("Help not found"));
        QVERIFY(!none.showKeyword(QStringLiteral("Input Window")));
    }
};

QTEST_MAIN(HelpTest)
#include "test_help.moc"
