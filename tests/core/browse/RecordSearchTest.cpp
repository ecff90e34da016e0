// The search in force over a real video table, its suspension, and locate.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/Formats.h"
#include "core/browse/Locate.h"
#include "core/browse/RecordSearch.h"
#include "core/db/DbTestSupport.h"

using namespace rv::browse;
using rv::db::Date;
using rv::db::Table;
using rv::db::test::TempDir;

namespace {

// One fixture record; a default Date leaves PurchDate blank, which the date filter below counts as
// earlier than any given date.
struct Video {
    const char* title;
    int year;
    const char* listPrice;
    Date purchased;
};

// Ten records; record numbers 1..10 in this order.
const Video kVideos[] = {
    {"Star Wars", 1977, "19.95", {1997, 3, 5}},  {"Lone Star", 1996, "9.99", {}},
    {"Alien", 1979, "14.5", {1995, 1, 2}},       {"Starman", 1984, "", {1996, 6, 7}},
    {"Aliens", 1986, "19.9", {}},                {"A Star Is Born", 1954, "5", {1990, 1, 1}},
    {"Stargate", 1994, "12", {}},                {"Brazil", 1985, "8", {}},
    {"star trek", 1995, "19.95", {}},            {"Zardoz", 1974, "3", {}},
};

// Criteria of the given levels, each stored as the Search window stores its rows.
SearchCriteria criteriaOf(const rv::app::ShortDateFormat& dates, std::initializer_list<SearchLevelRows> levels) {
    // Each level is stored in the order given, so the levels are ORed in that order; a level
    // storeLevel refuses fails the test but the criteria are still returned.
    SearchCriteria c;
    for (const SearchLevelRows& level : levels) EXPECT_TRUE(storeLevel(c, level, dates).ok());
    return c;
}

class RecordSearchTest : public ::testing::Test {
protected:
    TempDir dir;
    Table t;
    rv::app::ShortDateFormat dates{7, true, [] { return Date{2026, 6, 1}; }};  // mm/dd/yyyy

    // Appends the ten fixture records in array order so that record numbers 1..10 match kVideos,
    // then leaves the cursor on record 1, where locate with its last argument false would begin.
    void SetUp() override {
        Table::createVideoTable(dir / "V.DBF");
        t.setPath(dir / "V.DBF");
        t.setDateCodec(&dates);
        t.open();
        for (const Video& v : kVideos) {
            t.append();
            t.setString("Title", v.title);
            t.setNumber("Year", v.year);
            t.setString("ListPrice", v.listPrice);
            t.setDate("PurchDate", v.purchased);
            t.post();
        }
        t.first();
    }

    // A single level with only row 1, Title, filled in; the match is case-insensitive and anywhere
    // in the title, so "alien" takes both Alien (3) and Aliens (5).
    SearchCriteria titleContains(const char* text) {
        SearchLevelRows rows;
        rows.cell(1) = text;
        SearchCriteria c;
        EXPECT_TRUE(storeLevel(c, rows, dates).ok());
        return c;
    }

    // Record numbers of the rows the table currently presents, in its current order; under a
    // search only the matches appear.
    std::vector<int> shown() {
        std::vector<int> out;
        for (int row = 0; row < t.rowCount(); ++row) out.push_back(t.recNoAtRow(row));
        return out;
    }
};

}  // namespace

