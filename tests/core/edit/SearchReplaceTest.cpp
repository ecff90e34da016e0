// Search and replace: the checks of the two texts, the whole-value match by field kind, the
// run over the table held exclusively (questions, counters, the sort tag, the search in
// force) and what an engine error in the middle leaves behind; reelvane-cli replace.
#include "core/edit/SearchReplace.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/app/Session.h"
#include "core/browse/RecordSearch.h"
#include "core/browse/SearchCriteria.h"
#include "core/db/DbTestSupport.h"
#include "core/db/SortOrder.h"
#include "core/db/Table.h"

namespace rv::edit {
namespace {

using db::Table;
using db::test::TempDir;

// These are the box numbers of the fields the tests use. The fixture writes them by the column
// names Title, Year, Category, ListPrice and PurchDate.
constexpr int kTitle = 1, kYear = 11, kCategory = 14, kListPrice = 28, kPurchDate = 35;

// The run's questions answered from a list (Yes when it runs out), and every counter drawn.
struct Answers : ReplaceFeedback {
    // Answers are used front first. Once the list is empty, every question is answered Yes.
    std::vector<bool> answers;
    std::vector<std::string> questions;
    // Every counters snapshot the run sends, in order, including the one sent before the first
    // record.
    std::vector<ReplaceCounters> drawn;
    int reopened = 0;
    // Holds the last value passed to busy(). The tests expect false after a run, including a
    // failed or aborted one.
    bool busyNow = false;
    bool confirm(const std::string& question) override {
        questions.push_back(question);
        if (answers.empty()) return true;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void counters(const ReplaceCounters& c) override { drawn.push_back(c); }
    void busy(bool on) override { busyNow = on; }
    void tableReopened() override { ++reopened; }
};

// Year and PurchDate default to empty, which the tests use as blank values.
struct Row {
    Row(std::string t, std::string c, std::string y = {}, std::string d = {})
        : title(std::move(t)), category(std::move(c)), year(std::move(y)), purchDate(std::move(d)) {}
    std::string title, category, year, purchDate;
};

class SearchReplace : public ::testing::Test {
protected:
    // Each test gets a new empty video table in its own temporary directory. The fixture's table
    // knows the path but is not opened here.
    void SetUp() override {
        path = dir / "FILMS.DBF";
        Table::createVideoTable(path);
        table.setPath(path);
    }

    // Fills the table, builds the sort tag by title and opens it shared in that order.
    void fill(const std::vector<Row>& rows, const std::string& sort = db::BuildSortString({1, 0, 0, 0})) {
        // Kept so that run() passes the same expression the sort tag was built from. An empty
        // string means no sort order.
        sortExpression = sort;
        table.open();
        for (const Row& r : rows) {
            table.append();
            table.setString("Title", r.title);
            table.setString("Category", r.category);
            table.setString("Year", r.year);
            table.setString("PurchDate", r.purchDate);
            table.post();
        }
        // The tag is rebuilt with this table closed. The open() that follows leaves it open,
        // shared, for the runs.
        table.close();
        db::rebuildSortTag(table, sortExpression);
        table.open();
    }

    ReplaceRun run(int field, const std::string& search, const std::string& replacement, bool confirm = false) {
        // The search is passed only after startSearch. The same feedback object collects questions
        // and counters across runs until a test resets it.
        return runSearchAndReplace(table, sortExpression, searchInForce ? &search_ : nullptr,
                                   {field, search, replacement, confirm}, db::defaultDateCodec(), feedback);
    }

    // Puts a search for titles containing `text` in force; the runs lift and restore it.
    void startSearch(const char* text) {
        browse::SearchLevelRows rows;
        // Cell 1 of the first search level is the Title column, so the search keeps records whose
        // title contains the text.
        rows.cell(1) = text;
        browse::SearchCriteria criteria;
        browse::storeLevel(criteria, rows, app::ShortDateFormat());
        ASSERT_TRUE(search_.start(criteria));
        searchInForce = true;
    }

    // A field of every record in record order, read from the file by another table.
    std::vector<std::string> column(const char* name) {
        // A separate Table reads the file itself. It sees only posted data, in physical record
        // order from 1, whatever index or search the fixture's table has.
        Table other;
        other.setPath(path);
        other.open();
        std::vector<std::string> out;
        for (int r = 1; r <= other.physicalRecordCount(); ++r) out.push_back(other.valueAt(r, other.fieldIndex(name)));
        return out;
    }

