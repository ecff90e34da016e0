// Label sheets: where labels stand on the stocks, the kind codes, the media number grid, the
// dimensions dialog's checks and the checks before a label run.
#include <gtest/gtest.h>

#include "core/app/Settings.h"
#include "core/labels/LabelSheet.h"

namespace rv::labels {
namespace {

TEST(LabelSheet, LabelPositionsOnTheStocks) {
    const app::Settings s;
    // Avery 5199 face: two columns 3.06 + 0.25 apart, rows 1.8325 apart without a gap.
    const LabelGeometry face = stockGeometry(s, Avery5199, LabelKind::Face);
    const struct {
        int k;
        double x, y;
    } faces[] = {{1, 1.1, 0.9}, {2, 1.1 + 3.31, 0.9}, {3, 1.1, 0.9 + 1.8325}, {10, 1.1 + 3.31, 0.9 + 4 * 1.8325}};
    for (const auto& c : faces) {
        const LabelPosition p = labelPosition(face, LabelKind::Face, c.k);
        EXPECT_NEAR(p.x, c.x, 1e-12) << c.k;
        EXPECT_NEAR(p.y, c.y, 1e-12) << c.k;
    }
    // L7654 spine: one column, 16 labels 0.667 apart from 0.625.
    const LabelGeometry spine = stockGeometry(s, AveryL7654, LabelKind::Spine);
    EXPECT_EQ(spine.count, 16);
    EXPECT_NEAR(labelPosition(spine, LabelKind::Spine, 16).y, 0.625 + 15 * 0.667, 1e-12);
    EXPECT_NEAR(labelPosition(spine, LabelKind::Spine, 16).x, 1.42, 1e-12);
    // A spine gap adds to every step.
    const LabelGeometry gapped{0.5, 1.0, 5.0, 0.5, 0.1, 10};
    EXPECT_NEAR(labelPosition(gapped, LabelKind::Spine, 3).y, 0.5 + 2 * 0.6, 1e-12);

    // Every fixed stock's sheet lies on its paper.
    for (int stock = 1; stock <= 4; ++stock)
        for (LabelKind kind : {LabelKind::Face, LabelKind::Spine}) {
            const LabelGeometry g = stockGeometry(s, stock, kind);
            const LabelPosition last = labelPosition(g, kind, g.count);
            const auto paper = stockPaper(stock);
            EXPECT_LE(last.y + g.height, paper.height) << stock;
            EXPECT_LE(labelPosition(g, kind, kind == LabelKind::Face ? 2 : 1).x + g.width, paper.width) << stock;
        }
}

TEST(LabelSheet, UserDefinedStockComesFromTheSettings) {
    app::Settings s;
    s.spineTopMargin = 0.3;
    s.spineCount = 7;
    const LabelGeometry g = stockGeometry(s, UserDefined, LabelKind::Spine);
    EXPECT_EQ(g, (LabelGeometry{0.3, 1.45, 5.7, 0.6562, 0, 7}));
    EXPECT_EQ(stockGeometry(s, UserDefined, LabelKind::Face), (LabelGeometry{1.0, 1.10, 3.06, 1.8125, 0.25, 10}));
    // An unknown "Label Size" counts as Avery 5199.
    EXPECT_EQ(stockGeometry(s, 9, LabelKind::Face), stockGeometry(s, Avery5199, LabelKind::Face));
    // A count edited by hand beyond the sheet is held at 16.
    s.spineCount = 40;
    EXPECT_EQ(labelsOnSheet(stockGeometry(s, UserDefined, LabelKind::Spine)), 16);
}

TEST(LabelSheet, KindCodes) {
    for (int stock = 1; stock <= 5; ++stock) {
        const int face = labelKindCode(LabelKind::Face, stock), spine = labelKindCode(LabelKind::Spine, stock);
        EXPECT_EQ(face, 2 * stock - 1);
        EXPECT_EQ(spine, 2 * stock);
        EXPECT_EQ(kindOfCode(face), LabelKind::Face);
        EXPECT_EQ(kindOfCode(spine), LabelKind::Spine);
        EXPECT_EQ(stockOfCode(face), stock);
        EXPECT_EQ(stockOfCode(spine), stock);
    }
    EXPECT_EQ(stockInfo(ProLabel).faceName, "Prof. Labels W3116");
    EXPECT_EQ(stockInfo(ProLabel).spineName, "Prof. Labels W534");
}

TEST(LabelSheet, GridIsReadRowByRowTrimmedAndCut) {
    MediaGrid grid = gridFromList({"A1", "  B2  ", "C3", "", "ABCDEFGHIJKLMNO"});
    EXPECT_EQ(grid[0][0], "A1");
    EXPECT_EQ(grid[1][0], "  B2  ");
    EXPECT_EQ(grid[0][1], "C3");
    EXPECT_EQ(grid[0][2], "ABCDEFGHIJKLMNO");
    EXPECT_EQ(labelMediaNumber(grid, 2), "B2");
    EXPECT_EQ(labelMediaNumber(grid, 4), "");
    EXPECT_EQ(labelMediaNumber(grid, 5), "ABCDEFGHIJ");
    EXPECT_EQ(labelMediaNumber(grid, 17), "");
}

TEST(LabelSheet, GridCellsInUse) {
    const struct {
        LabelKind kind;
        int stock, cells;
    } cases[] = {{LabelKind::Face, Avery5199, 10}, {LabelKind::Face, AveryL7654, 12}, {LabelKind::Face, ProLabel, 10},
                 {LabelKind::Face, ZLabel, 10},    {LabelKind::Face, UserDefined, 12}, {LabelKind::Spine, Avery5199, 15},
                 {LabelKind::Spine, AveryL7654, 16}, {LabelKind::Spine, ProLabel, 13}, {LabelKind::Spine, ZLabel, 15},
                 {LabelKind::Spine, UserDefined, 16}};
    for (const auto& c : cases) EXPECT_EQ(gridCellsInUse(c.kind, c.stock), c.cells) << c.stock;
}

TEST(LabelSheet, DimensionsDialogChecks) {
    const DimsTexts good{"1.0", "1.10", "3.06", "1.8125", "0.25", "10", "0.6", "1.45", "5.7", "0.6562", "0", "15"};
    const DimsResult ok = readDims(good);
    ASSERT_FALSE(ok.problem);
    EXPECT_EQ(ok.face, (LabelGeometry{1.0, 1.10, 3.06, 1.8125, 0.25, 10}));
    EXPECT_EQ(ok.spine, (LabelGeometry{0.6, 1.45, 5.7, 0.6562, 0, 15}));

    const struct {
        DimsEdit edit;
        const char* text;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {FaceTop, "abc", kBadTopMargin},
        {FaceTop, "", kBadTopMargin},
        {FaceTop, " .5 ", nullptr},
        {FaceTop, "-0.25", nullptr},       // no range checks on margins and gaps
        {FaceLeft, "1.x", kBadLeftMargin},
        {FaceLeft, "1.2.3", kBadLeftMargin},
        {FaceWidth, "0", kBadWidth},       // zero and negative sizes are refused
        {FaceWidth, "-3.06", kBadWidth},
        {FaceHeight, "0.0", kBadHeight},
        {FaceGap, "0", nullptr},
        {FaceGap, "0,25", kBadGap},        // a decimal comma is not a decimal point
        {FaceCount, "2.5", kBadCount},
        {FaceCount, "0", kBadCount},       // outside 1..16
        {FaceCount, "17", kBadCount},
        {FaceCount, "16", nullptr},
        {FaceCount, "99999999999999", kBadCount},
        {SpineTop, "x", kBadTopMargin},
        {SpineWidth, "-1", kBadWidth},
        {SpineHeight, "h", kBadHeight},
        {SpineGap, "1e2", kBadGap},
        {SpineCount, "1", nullptr},
        {SpineCount, "-4", kBadCount},
    };
    for (const auto& c : cases) {
        DimsTexts t = good;
        t[static_cast<std::size_t>(c.edit)] = c.text;
        const DimsResult r = readDims(t);
        if (!c.message) {
            EXPECT_FALSE(r.problem) << c.text;
            continue;
        }
        ASSERT_TRUE(r.problem) << c.text;
        EXPECT_EQ(r.problem->edit, c.edit) << c.text;
        EXPECT_STREQ(r.problem->message, c.message) << c.text;
    }
    // The first bad edit in dialog order is the one reported.
    DimsTexts two = good;
    two[SpineLeft] = "?";
    two[FaceCount] = "?";
    EXPECT_EQ(readDims(two).problem->edit, FaceCount);
}

TEST(LabelSheet, DimsTextsShowFourDecimalsAndWholeCounts) {
    app::Settings s;
    s.faceGap = 0.098;
    const DimsTexts t = dimsTexts(s);
    EXPECT_EQ(t[FaceTop], "1.0000");
    EXPECT_EQ(t[FaceGap], "0.0980");
    EXPECT_EQ(t[FaceCount], "10");
    EXPECT_EQ(t[SpineHeight], "0.6562");
    EXPECT_EQ(t[SpineCount], "15");
}

TEST(LabelSheet, RunChecksItemsThenMediaNumbersInUse) {
    app::Settings s;
    MediaGrid grid;
    EXPECT_EQ(labelRunProblem(s, grid, LabelKind::Face, Avery5199), kNoMediaNumbersMessage);
    // Only the cell the spine sheet of Avery 5199 leaves unused holds something.
    grid[1][7] = "*NOT USED*";
    EXPECT_EQ(labelRunProblem(s, grid, LabelKind::Spine, Avery5199), kNoMediaNumbersMessage);
    EXPECT_FALSE(labelRunProblem(s, grid, LabelKind::Spine, AveryL7654));
    grid[1][7] = "";
    grid[0][0] = "   ";
    EXPECT_EQ(labelRunProblem(s, grid, LabelKind::Face, Avery5199), kNoMediaNumbersMessage);
    grid[0][0] = " T1 ";
    EXPECT_FALSE(labelRunProblem(s, grid, LabelKind::Face, Avery5199));
    // All eight flags off: the Options message comes first.
    s.labelShowsMediaNumber = s.labelShowsTitle = s.labelShowsRating = s.labelShowsStartCounter = false;
    s.labelShowsStopCounter = s.labelShowsYear = s.labelShowsPlayTime = s.labelShowsCategory = false;
    EXPECT_EQ(labelRunProblem(s, MediaGrid{}, LabelKind::Face, Avery5199), kNoLabelItemsMessage);
    s.labelShowsCategory = true;
    // A user-defined sheet edited by hand into one that cannot be drawn.
    s.faceWidth = 0;
    EXPECT_EQ(labelRunProblem(s, grid, LabelKind::Face, UserDefined), kBadWidth);
    EXPECT_FALSE(labelRunProblem(s, grid, LabelKind::Spine, UserDefined));
}

}  // namespace
}  // namespace rv::labels