// The listener hears each change of state: one true when the search starts and one false when it
// ends.
TEST_F(RecordSearchTest, ASearchFiltersTheTableUntilItEnds) {
    RecordSearch search(t);
    std::vector<bool> heard;
    search.setListener([&](bool inForce) { heard.push_back(inForce); });
    ASSERT_TRUE(search.start(titleContains("alien")));
    EXPECT_TRUE(search.inForce());
    EXPECT_EQ(shown(), (std::vector<int>{3, 5}));
    EXPECT_EQ(t.recordCount(), 2);

    search.end();
    EXPECT_FALSE(search.inForce());
    EXPECT_EQ(t.recordCount(), 10);
    EXPECT_EQ(search.criteria(), titleContains("alien"));  // ending keeps the criteria
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// "star" leaves six records: 1, 2, 4, 6, 7 and 9. A start that matches nothing returns false, and
// the previous filter and criteria stay as they were.
TEST_F(RecordSearchTest, ASearchWithoutMatchesLeavesTheSearchInForceAsItWas) {
    RecordSearch search(t);
    ASSERT_TRUE(search.start(titleContains("star")));
    const std::vector<int> before = shown();
    EXPECT_EQ(before.size(), 6u);

    EXPECT_FALSE(search.start(titleContains("nothing like this")));
    EXPECT_TRUE(search.inForce());
    EXPECT_EQ(search.criteria(), titleContains("star"));
    EXPECT_EQ(shown(), before);

    // Without a search in force a failed one leaves every record shown.
    search.end();
    EXPECT_FALSE(search.start(titleContains("nothing like this")));
    EXPECT_FALSE(search.inForce());
    EXPECT_EQ(t.recordCount(), 10);
    // Empty criteria are refused like criteria that match nothing.
    EXPECT_FALSE(search.start(SearchCriteria{}));
}

// SuspendedSearch lifts the filter for its scope, so all ten records are present while the table
// is closed and reopened; leaving the scope puts the earlier search back in force.
TEST_F(RecordSearchTest, ASuspendedSearchComesBackAfterTheTableIsReopened) {
    RecordSearch search(t);
    ASSERT_TRUE(search.start(titleContains("alien")));
    {
        SuspendedSearch suspended(search);
        EXPECT_TRUE(suspended.wasInForce());
        EXPECT_FALSE(search.inForce());
        EXPECT_EQ(t.recordCount(), 10);
        t.close();
        t.open();
        EXPECT_EQ(t.recordCount(), 10);
    }
    EXPECT_TRUE(search.inForce());
    EXPECT_EQ(shown(), (std::vector<int>{3, 5}));

    // Nothing to suspend: the guard changes nothing.
    search.end();
    {
        SuspendedSearch suspended(search);
        EXPECT_FALSE(suspended.wasInForce());
    }
    EXPECT_FALSE(search.inForce());

    // A dismissed suspension leaves the search ended.
    ASSERT_TRUE(search.start(titleContains("alien")));
    {
        SuspendedSearch suspended(search);
        suspended.dismiss();
    }
    EXPECT_FALSE(search.inForce());
    EXPECT_EQ(t.recordCount(), 10);
}

// Two levels, ORed. The price row keeps records 1 and 9 (19.95; record 5's 19.9 is a different
// number). The date level keeps record 6 (1990) plus the blank dates 2, 5, 7, 8, 9 and 10. Records
// 3 (1995) and 4 (1996) fall out.
TEST_F(RecordSearchTest, TheFilterReadsNumbersAndDatesOfTheTable) {
    SearchLevelRows rows;
    rows.cell(28) = "= 19.95";
    SearchLevelRows second;
    second.cell(35) = "< 01/01/1991";
    second.comparison(35) = RowComparison::Less;
    RecordSearch search(t);
    ASSERT_TRUE(search.start(criteriaOf(dates, {rows, second})));
    // 19.95 exactly; or purchased before 1991, blank dates included.
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 5, 6, 7, 8, 9, 10}));
}

// The last argument true starts from the first row of the current order; false goes on from the
// current record. The field name matches in any case ("title"), and a Start match ignores case
// unless the case flag is true.
TEST_F(RecordSearchTest, LocateFromTheFirstRecordAndOnInTheCurrentOrder) {
    t.orderBy("UPPER(TITLE)");
    // A Star Is Born, Alien, Aliens, Brazil, Lone Star, star trek, Star Wars, Stargate, Starman, Zardoz
    EXPECT_EQ(locate(t, "Title", "star", LocateMatch::Start, false, true), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 9);  // star trek
    EXPECT_EQ(locate(t, "title", "star", LocateMatch::Start, false, false), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 1);  // Star Wars
    EXPECT_EQ(locate(t, "Title", "star", LocateMatch::Start, false, false), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 7);  // Stargate
    EXPECT_EQ(locate(t, "Title", "star", LocateMatch::Start, false, false), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 4);  // Starman
    // No wrap-around: the record stays.
    EXPECT_EQ(locate(t, "Title", "star", LocateMatch::Start, false, false), LocateResult::NotFound);
    EXPECT_EQ(t.recNo(), 4);
    // Case-sensitive finds only the lower-case title; anywhere finds "Lone Star" first.
    EXPECT_EQ(locate(t, "Title", "star", LocateMatch::Start, true, true), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 9);
    // Record 6, A Star Is Born, heads the order and contains "Star", so an Anywhere match from the
    // first row stops there.
    EXPECT_EQ(locate(t, "Title", "star", LocateMatch::Anywhere, false, true), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 6);
    // Exact needs the whole title, so Aliens (5) does not match and Alien (3) is found.
    EXPECT_EQ(locate(t, "Title", "alien", LocateMatch::Exact, false, true), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 3);
    // An unknown field leaves the current record where it was.
    EXPECT_EQ(locate(t, "NoField", "x", LocateMatch::Start, false, true), LocateResult::NoSuchField);
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(fieldNotFoundMessage("NoField"), "Field NoField not found.");
}

