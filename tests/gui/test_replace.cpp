// Tools > Search and Replace driven by keys and clicks: choosing a field sets both boxes up,
// the window's checks, questions naming the Title, the counters, the search in force and the
// sort order coming back, another holder, an engine error in the middle, browse-only mode;
// and its layout at every screen size.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "core/db/SortOrder.h"
#include "gui/app/TMain.h"
#include "gui/browse/Viewer.h"
#include "gui/common/Messages.h"
#include "gui/common/Placement.h"
#include "gui/edit/TMyEdit.h"
#include "gui/edit/TSearchAndReplace.h"

using rv::gui::TMain;
using rv::gui::TSearchAndReplace;
using rvtest::Sandbox;

namespace {

// The main window over FILMS.DBF (sorted by title), with Search and Replace installed.
struct Program {
    // Builds a five-record FILMS.DBF in the sandbox, gives each record a Category, and writes the
    // table's sort settings and the program settings. It then creates the main window, which opens
    // the table named as Last Database. Each Program has its own Sandbox, so two can exist at
    // once, as the browse-only test does.
    explicit Program(QStringList arguments = {}) {
        db = rvtest::videoTable(sb.root() / "FILMS.DBF", {"Star Wars", "Vertigo", "Lone Star", "Alien", "Stargate"});
        {
            rv::db::Table t;
            t.setPath(db);
            t.open();
            // Three of these spell sci-fi in different letter cases and the last adds a word. The
            // replace tests use them to show that matching ignores case but must take the whole
            // value, so "SCI-FI Adventure" is never changed.
            const char* categories[] = {"Sci-Fi", "Thriller", "Western", "sci-fi", "SCI-FI Adventure"};
            int i = 0;
            // The loop walks the records in table order and takes one category for each. The array
            // has exactly as many entries as the five titles above, so adding a title needs a
            // category too.
            for (t.first(); !t.eof(); t.next()) {
                t.edit();
                t.setString("Category", categories[i++]);
                t.post();
            }
        }
        // The sort section sits beside the table. The confirmed-replace and engine-error tests
        // expect this order back afterwards, with "Alien" first.
        std::ofstream(sb.root() / "FILMS.INI") << "[Sort Order]\r\nPrimary Sort=1\r\n";
        // Last Database makes the new main window open the sandbox table at start.
        sb.writeProgramIni({{"Last Database", db.string()}, {"Show Tips", "No"}});
        rv::gui::MainOptions options;
        options.screenSize = QSize(1024, 768);
        options.arguments = std::move(arguments);
        main = std::make_unique<TMain>(options);
        rv::gui::installRecordEditor(*main);
        rv::gui::installViewer(*main);
        rv::gui::installSearchAndReplace(*main);
        main->show();
    }

    // A field of every record in record order, as another program reads the file.
    std::vector<std::string> column(const char* name) const {
        // Opens its own read-only Table rather than the window's, and reads by physical record
        // number from 1 up to the physical count. Neither the index nor a search in force changes
        // what is returned, so the tests see what reached the file.
        rv::db::Table t;
        t.setPath(db);
        t.setReadOnly(true);
        t.open();
        std::vector<std::string> out;
        for (int r = 1; r <= t.physicalRecordCount(); ++r) out.push_back(t.valueAt(r, t.fieldIndex(name)));
        return out;
    }

    // Declared first so it is built before and destroyed after the main window. Members are
    // destroyed in reverse order, so main, which holds the table open, goes before the sandbox's
    // files do.
    Sandbox sb;
    std::filesystem::path db;
    std::unique_ptr<TMain> main;
};

// Chooses a field as a user does: the focus into the list, the start of its name typed and
// the arrow key pressed `down` times.
void chooseField(TSearchAndReplace& d, const QString& name, int down = 0) {
    // The combo box joins keystrokes typed within the keyboard input interval into one search.
    // Waiting 50 ms past it keeps the prefix from being added to one typed by an earlier call, as
    // when a test chooses "Purch" and then "Year".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new keyboard search
    d.FieldBox->setFocus();
    // Typing a prefix selects the first entry whose text starts with it. For example, "Categ"
    // selects entry 13, "Category", and the window then reports field() as 14.
    QTest::keyClicks(d.FieldBox, name);
    // Each Down moves one entry past the first match; "Purch" with one Down lands on the date
    // field the tests check as 35.
    for (int i = 0; i < down; ++i) QTest::keyClick(d.FieldBox, Qt::Key_Down);
}

// Opens the window from the Tools menu's shortcut and runs `act` on it.
bool runWindow(TMain& w, std::function<void(TSearchAndReplace&)> act) {
    bool ran = false;
    // The handler is set up before the shortcut because the window is modal: the key click does
    // not return until the window closes, so act has to run from inside it. A failing QVERIFY in
    // act returns from the lambda only, but the failure is still recorded.
    rvtest::whenModal<TSearchAndReplace>([&](TSearchAndReplace& d) {
        ran = true;
        QVERIFY(QTest::qWaitForWindowActive(&d));
        act(d);
    });
    // If neither the shortcut nor the menu action opens the window, ran stays false and the
    // caller's QVERIFY fails.
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    if (!ran) w.MenuSearchReplace->trigger();  // shortcuts need an active window
    return ran;
}

}  // namespace

