// The Reports window's rules: the choice it opens with, what a run covers, the media number
// grid of the label modes, the page range and zoom of the preview, the printer choice.
#include <gtest/gtest.h>

#include "core/reports/ReportWindow.h"

namespace rv::reports {
namespace {

TEST(ReportWindow, WhatToPrintFollowsTheSearchInForce) {
    struct Case {
        int stored;
        bool search;
        int expected;
    };
    const Case cases[] = {
        {1, false, 1}, {2, false, 1},  // Search Criteria without a search: Entire Database
        {1, true, 2},                  // Entire Database with a search: Search Criteria
        {2, true, 2}, {3, false, 3}, {4, true, 4},
        {0, false, 1}, {9, true, 2},   // none of the four: Entire Database, then the search rule
    };
    for (const Case& c : cases)
        EXPECT_EQ(whatToPrintOnOpen(c.stored, c.search), c.expected) << c.stored << " " << c.search;
}

TEST(ReportWindow, TheEntireDatabaseLiftsASearchForTheRunOnly) {
    EXPECT_TRUE(reportRunScope(kEntireDatabase, true).suspendSearch);
    EXPECT_FALSE(reportRunScope(kEntireDatabase, true).coversSearch);
    EXPECT_TRUE(reportRunScope(kSearchCriteria, true).coversSearch);
    EXPECT_FALSE(reportRunScope(kSearchCriteria, true).suspendSearch);
    EXPECT_FALSE(reportRunScope(kEntireDatabase, false).suspendSearch);
    EXPECT_TRUE(labelRunScope(true).suspendSearch);
    EXPECT_FALSE(labelRunScope(false).suspendSearch);
}

TEST(ReportWindow, SortOrderText) {
    const auto name = [](int n) { return n == 1 ? std::string("Title") : n == 11 ? std::string("Year") : std::string("F"); };
    EXPECT_EQ(sortOrderText({1, 0, 11, 0}, name), "Title, Year");
    EXPECT_EQ(sortOrderText({0, 0, 0, 0}, name), "No Sort Order Selected");
}

TEST(ReportWindow, MediaGridLayoutsShowTheCellsOfOneSheet) {
    struct Case {
        bool spine;
        int stock;
        int rows;
        std::optional<MediaCell> notUsed;
    };
    const Case cases[] = {
        {false, rv::labels::Avery5199, 5, {}}, {false, rv::labels::ZLabel, 5, {}}, {false, rv::labels::ProLabel, 5, {}},
        {false, rv::labels::AveryL7654, 6, {}}, {false, rv::labels::UserDefined, 6, {}},
        {true, rv::labels::Avery5199, 8, MediaCell{1, 7}}, {true, rv::labels::ZLabel, 8, MediaCell{1, 7}},
        {true, rv::labels::AveryL7654, 8, {}}, {true, rv::labels::UserDefined, 8, {}},
        {true, rv::labels::ProLabel, 7, MediaCell{1, 6}},
    };
    for (const Case& c : cases) {
        const MediaGridLayout l = mediaGridLayout(c.spine, c.stock);
        EXPECT_EQ(l.rows, c.rows) << c.spine << c.stock;
        EXPECT_EQ(l.notUsed, c.notUsed) << c.spine << c.stock;
        // The cells the window shows for a sheet are the ones the label run reads.
        const auto kind = c.spine ? rv::labels::LabelKind::Spine : rv::labels::LabelKind::Face;
        EXPECT_EQ(2 * l.rows - (l.notUsed ? 1 : 0), rv::labels::gridCellsInUse(kind, c.stock)) << c.spine << c.stock;
    }
}

TEST(ReportWindow, AdaptingTheGridMovesAndClearsTheNotUsedCell) {
    MediaGrid g;
    g[0][0] = "A1";
    g[1][7] = "B8";
    adaptMediaGrid(g, true, rv::labels::Avery5199);  // face to spine on Avery 5199
    EXPECT_EQ(g[1][7], "*NOT USED*");
    EXPECT_EQ(g[0][0], "A1");
    adaptMediaGrid(g, true, rv::labels::ProLabel);   // 7 rows: the marker moves up a row
    EXPECT_EQ(g[1][6], "*NOT USED*");
    EXPECT_EQ(g[1][7], "");
    adaptMediaGrid(g, true, rv::labels::AveryL7654);  // grows to 16 cells: both marker cells empty
    EXPECT_EQ(g[1][6], "");
    EXPECT_EQ(g[1][7], "");
    g[1][7] = "B8";
    adaptMediaGrid(g, true, rv::labels::UserDefined);  // column 2, row 8 is emptied
    EXPECT_EQ(g[1][7], "");
    g[1][3] = "keep";
    adaptMediaGrid(g, false, rv::labels::Avery5199);
    EXPECT_EQ(g[1][3], "keep");
}

TEST(ReportWindow, ProLabelCaption) {
    EXPECT_EQ(proLabelCaption(false), "Prof. Labels W3116");
    EXPECT_EQ(proLabelCaption(true), "Prof. Labels W534");
}

TEST(ReportWindow, PrinterIndexPastTheListSelectsNothing) {
    EXPECT_EQ(printerChoice(1, 3), 1);
    EXPECT_EQ(printerChoice(3, 3), -1);
    EXPECT_EQ(printerChoice(0, 0), -1);
    EXPECT_EQ(printerChoice(-1, 2), -1);
}

TEST(ReportWindow, PageRangeChecks) {
    struct Case {
        const char* start;
        const char* end;
        RangeProblem expected;
    };
    const Case cases[] = {
        {"1", "5", RangeProblem::None}, {" 2 ", "2", RangeProblem::None},
        {"0", "5", RangeProblem::Start}, {"6", "6", RangeProblem::Start}, {"x", "5", RangeProblem::Start},
        {"", "5", RangeProblem::Start},
        {"3", "2", RangeProblem::End}, {"1", "6", RangeProblem::End}, {"1", "", RangeProblem::End},
    };
    for (const Case& c : cases) EXPECT_EQ(checkPageRange(c.start, c.end, 5), c.expected) << c.start << "-" << c.end;
    PageRange r;
    ASSERT_EQ(checkPageRange("2", "4", 5, &r), RangeProblem::None);
    EXPECT_EQ(r.first, 2);
    EXPECT_EQ(r.last, 4);
}

TEST(ReportWindow, ZoomIsClampedAndShownWithOneDecimal) {
    EXPECT_EQ(clampZoom(5), 10);
    EXPECT_EQ(clampZoom(250), 200);
    EXPECT_EQ(parseZoom("75,5"), 75.5);
    EXPECT_EQ(parseZoom(" 300 "), 200);
    EXPECT_FALSE(parseZoom("big"));
    EXPECT_EQ(zoomText(33.3), "33.3");
    EXPECT_EQ(zoomText(100), "100.0");
    EXPECT_EQ(pageOfText(2, 7), "Page 2 of 7");
}

TEST(ReportWindow, FitZoomsLeaveTheMarginAroundThePage) {
    const PageSize letter{8.5, 11};
    // A view of 8.5 x 96 x 1.05 pixels fits the page width at 100 percent.
    EXPECT_NEAR(pageWidthZoom(letter, 8.5 * 96 * 1.05, 96), 100.0, 1e-9);
    // Whole page: the height decides in a square view.
    EXPECT_NEAR(wholePageZoom(letter, 1000, 1000, 96), 100.0 * 1000 / (11 * 96 * 1.05), 1e-9);
    EXPECT_EQ(wholePageZoom(letter, 10, 10, 96), 10.0);  // clamped
}

}  // namespace
}  // namespace rv::reports