// Exact on a number compares values, so "19.90" finds the 19.9 of record 5. Start compares the
// displayed text "14.5", so "14.50" is not a prefix of it. Dates compare in the mm/dd/yyyy display
// format, not as stored yyyymmdd.
TEST_F(RecordSearchTest, LocateComparesWhatTheFieldDisplays) {
    struct Case {
        const char* field;
        const char* value;
        LocateMatch match;
        int found;  // record number, 0 for none
    } cases[] = {
        {"ListPrice", "19.95", LocateMatch::Exact, 1},
        {"ListPrice", "$19.95", LocateMatch::Exact, 0},
        {"ListPrice", "19.9", LocateMatch::Exact, 5},
        {"ListPrice", "19.90", LocateMatch::Exact, 5},  // the same number
        {"ListPrice", "14.50", LocateMatch::Exact, 3},
        {"ListPrice", "-", LocateMatch::Exact, 0},
        {"ListPrice", "1.2.3", LocateMatch::Exact, 0},
        {"ListPrice", "14.5", LocateMatch::Start, 3},    // shown as 14.5
        {"ListPrice", "14.50", LocateMatch::Start, 0},
        {"Year", "1995", LocateMatch::Exact, 9},
        {"Year", "19", LocateMatch::Start, 1},
        {"Year", "95", LocateMatch::Anywhere, 6},  // 1954
        {"PurchDate", "03/05/1997", LocateMatch::Exact, 1},  // the current date format
        {"PurchDate", "1997", LocateMatch::Anywhere, 1},
        {"PurchDate", "19970305", LocateMatch::Exact, 0},
        {"Title", "", LocateMatch::Start, 0},     // an empty value matches nothing
        {"Title", "", LocateMatch::Anywhere, 0},
        {"Star1", "", LocateMatch::Exact, 1},     // ... except an empty field, exactly
    };
    // Each case starts at record 1 in record-number order. "95" Anywhere reaches record 6 (1954)
    // before record 9 (1995).
    for (const Case& c : cases) {
        t.first();
        const LocateResult r = locate(t, c.field, c.value, c.match, false, true);
        EXPECT_EQ(r == LocateResult::Found ? t.recNo() : 0, c.found) << c.field << " " << c.value;
    }
}

// Under the "alien" search only records 3 and 5 can be reached, so "star" is not found, and
// continuing from 3 lands on 5.
TEST_F(RecordSearchTest, LocateReachesOnlyRecordsTheSearchLetsThrough) {
    RecordSearch search(t);
    ASSERT_TRUE(search.start(titleContains("alien")));
    EXPECT_EQ(locate(t, "Title", "star", LocateMatch::Anywhere, false, true), LocateResult::NotFound);
    EXPECT_EQ(locate(t, "Title", "alien", LocateMatch::Start, false, true), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(locate(t, "Title", "alien", LocateMatch::Start, false, false), LocateResult::Found);
    EXPECT_EQ(t.recNo(), 5);
}

// The table has 40 fields. A "~" in a display name shows as a space. Field 3, STAR2, is hidden: it
// keeps its table name as its label, and only the Visible selection drops it, leaving 39. Field
// names are looked up in any case, and an unknown label gives an empty name.
TEST_F(RecordSearchTest, TheFieldListShowsDisplayLabels) {
    rv::app::Settings s;
    s.displayNames[1] = "Movie~Title";
    s.displayNames[2] = "Lead";
    s.displayFields[3] = false;  // hidden: listed by its table name
    auto fields = locateFields(t, s, LocateFieldSelection::All, LocateFieldOrder::ByName);
    ASSERT_EQ(fields.size(), 40u);
    EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end(),
                               [](const LocateField& a, const LocateField& b) { return a.label < b.label; }));
    EXPECT_EQ(labelForField(fields, "TITLE"), "Movie Title");
    EXPECT_EQ(fieldForLabel(fields, "Movie Title"), "TITLE");
    EXPECT_EQ(labelForField(fields, "Star2"), "STAR2");
    EXPECT_EQ(labelForField(fields, "Star1"), "Lead");
    EXPECT_EQ(fieldForLabel(fields, "Nothing"), "");

    auto visible = locateFields(t, s, LocateFieldSelection::Visible, LocateFieldOrder::ByNumber);
    ASSERT_EQ(visible.size(), 39u);
    EXPECT_EQ(visible[0].label, "Movie Title");
    EXPECT_EQ(visible[1].label, "Lead");
    EXPECT_EQ(visible[2].name, "STAR3");
}