class ReplaceTest : public QObject {
    Q_OBJECT

private slots:
    // With no field chosen, Start must raise exactly one Error message and change nothing. The
    // window stays open and the focus goes back to the field list.
    void startWithoutAFieldSaysSoAndNothingElse() {
        Program p;
        QVERIFY(runWindow(*p.main, [&](TSearchAndReplace& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Search and Replace"));
            // Forty fields are offered and none is selected at first, which is what makes the
            // Start click below fail.
            QCOMPARE(d.FieldBox->count(), 40);
            QCOMPARE(d.FieldBox->currentIndex(), -1);
            QCOMPARE(d.FieldBox->itemText(13), QStringLiteral("Category"));
            QVERIFY(!d.ConfirmBox->isChecked());
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().texts(), QStringList{QStringLiteral("No field has been selected.")});
            QCOMPARE(p.sb.prompt().messages().front().title, QStringLiteral("Error"));
            QVERIFY(d.isVisible());
            QVERIFY(QApplication::focusWidget() == d.FieldBox);
        }));
        // Read back from the file after the window closed: record 1 still holds its original
        // category.
        QCOMPARE(p.column("Category")[0], std::string("Sci-Fi"));
    }

    void confirmedTextReplaceAsksByTitleAndChangesTheWholeValuesOnly() {
        Program p;
        // Answers are used in order, one per question: No for the first matching record (Star
        // Wars) and Yes for the second (Alien).
        p.sb.prompt().answers = {rv::gui::Answer::No, rv::gui::Answer::Yes};
        QVERIFY(runWindow(*p.main, [&](TSearchAndReplace& d) {
            chooseField(d, QStringLiteral("Categ"));
            QCOMPARE(d.field(), 14);
            // The search box limit follows the chosen field; Category allows 20 characters here.
            QCOMPARE(d.SearchText->maxLength(), 20);
            // Tab and the focus widget are used instead of naming SearchText, so this also checks
            // the tab order from the list to the search box and on to the replacement box.
            QTest::keyClick(d.FieldBox, Qt::Key_Tab);
            // The spaces around the text do not stop matches: both "Sci-Fi" and "sci-fi" are asked
            // about below, so surrounding spaces are dropped and case is ignored.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" sci-fi "));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() == d.ReplaceText);
            QTest::keyClicks(d.ReplaceText, QStringLiteral("Science Fiction"));
            QTest::mouseClick(d.ConfirmBox, Qt::LeftButton);
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
        }));
        const auto messages = p.sb.prompt().messages();
        // There are two questions, one for each whole-value match, then the closing message;
        // "SCI-FI Adventure" is not asked about.
        QCOMPARE(messages.size(), std::size_t(3));
        // The questions come in record order and name the Title, whatever field is replaced.
        QCOMPARE(messages[0].title, QStringLiteral("Confirm"));
        QCOMPARE(messages[0].text, QStringLiteral("Item = \"Star Wars\".  Change this record?"));
        QCOMPARE(messages[0].buttons, rv::gui::Buttons::YesNo);
        QCOMPARE(messages[0].defaultAnswer, rv::gui::Answer::Yes);
        QCOMPARE(messages[1].text, QStringLiteral("Item = \"Alien\".  Change this record?"));
        QCOMPARE(messages[2].title, QStringLiteral("Finished"));
        QCOMPARE(messages[2].text, QStringLiteral("Global Search and Replace Complete."));
        // Only record 4 (Alien, answered Yes) changed; record 1 was answered No and keeps
        // "Sci-Fi".
        QCOMPARE(p.column("Category"), (std::vector<std::string>{"Sci-Fi", "Thriller", "Western", "Science Fiction",
                                                                  "SCI-FI Adventure"}));
        // The viewer's order is the title order again.
        TMain& w = *p.main;
        // After the run the window's table is back on the sort tag and no longer held exclusively,
        // so the viewer shows title order with Alien first.
        QCOMPARE(w.table().indexName(), std::string(rv::db::kSortTagName));
        QVERIFY(!w.table().exclusive());
        w.table().first();
        QCOMPARE(w.table().asString("Title"), std::string("Alien"));
    }

    // A number field is searched for "0". Every record's play time is empty, yet all five are
    // found and changed, so an empty number matches zero.
    void countersAndZeroMatchingAnEmptyNumber() {
        Program p;
        TSearchAndReplace* seen = nullptr;
        QString drawn;
        QVERIFY(runWindow(*p.main, [&](TSearchAndReplace& d) {
            seen = &d;
            chooseField(d, QStringLiteral("Play"));
            // The entry for this prefix is field 12, and its numeric field limits the search box
            // to 9 characters.
            QCOMPARE(d.field(), 12);
            QCOMPARE(d.SearchText->maxLength(), 9);
            d.SearchText->setFocus();
            QTest::keyClicks(d.SearchText, QStringLiteral("0"));
            d.ReplaceText->setFocus();
            QTest::keyClicks(d.ReplaceText, QStringLiteral("95"));
            // Without the confirm box checked no question is asked, so the run ends without any
            // scripted answers.
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            // processed counts records visited, found counts those matching, and changed counts
            // those written; here all three are 5.
            QCOMPARE(d.counters().processed, 5);
            QCOMPARE(d.counters().found, 5);
            QCOMPARE(d.counters().changed, 5);
            // counterText groups digits in threes with commas, so 1234567 becomes "1,234,567".
            drawn = d.counterText(1234567);
            // The screenshot is taken only when the variable names a folder. The window is hidden
            // again so the modal flow goes on as before.
            if (!qEnvironmentVariableIsEmpty("REELVANE_SCREENSHOTS")) {
                d.show();
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                d.grab().save(qEnvironmentVariable("REELVANE_SCREENSHOTS") + QStringLiteral("/TSearchAndReplace-done.png"));
                d.hide();
            }
        }));
        QVERIFY(seen);
        QCOMPARE(drawn, QStringLiteral("1,234,567"));
        // The chosen field is stored in the RunTime column; each of the five records now holds
        // "95".
        QCOMPARE(p.column("RunTime"), (std::vector<std::string>(5, "95")));
        // The only message is the completion notice, since no question was asked.
        QCOMPARE(p.sb.prompt().texts(), QStringList{QStringLiteral("Global Search and Replace Complete.")});
    }

    // Checks run on the search value first, then on the replacement. Each failure shows its
    // message and moves the focus to the box at fault, and the window stays open.
    void theChecksPutTheFocusIntoTheBoxNamed() {
        Program p;
        QVERIFY(runWindow(*p.main, [&](TSearchAndReplace& d) {
            chooseField(d, QStringLiteral("Purch"), 1);
            QCOMPARE(d.field(), 35);
            // The date field puts an input mask on the search box; the Year field below removes
            // it.
            QVERIFY(!d.SearchText->inputMask().isEmpty());
            // Nothing typed in the search date.
            d.ReplaceText->setFocus();
            // The search box is left empty while only the replacement is filled.
            QTest::keyClicks(d.ReplaceText, QStringLiteral("01021997"));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().texts().last(), QStringLiteral("Invalid search date entered.  Please correct."));
            QVERIFY(QApplication::focusWidget() == d.SearchText);
            // Month 13 makes a date that cannot exist, so the same search-date message appears.
            QTest::keyClicks(d.SearchText, QStringLiteral("13451997"));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().texts().last(), QStringLiteral("Invalid search date entered.  Please correct."));
            // A number field: the replacement is checked after the search text.
            chooseField(d, QStringLiteral("Year"));
            QCOMPARE(d.SearchText->text(), QString());
            QVERIFY(d.SearchText->inputMask().isEmpty());
            d.SearchText->setFocus();
            QTest::keyClicks(d.SearchText, QStringLiteral("1990"));
            d.ReplaceText->setFocus();
            // The space makes "19 90" fail the number check even though the search value "1990"
            // passes.
            QTest::keyClicks(d.ReplaceText, QStringLiteral("19 90"));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().texts().last(),
                     QStringLiteral("Invalid replacement value entered.  Please correct."));
            QVERIFY(QApplication::focusWidget() == d.ReplaceText);
            QVERIFY(d.isVisible());
        }));
        // There are three messages and no completion notice: none of the runs started, and record
        // 1's year is still 1990.
        QCOMPARE(p.sb.prompt().texts().size(), 3);
        QCOMPARE(p.column("Year")[0], std::string("1990"));
    }

    void aDateTypedInTheMaskIsReplaced() {
        Program p;
        {
            // The date is written to record 1 by a separate Table before the window opens; then
            // the update menu command is triggered on the main window.
            rv::db::Table t;
            t.setPath(p.db);
            t.open();
            t.first();
            t.edit();
            t.setString("PurchDate", "03/05/1997");
            t.post();
        }
        p.main->MenuUpdateDatabase->trigger();
        QVERIFY(runWindow(*p.main, [&](TSearchAndReplace& d) {
            chooseField(d, QStringLiteral("Purch"), 1);
            d.SearchText->setFocus();
            // "03051997" typed into the mask reads as 03/05/1997, the stored value. The
            // replacement is written back in the same slashed form.
            QTest::keyClicks(d.SearchText, QStringLiteral("03051997"));
            d.ReplaceText->setFocus();
            QTest::keyClicks(d.ReplaceText, QStringLiteral("12241999"));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            QCOMPARE(d.counters().changed, 1);
        }));
        QCOMPARE(p.column("PurchDate"), (std::vector<std::string>{"12/24/1999", "", "", "", ""}));
    }

    void everyRecordIsVisitedUnderASearchAndTheSearchComesBack() {
        Program p;
        TMain& w = *p.main;
        // Three titles contain "star": Star Wars, Lone Star and Stargate.
        QVERIFY(w.search().start(rvtest::titleCriteria("star")));
        QCOMPARE(w.table().recordCount(), 3);
        QVERIFY(runWindow(w, [&](TSearchAndReplace& d) {
            chooseField(d, QStringLiteral("Categ"));
            d.SearchText->setFocus();
            QTest::keyClicks(d.SearchText, QStringLiteral("SCI-FI"));
            d.ReplaceText->setFocus();
            QTest::keyClicks(d.ReplaceText, QStringLiteral("SF"));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            // All five records are visited although the search shows three. The two changed are
            // Star Wars and Alien, each holding "SCI-FI" in some letter case.
            QCOMPARE(d.counters().processed, 5);
            QCOMPARE(d.counters().changed, 2);  // "Alien" is outside the search
        }));
        // The search is in force again, with its label shown and the count back at 3.
        QVERIFY(w.searchInForce());
        QVERIFY(w.SearchOnLabel->isVisibleTo(&w));
        QCOMPARE(w.CountLabel->text(), QStringLiteral("3"));
        QCOMPARE(p.column("Category"), (std::vector<std::string>{"SF", "Thriller", "Western", "SF", "SCI-FI Adventure"}));
    }

    void anotherHolderGetsTheInUseMessageAndTheWindowStays() {
        Program p;
        // While another holder keeps the file open, Start shows the exclusive-use message named
        // for this window and writes nothing. The main table stays open with all five records
        // counted.
        rvtest::Holder holder(p.db);
        QVERIFY(holder.holding());
        QVERIFY(runWindow(*p.main, [&](TSearchAndReplace& d) {
            chooseField(d, QStringLiteral("Categ"));
            d.SearchText->setFocus();
            QTest::keyClicks(d.SearchText, QStringLiteral("western"));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().texts(),
                     QStringList{rv::gui::exclusiveUseMessage(QStringLiteral("Search and Replace"))});
            QVERIFY(d.isVisible());
        }));
        QVERIFY(p.main->table().isOpen());
        QCOMPARE(p.main->CountLabel->text(), QStringLiteral("5"));
        QCOMPARE(p.column("Category")[2], std::string("Western"));
    }

    // A value the field cannot hold fails on the first matching record: the engine's error is
    // shown, the window stays, and the table is shared, in title order and searched again.
    void anEngineErrorLeavesTheTableSharedIndexedAndSearched() {
        Program p;
        TMain& w = *p.main;
        QVERIFY(w.search().start(rvtest::titleCriteria("star")));
        QVERIFY(runWindow(w, [&](TSearchAndReplace& d) {
            chooseField(d, QStringLiteral("Year"));
            d.SearchText->setFocus();
            QTest::keyClicks(d.SearchText, QStringLiteral("1992"));
            d.ReplaceText->setFocus();
            // "1e20" gets past the checks made before the run, so the failure comes from the
            // write: the message carries the program title, not the window's invalid-value text.
            QTest::keyClicks(d.ReplaceText, QStringLiteral("1e20"));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            QCOMPARE(p.sb.prompt().messages().size(), std::size_t(1));
            QCOMPARE(p.sb.prompt().messages().front().title, rv::gui::kProgramTitle);
            QVERIFY(d.isVisible());
            // The run stopped on the second record it visited. processed counts that record, and
            // changed stays 0.
            QCOMPARE(d.counters().processed, 2);
            QCOMPARE(d.counters().changed, 0);
        }));
        // Even after the failure the table is no longer exclusive, is back on a current sort tag
        // and has its search again.
        QVERIFY(!w.table().exclusive());
        QCOMPARE(w.table().indexName(), std::string(rv::db::kSortTagName));
        QCOMPARE(w.table().tagStatus(rv::db::kSortTagName), rv::db::Table::TagStatus::Current);
        QVERIFY(w.searchInForce());
        QCOMPARE(w.CountLabel->text(), QStringLiteral("3"));
        // A second holder opening the file shows that the exclusive hold was released.
        rvtest::Holder other(p.db);  // another program can open it at once
        QVERIFY(other.holding());
    }

    void browseOnlyModeDisablesIt() {
        // The /BROWSE argument puts the window in browse mode and disables the menu item. A normal
        // Program built alongside shows it enabled, with Ctrl+F as its shortcut.
        Program p({QStringLiteral("/BROWSE")});
        QVERIFY(p.main->browseMode());
        QVERIFY(!p.main->MenuSearchReplace->isEnabled());
        Program q;
        QVERIFY(q.main->MenuSearchReplace->isEnabled());
        QCOMPARE(q.main->MenuSearchReplace->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    }

    void cancelClosesWithoutChanges() {
        Program p;
        QVERIFY(runWindow(*p.main, [&](TSearchAndReplace& d) {
            chooseField(d, QStringLiteral("Categ"));
            // Cancel closes the window with a field chosen, and no message is shown.
            QTest::mouseClick(d.CancelButton, Qt::LeftButton);
            QVERIFY(!d.isVisible());
        }));
        QVERIFY(p.sb.prompt().texts().isEmpty());
    }

    void layoutAtEveryScreenSize() {
        Program p;
        const QByteArray shots = qgetenv("REELVANE_SCREENSHOTS");
        for (double factor : {1.0, 1.6}) {
            // For each scale factor a fresh window is placed for a 1280 by 1024 screen. Every
            // visible label, button and line edit must lie inside its parent. Label texts must fit
            // their width, and button texts, with the shortcut ampersand removed, must fit with 12
            // pixels to spare.
            TSearchAndReplace d(*p.main);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            rv::gui::placeDialog(&d, p.main->settings(), factor, QSize(1280, 1024));
            for (QWidget* c : d.findChildren<QWidget*>()) {
                // Hidden widgets, top-level ones and the combo box's own child widgets are
                // skipped.
                if (!c->isVisibleTo(&d) || !c->parentWidget() || c->parentWidget()->inherits("QComboBox")) continue;
                if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c))
                    QVERIFY2(c->parentWidget()->rect().contains(c->geometry()), qPrintable(c->objectName()));
                if (auto* l = qobject_cast<QLabel*>(c))
                    QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
                if (auto* b = qobject_cast<QAbstractButton*>(c))
                    QVERIFY2(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) <= b->width() - 12,
                             qPrintable(b->objectName()));
            }
            if (!shots.isEmpty()) {
                // With no keyboard input, the index is set and the change handler called directly,
                // so both boxes are set up for Category before the screenshot. The file names are
                // built from the factor, as 1 and 1.6.
                d.FieldBox->setCurrentIndex(13);
                d.FieldBoxChange(13);
                d.SearchText->setText(QStringLiteral("sci-fi"));
                d.ReplaceText->setText(QStringLiteral("Science Fiction"));
                d.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/TSearchAndReplace-%1.png").arg(factor));
            }
        }
    }
};

QTEST_MAIN(ReplaceTest)
#include "test_replace.moc"