    TempDir dir;
    std::filesystem::path path;
    Table table;
    std::string sortExpression;
    // Bound to the fixture's table, which is declared before it and so exists when the search is
    // built.
    browse::RecordSearch search_{table};
    bool searchInForce = false;
    Answers feedback;
};

// replaceInput gives the input box for a field: its kind, length and mask. Title is plain text of
// up to 60 characters with no mask.
TEST(SearchReplaceRules, FieldKindsAndMasks) {
    EXPECT_EQ(replaceInput(kTitle).kind, ReplaceKind::Text);
    EXPECT_EQ(replaceInput(kTitle).maxLength, 60);
    EXPECT_TRUE(replaceInput(kTitle).mask.empty());
    EXPECT_EQ(replaceInput(kYear).kind, ReplaceKind::Number);
    EXPECT_EQ(replaceInput(kListPrice).mask, "ccccccccc;1");
    EXPECT_EQ(replaceInput(kPurchDate).kind, ReplaceKind::Date);
    EXPECT_EQ(replaceInput(kPurchDate).mask, "99/99/0000;1");
    // Slot 0 is unused. The list holds fields 1 to 40 in order.
    std::array<std::string, 41> names;
    for (int f = 1; f <= 40; ++f) names[static_cast<std::size_t>(f)] = "Name " + std::to_string(f);
    const auto list = replaceFieldList(names);
    ASSERT_EQ(list.size(), 40u);
    EXPECT_EQ(list.front(), "Name 1");
    EXPECT_EQ(list.back(), "Name 40");
}

// Each case gives the refusal message expected, or none, and the box it points at. The search text
// is checked before the replacement, so "abc" with an empty replacement reports the search.
TEST(SearchReplaceRules, ChecksInTheWindowsOrder) {
    struct Case {
        int field;
        const char* search;
        const char* replacement;
        std::string_view message;  // "" when the request passes
        ReplaceBox box;
    };
    // Year refuses an empty value, a trailing point and a comma. It accepts "0" as a search but
    // not an empty replacement. ListPrice takes spaces, a sign, a leading point and an exponent. A
    // blank date pattern with any separator, or a month of 13, is refused. A padded " 1/2/1997 "
    // and the leap day 02/29/1996 pass.
    const Case cases[] = {
        {0, "x", "y", kNoFieldSelected, ReplaceBox::Field},
        {kTitle, "", "", "", ReplaceBox::Field},  // text: either may be empty
        {kYear, "", "1999", kInvalidSearchValue, ReplaceBox::Search},
        {kYear, "12.", "1999", kInvalidSearchValue, ReplaceBox::Search},
        {kYear, "1,5", "1999", kInvalidSearchValue, ReplaceBox::Search},  // no separators removed
        {kYear, "0", "", kInvalidReplacementValue, ReplaceBox::Replacement},
        {kYear, "abc", "", kInvalidSearchValue, ReplaceBox::Search},  // the search text first
        {kListPrice, " +.5 ", "-1.25e2", "", ReplaceBox::Field},
        {kPurchDate, "/  /", "01/02/1997", kInvalidSearchDate, ReplaceBox::Search},
        {kPurchDate, "-  -", "01/02/1997", kInvalidSearchDate, ReplaceBox::Search},
        {kPurchDate, "13/45/1997", "01/02/1997", kInvalidSearchDate, ReplaceBox::Search},
        {kPurchDate, "01/02/1997", ".  .", kInvalidReplacementDate, ReplaceBox::Replacement},
        {kPurchDate, " 1/2/1997 ", "02/29/1996", "", ReplaceBox::Field},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.search) + " -> " + c.replacement);
        // The request is only checked here; no table is involved.
        const CheckedReplace checked = checkReplace({c.field, c.search, c.replacement, false}, db::defaultDateCodec());
        if (c.message.empty()) {
            EXPECT_FALSE(checked.refusal);
            continue;
        }
        ASSERT_TRUE(checked.refusal);
        EXPECT_EQ(checked.refusal->message, c.message);
        EXPECT_EQ(checked.refusal->box, c.box);
    }
    EXPECT_EQ(replaceInUseMessage(),
              "Search and Replace requires exclusive use of the DBase File.  Make sure that the DBase File is not in "
              "use by another program  or that no other users are running the software or that no other copies of "
              "the software are in use.");
}

TEST_F(SearchReplace, TextMatchesTheWholeValueWithoutRegardToCaseOfAToZ) {
    fill({{"A", "Horror"}, {"B", "HORROR"}, {"C", "horrors"}, {"D", "hOrRoR"}, {"E", "Com\xe9" "die"}, {"F", "COM\xe9" "DIE"},
          {"G", "COM\xc9" "DIE"}, {"H", ""}});
    // The search and replacement are trimmed. "Horror", "HORROR" and "hOrRoR" match the whole
    // value, giving found 3. "horrors" does not, and the empty H does not. Processed counts all 8
    // records.
    ReplaceRun r = run(kCategory, "  horror ", "  Scary Stuff ");
    EXPECT_EQ(r.status, ReplaceRun::Status::Completed);
    EXPECT_EQ(r.message, "Global Search and Replace Complete.");
    EXPECT_EQ(r.counters.processed, 8);
    EXPECT_EQ(r.counters.found, 3);
    EXPECT_EQ(r.counters.changed, 3);
    // Accented letters (Windows-1252 bytes) match only in the same case.
    r = run(kCategory, "com\xe9" "die", "Comedy");
    EXPECT_EQ(r.counters.found, 2);
    EXPECT_EQ(column("Category"), (std::vector<std::string>{"Scary Stuff", "Scary Stuff", "horrors", "Scary Stuff",
                                                             "Comedy", "Comedy", "COM\xc9" "DIE", ""}));
}

TEST_F(SearchReplace, EmptySearchTextFillsEmptyFieldsAndEmptyReplacementEmptiesThem) {
    fill({{"A", "Drama"}, {"B", ""}, {"C", "drama"}, {"D", ""}});
    // An empty search matches only empty fields, here B and D.
    ReplaceRun r = run(kCategory, "", "Unsorted");
    EXPECT_EQ(r.counters.changed, 2);
    EXPECT_EQ(column("Category"), (std::vector<std::string>{"Drama", "Unsorted", "drama", "Unsorted"}));
    // "DRAMA" matches "Drama" and "drama", and the empty replacement clears both.
    r = run(kCategory, "DRAMA", "");
    EXPECT_EQ(r.counters.changed, 2);
    EXPECT_EQ(column("Category"), (std::vector<std::string>{"", "Unsorted", "", "Unsorted"}));
}

TEST_F(SearchReplace, NumbersReadEmptyAsZeroAndDatesNeverMatchEmpty) {
    fill({{"A", "", "0", "03/05/1997"}, {"B", "", "", ""}, {"C", "", "1997", "03/05/1997"}, {"D", "", "1997.0", ""}});
    // "0" matches A's "0" and B's empty Year, because an empty number reads as zero.
    ReplaceRun r = run(kYear, "0", "1950");
    EXPECT_EQ(r.counters.changed, 2);
    // 1.997e3 equals 1997, so both "1997" and "1997.0" match.
    r = run(kYear, "1.997e3", "2001");  // the exact value, however it is written
    EXPECT_EQ(r.counters.changed, 2);
    EXPECT_EQ(column("Year"), (std::vector<std::string>{"1950", "1950", "2001", "2001"}));
    // "3/5/1997" matches the two 03/05/1997 dates. The empty dates of B and D are never found.
    r = run(kPurchDate, "3/5/1997", "12/24/1999");
    EXPECT_EQ(r.counters.found, 2);
    EXPECT_EQ(column("PurchDate"), (std::vector<std::string>{"12/24/1999", "", "12/24/1999", ""}));
    // A number with an exponent is stored by its value.
    r = run(kYear, "2001", "2.5e1");
    // "2.5e1" is stored as its value, written "25".
    EXPECT_EQ(column("Year"), (std::vector<std::string>{"1950", "1950", "25", "25"}));
}

TEST_F(SearchReplace, NoToEveryQuestionCountsFoundAndChangesNothingAndEachQuestionNamesTheTitle) {
    fill({{"Alien", "Horror"}, {"Big", "Comedy"}, {"The \"Thing\"", "horror"}});
    feedback.answers = {false, false};
    // With confirm on, a question is asked for each found record, giving found 2. Answering No
    // changes nothing.
    ReplaceRun r = run(kCategory, "horror", "Scary", true);
    EXPECT_EQ(r.counters.found, 2);
    EXPECT_EQ(r.counters.changed, 0);
    // The title goes inside quotes as it stands; its own quotes are kept.
    EXPECT_EQ(feedback.questions, (std::vector<std::string>{"Item = \"Alien\".  Change this record?",
                                                            "Item = \"The \"Thing\"\".  Change this record?"}));
    EXPECT_EQ(column("Category"), (std::vector<std::string>{"Horror", "Comedy", "horror"}));
    // No then Yes: only the second changes; the counters were drawn for every record.
    feedback = {};
    feedback.answers = {false, true};
    r = run(kCategory, "horror", "Scary", true);
    EXPECT_EQ(r.counters.changed, 1);
    EXPECT_EQ(column("Category"), (std::vector<std::string>{"Horror", "Comedy", "Scary"}));
    // Four snapshots: one before the walk and one after each of the three records, whether or not
    // it matched.
    ASSERT_EQ(feedback.drawn.size(), 4u);  // at the start and after each of the three records
    EXPECT_EQ(feedback.drawn.back().processed, 3);
    EXPECT_FALSE(feedback.busyNow);
}

TEST_F(SearchReplace, VisitsEveryRecordUnderASearchAndPutsTheSearchAndTheSortTagBack) {
    fill({{"Star Wars", "SF"}, {"Vertigo", "SF"}, {"Lone Star", "Drama"}, {"Alien", "sf"}});
    // The search keeps "Star Wars" and "Lone Star", so only 2 records are visible.
    startSearch("star");
    ASSERT_EQ(table.recordCount(), 2);

    ReplaceRun r = run(kCategory, "sf", "Science Fiction");
    EXPECT_EQ(r.status, ReplaceRun::Status::Completed);
    // The walk ignores the search. All 4 records are processed, and the three SF values in any
    // case change, which leaves out Drama.
    EXPECT_EQ(r.counters.processed, 4);
    EXPECT_EQ(r.counters.changed, 3);
    EXPECT_TRUE(search_.inForce());
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_TRUE(table.isOpen());
    // The run ends with the table shared again, the sort tag selected and current, and the same
    // search applied.
    EXPECT_FALSE(table.exclusive());
    EXPECT_EQ(table.indexName(), db::kSortTagName);
    EXPECT_EQ(table.tagStatus(db::kSortTagName), Table::TagStatus::Current);
    table.first();
    // By title order, "Lone Star" comes before "Star Wars" among the records the search keeps.
    EXPECT_EQ(table.asString("Title"), "Lone Star");
}

TEST_F(SearchReplace, WithoutASortOrderNoTagIsSelectedAfterwards) {
    // An empty sort expression builds no tag.
    fill({{"B", "x"}, {"A", "x"}}, "");
    EXPECT_TRUE(run(kCategory, "x", "y").completed());
    EXPECT_EQ(table.indexName(), "");
    table.first();
    // With no tag, the first record is the first appended, "B".
    EXPECT_EQ(table.asString("Title"), "B");
}

TEST_F(SearchReplace, AnotherHolderGetsTheInUseMessageAndNothingChanges) {
    fill({{"A", "x"}});
    // A second open of the file keeps the run from getting exclusive use.
    Table other;
    other.setPath(path);
    other.open();
    const ReplaceRun r = run(kCategory, "x", "y");
    EXPECT_EQ(r.status, ReplaceRun::Status::InUse);
    EXPECT_EQ(r.message, replaceInUseMessage());
    EXPECT_TRUE(table.isOpen());
    EXPECT_FALSE(table.exclusive());
    EXPECT_EQ(table.indexName(), db::kSortTagName);
    // Closed before column() opens the file again. The value "x" was not changed.
    other.close();
    EXPECT_EQ(column("Category"), (std::vector<std::string>{"x"}));
}

// An engine error on a record in the middle of the walk stops the run with that error; the
// table is open shared again with its sort tag current and the search back in force.
TEST_F(SearchReplace, AnEngineErrorInTheMiddleLeavesTheTableSharedIndexedAndSearched) {
    fill({{"Delta", "", "1980"}, {"Alpha", "", "1991"}, {"Charlie", "", "1991"}});
    // "h" keeps Alpha and Charlie but not Delta.
    startSearch("h");
    ASSERT_EQ(table.recordCount(), 2);
    // A value a Year cannot hold fails on the second record.
    const ReplaceRun r = run(kYear, "1991", "1e20");
    EXPECT_EQ(r.status, ReplaceRun::Status::Failed);
    EXPECT_NE(r.message.find("too large"), std::string::npos) << r.message;
    // Found is counted before the failing write, but processed counts only the finished record,
    // and nothing was changed.
    EXPECT_EQ(r.counters.processed, 1);
    EXPECT_EQ(r.counters.found, 1);
    EXPECT_EQ(r.counters.changed, 0);
    EXPECT_TRUE(table.isOpen());
    EXPECT_FALSE(table.exclusive());
    // Browse state means no edit is left pending on the failed record.
    EXPECT_EQ(table.state(), Table::State::Browse);
    EXPECT_EQ(table.indexName(), db::kSortTagName);
    EXPECT_EQ(table.tagStatus(db::kSortTagName), Table::TagStatus::Current);
    EXPECT_TRUE(search_.inForce());
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_FALSE(feedback.busyNow);
    // Another program can have the table right away; the failed record kept its value.
    EXPECT_EQ(column("Year"), (std::vector<std::string>{"1980", "1991", "1991"}));
    // A second run getting exclusive use shows the failed run let go of the file.
    EXPECT_TRUE(run(kYear, "1991", "1992").completed());
    EXPECT_EQ(column("Year"), (std::vector<std::string>{"1980", "1992", "1992"}));
}

// A table that cannot be changed (its file is shorter than its header says) fails while the
// tag is dropped: the abort message, and the table shared again in its sort order.
TEST_F(SearchReplace, AFailureWhileDroppingTheTagAbortsAndLeavesTheTableShared) {
    fill({{"B", "x"}, {"A", "x"}});
    table.close();
    // Cutting 10 bytes makes the file shorter than its header claims, so the table opens
    // read-only.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 10);
    table.open();
    ASSERT_FALSE(table.isWritable());
    const ReplaceRun r = run(kCategory, "x", "y");
    // Aborted, not Failed, with the fixed abort message. The sort tag is still selected
    // afterwards.
    EXPECT_EQ(r.status, ReplaceRun::Status::Aborted);
    EXPECT_EQ(r.message, kReplaceAborted);
    EXPECT_TRUE(table.isOpen());
    EXPECT_FALSE(table.exclusive());
    EXPECT_EQ(table.indexName(), db::kSortTagName);
    EXPECT_FALSE(feedback.busyNow);
}

TEST_F(SearchReplace, APendingEditIsPostedBeforeTheRun) {
    fill({{"A", "x"}});
    table.first();
    // The edit is left unposted. The run posts it first, so the search finds "pending" and the
    // file ends with "done".
    table.edit();
    table.setString("Category", "pending");
    EXPECT_TRUE(run(kCategory, "PENDING", "done").completed());
    EXPECT_EQ(column("Category"), (std::vector<std::string>{"done"}));
}

TEST(ReplaceCommand, PrintsTheCountersAndTheWindowsMessages) {
    TempDir dir;
    const auto db = dir / "V.DBF";
    {
        Table t;
        Table::createVideoTable(db);
        t.setPath(db);
        t.open();
        for (const char* c : {"Horror", "horror", "Horrors"}) {
            t.append();
            t.setString("Category", c);
            t.post();
        }
    }
    // "HORROR" matches Horror and horror but not Horrors. The counters print one per line, then
    // the completion message, with exit code 0.
    auto run = db::test::runCli(dir.path(), {"replace", db.string(), "Category", "HORROR", "Scary"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "Processed 3\nFound 2\nChanged 2\nGlobal Search and Replace Complete.\n");
    // A refused request exits with 1 and writes only its message to the error output.
    run = db::test::runCli(dir.path(), {"replace", db.string(), "Year", "x", "1"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Invalid search value entered.  Please correct.\n");
    Table holder;
    holder.setPath(db);
    holder.open();
    // The field may be given by number; 14 is Category. The open holder makes the command report
    // the in-use message.
    run = db::test::runCli(dir.path(), {"replace", db.string(), "14", "scary", "x"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, replaceInUseMessage() + "\n");
}

}  // namespace
}  // namespace rv::edit