// Past the rows next to the start, locate finds its record by one pass over the file: the
// record it lands on must still be the next match in the order, among the records the search
// lets through, deleted ones skipped.
TEST(LocateInALargeTable, EveryNextIsTheNextMatchInTheOrder) {
    TempDir dir;
    Table t;
    rv::db::test::openNewVideoTable(t, dir / "V.DBF");
    rv::db::test::appendVideos(t, 1, 1500);
    // Deleted records must be skipped both by the row walk and by locate.
    for (int r : {7, 700, 1401}) {  // "alpha" titles
        ASSERT_TRUE(t.moveToRecNo(r));
        t.deleteRecord();
    }
    t.orderBy("UPPER(TITLE)");
    SearchLevelRows rows;
    // A Range row with exclusive bounds: years 1911..1989 pass.
    rows.cell(11) = "> 1910 AND < 1990";
    rows.comparison(11) = RowComparison::Range;
    SearchCriteria c;
    rv::app::ShortDateFormat dates;
    ASSERT_TRUE(storeLevel(c, rows, dates).ok());
    RecordSearch search(t);
    ASSERT_TRUE(search.start(c));

    for (const auto& [value, match] : {std::pair{"ALPHA 1", LocateMatch::Start}, std::pair{"golf 14", LocateMatch::Start},
                                       std::pair{"9", LocateMatch::Anywhere}}) {
        // What walking every row from the current one would find.
        std::vector<int> expected;
        // The expected list walks every row, which already follows the title order and the search
        // filter, and keeps each record whose displayed title matches.
        for (int row = 0; row < t.rowCount(); ++row) {
            const int r = t.recNoAtRow(row);
            if (locateMatches(displayedText(t, r, t.fieldIndex("Title")), value, match, false, false))
                expected.push_back(r);
        }
        ASSERT_GT(expected.size(), 2u) << value;
        std::vector<int> found;
        // The first call starts from the first row; every later call goes on from the record just
        // found, until NotFound.
        for (bool first = true; locate(t, "Title", value, match, false, first) == LocateResult::Found; first = false)
            found.push_back(t.recNo());
        EXPECT_EQ(found, expected) << value;
    }
}

// Level one needs a '7' in the title and a year of 1951..1959. Level two needs 2000 + i % 20 below
// 2003, that is i % 20 of 0, 1 or 2; for example i = 40 passes and i = 43 does not.
TEST(SearchInALargeTable, TheRecordsFoundAreTheOnesTheCriteriaDescribe) {
    // Large enough for the search's pass to read text, numbers and dates from record bytes on
    // two threads.
    TempDir dir;
    Table t;
    rv::db::test::openNewVideoTable(t, dir / "V.DBF");
    const int n = 30000;
    rv::db::test::appendVideosInBlocks(t, 1, n);
    t.orderBy("UPPER(TITLE)");
    rv::app::ShortDateFormat dates;  // mm/dd/yyyy
    SearchLevelRows first, second;
    first.cell(1) = "7";
    first.cell(11) = "> 1950 AND < 1960";
    first.comparison(11) = RowComparison::Range;
    second.cell(35) = "< 01/01/2003";
    second.comparison(35) = RowComparison::Less;
    RecordSearch search(t);
    ASSERT_TRUE(search.start(criteriaOf(dates, {first, second})));

    // appendVideos: Title titleOf(i), Year 1900 + i % 100, PurchDate 2000 + i % 20 / 1 + i % 12 / 1 + i % 28.
    std::vector<int> expected;
    for (int i = 1; i <= n; ++i) {
        const int year = 1900 + i % 100;
        const bool level1 = rv::db::test::titleOf(i).find('7') != std::string::npos && year > 1950 && year < 1960;
        const bool level2 = 2000 + i % 20 < 2003;
        if (level1 || level2) expected.push_back(i);
    }
    std::vector<int> found;
    for (int row = 0; row < t.rowCount(); ++row) found.push_back(t.recNoAtRow(row));
    // Rows come in title order, so they are sorted by record number before being compared with the
    // expected list, which is in record-number order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}
