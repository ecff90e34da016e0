// The report designer's rules on a definition in memory: re-fitting lines, width changes,
// the line count and margin checks, Update's copy of the form, one item changed.
#include <gtest/gtest.h>

#include "core/reports/Designer.h"

namespace rv::reports {
namespace {

// Builds one report item from a kind, a width and a field number; the width is cast to a 16-bit
// integer and the field to an unsigned byte, so values outside those ranges wrap.
ReportItem item(std::string kind, int width, int field = 0) {
    ReportItem i;
    i.kind = std::move(kind);
    i.width = static_cast<std::int16_t>(width);
    i.field = static_cast<std::uint8_t>(field);
    return i;
}

// Starts from a fresh line, whose first item is 150 wide, and sets that width to 0 so only the
// given items carry width; the items then overwrite the slots from the front, and the slots after
// them keep the fresh line's contents.
ReportLine lineOf(std::initializer_list<ReportItem> items) {
    ReportLine l = freshLine();
    l[0].width = 0;
    std::size_t i = 0;
    for (const auto& it : items) l[i++] = it;
    return l;
}

// Adds up every item's width; the refit tests use it to check that a refitted line fills exactly
// the characters per line.
int sum(const ReportLine& l) {
    int s = 0;
    for (const auto& i : l) s += i.width;
    return s;
}

// Field-name lookup handed to partFieldList, partListIndex and layoutCells; field n reads as
// "Name<n>", so a cell text such as "Name1" shows which field number was looked up.
std::string name(int n) { return "Name" + std::to_string(n); }

TEST(Designer, RefitShrinkingTheLastItemOpensAFillerBehindIt) {
    ReportLine l = freshLine();  // item 1: 150 wide
    // 150 is more than 90, so item 1 is cut to 90; then shrinking it to 60 leaves 90 - 60 = 30,
    // which opens as a filler in item 2.
    refitLine(l, 90);
    EXPECT_EQ(l[0].width, 90);
    EXPECT_EQ(l[1].width, 0);
    l[0].width = 60;
    refitLine(l, 90);
    EXPECT_EQ(l[0].width, 60);
    EXPECT_EQ(l[1].width, 30);
    EXPECT_TRUE(l[1].isFiller());
    EXPECT_EQ(l[2].width, 0);
    EXPECT_EQ(sum(l), 90);
}

TEST(Designer, RefitGrowingAnItemCutsItAndDropsTheRest) {
    ReportLine l = lineOf({item("Title", 30, 1), item("Year", 30, 11), item("Rating", 30, 13)});
    l[1].width = 80;
    // 30 + 80 = 110 passes 90, so item 2 is cut to 90 - 30 = 60 and item 3 drops to 0 wide.
    refitLine(l, 90);
    EXPECT_EQ(l[0].width, 30);
    EXPECT_EQ(l[1].width, 60);
    EXPECT_EQ(l[2].width, 0);
    EXPECT_EQ(l[2].kind, "Rating");  // the item stays, without room
    EXPECT_EQ(sum(l), 90);
}

TEST(Designer, RefitTwentyNarrowItemsGrowsTheLast) {
    ReportLine l;
    for (auto& i : l) i = item(std::string(kFiller), 2);
    // Twenty items 2 wide make 40 and no slot is free to open a filler in, so the last item takes
    // the missing 50 and ends 52 wide.
    refitLine(l, 90);
    EXPECT_EQ(l[19].width, 90 - 19 * 2);
    EXPECT_EQ(sum(l), 90);
}

TEST(Designer, WidthChangeQuestionsNoticesAndFontSizes) {
    // In these cases only narrowing (150 to 90, 150 to 120) asks a question; widening from 90
    // gives a notice or nothing, and each change sets a body font size: 10 at 90, 8 at 120, 6 at
    // 150.
    EXPECT_TRUE(widthChange(90, 90).nothing);
    const WidthChange to90 = widthChange(150, 90);
    EXPECT_NE(to90.question.find("Switching to 90 characters"), std::string::npos);
    EXPECT_TRUE(to90.notice.empty());
    EXPECT_EQ(to90.bodyFontSize, 10);
    const WidthChange from90 = widthChange(90, 120);
    EXPECT_TRUE(from90.question.empty());
    EXPECT_EQ(from90.notice, "The Report Body font size has been set to a 8 Point default size as.");
    EXPECT_EQ(from90.bodyFontSize, 8);
    EXPECT_FALSE(widthChange(150, 120).question.empty());
    const WidthChange to150 = widthChange(90, 150);
    EXPECT_TRUE(to150.question.empty());
    EXPECT_EQ(to150.bodyFontSize, 6);
}

TEST(Designer, ApplyingAWidthRefitsOnlyTheRecordLinesInUse) {
    ReportDefinition d;
    d.charsPerLine = 150;
    d.lineCount = 2;
    d.lines[0] = lineOf({item("Title", 100, 1), item("Year", 50, 11)});
    d.lines[1] = lineOf({item("Title", 150, 1)});
    d.lines[2] = lineOf({item("Title", 150, 1)});
    d.totals = lineOf({item("Quantity", 150, 1)});
    // Only lines[0] and lines[1] are below lineCount 2, so only they are refitted to 90; lines[2]
    // and the totals line keep 150.
    applyWidth(d, 90);
    EXPECT_EQ(d.charsPerLine, 90);
    EXPECT_EQ(d.fonts[BodyFont].size, 10);
    EXPECT_EQ(d.lines[0][0].width, 90);
    EXPECT_EQ(d.lines[0][1].width, 0);
    EXPECT_EQ(d.lines[1][0].width, 90);
    EXPECT_EQ(d.lines[2][0].width, 150);  // past the number of lines
    EXPECT_EQ(d.totals[0].width, 150);
}

TEST(Designer, NumberOfLines) {
    // The checked count trims blanks and takes 0 to 12 only; the loose count turns text that is no
    // number into 0.
    EXPECT_EQ(checkedLineCount(" 12 "), 12);
    EXPECT_EQ(checkedLineCount("0"), 0);
    EXPECT_FALSE(checkedLineCount("13"));
    EXPECT_FALSE(checkedLineCount("-1"));
    EXPECT_FALSE(checkedLineCount("a"));
    EXPECT_EQ(looseLineCount("x"), 0);
    EXPECT_EQ(looseLineCount("3"), 3);
    EXPECT_TRUE(lineOptionsEnabled(1));
    EXPECT_FALSE(lineOptionsEnabled(2));
}

TEST(Designer, MarginsThatCannotPrintAreRefusedNamingTheMargin) {
    const PageSize letter{8.5, 11};
    std::array<double, 4> v{};
    struct Case {
        std::array<std::string, 4> texts;
        std::optional<MarginKind> bad;
        const char* words;
    };
    // Texts are top, bottom, left, right. A decimal comma is read as a point here ("0,75" is
    // 0.75). Left 4.25 + right 4.25 = 8.5, the whole letter width; top 6 + bottom 5 = 11, the
    // whole height, reported on the Bottom margin.
    const Case cases[] = {
        {{"0.5", "0.5", "0.5", "0.5"}, {}, ""},
        {{"0,75", "1", " 0.25 ", "0"}, {}, ""},
        {{"half", "0.5", "0.5", "0.5"}, kTopMargin, "The Top margin is not a number"},
        {{"0.5", "", "0.5", "0.5"}, kBottomMargin, "The Bottom margin is not a number"},
        {{"0.5", "0.5", "-1", "0.5"}, kLeftMargin, "The Left margin cannot be negative"},
        {{"0.5", "0.5", "4.25", "4.25"}, kRightMargin, "The Left and Right margins leave no room"},
        {{"6", "5", "0.5", "0.5"}, kBottomMargin, "The Top and Bottom margins leave no room"},
    };
    for (const Case& c : cases) {
        const auto problem = readMargins(c.texts, letter, v);
        ASSERT_EQ(problem.has_value(), c.bad.has_value()) << c.texts[0];
        if (problem) {
            EXPECT_EQ(problem->margin, *c.bad);
            EXPECT_NE(problem->message.find(c.words), std::string::npos) << problem->message;
        }
    }
    // On success readMargins writes the parsed inches into v, in the same order as the texts.
    ASSERT_FALSE(readMargins({"0,75", "1", " 0.25 ", "0"}, letter, v));
    EXPECT_EQ(v, (std::array<double, 4>{0.75, 1, 0.25, 0}));
    EXPECT_EQ(marginText(0.5), "0.50");
}

TEST(Designer, UpdateCopiesTheFormAndGroupsLevel2OnlyWithLevel1) {
    ReportDefinition d;
    DesignerForm f;
    f.name = "  My Report  ";
    f.width = 120;
    f.lineCount = 3;
    f.titles = {" A ", std::string(100, 'x'), ""};
    f.groupLevel1 = false;
    f.groupLevel2 = true;
    f.landscape = true;
    // The name and titles are trimmed and a title is cut to 80 characters; level-2 grouping is
    // dropped because level 1 is off.
    applyForm(d, f);
    EXPECT_EQ(d.name, "My Report");
    EXPECT_EQ(d.charsPerLine, 120);
    EXPECT_EQ(d.lineCount, 3);
    EXPECT_EQ(d.titles[0], "A");
    EXPECT_EQ(d.titles[1].size(), 80u);
    EXPECT_FALSE(d.groupLevel2);
    EXPECT_TRUE(d.landscape);
}

TEST(Designer, ReportPartOkStoresTheItemAndRefitsTheLine) {
    ReportLine l = freshLine();
    refitLine(l, 90);
    PartChoice c;
    c.type = PartType::Field;
    c.width = "20";
    c.listIndex = 18;  // MediaNum
    // List index 18 becomes field 19 (index + 1) with kind "MediaNum"; 20 of 90 characters leaves
    // 70 for the filler in item 2.
    ASSERT_FALSE(applyPart(l, 0, false, 90, c));
    EXPECT_EQ(l[0].kind, "MediaNum");
    EXPECT_EQ(l[0].field, 19);
    EXPECT_EQ(l[0].width, 20);
    EXPECT_EQ(l[1].width, 70);
    EXPECT_TRUE(l[1].isFiller());

    c.type = PartType::Label;
    c.width = "10";
    c.label = "  Tape:  ";
    // The label is trimmed and stored under the kind "<LABEL>"; item 2 shrinks from 70 to 10, so
    // the 60 left over moves to item 3.
    ASSERT_FALSE(applyPart(l, 1, false, 90, c));
    EXPECT_EQ(l[1].kind, "<LABEL>");
    EXPECT_EQ(l[1].label, "Tape:");
    EXPECT_EQ(l[2].width, 60);

    c.type = PartType::Field;
    c.listIndex = 2;
    // With the totals flag the list has three totals, so index 2 is "Purchase Price" and field 3.
    ASSERT_FALSE(applyPart(l, 0, true, 90, c));  // totals line: the total's name
    EXPECT_EQ(l[0].kind, "Purchase Price");
    EXPECT_EQ(l[0].field, 3);
}

TEST(Designer, ReportPartOkRefusesABadWidthAndAFieldWithoutAField) {
    ReportLine l = freshLine();
    const ReportLine before = l;
    PartChoice c;
    c.type = PartType::Filler;
    c.width = "wide";
    EXPECT_EQ(applyPart(l, 0, false, 90, c), std::string(kInvalidWidthMessage));
    c.type = PartType::Field;
    c.width = "10";
    c.listIndex = -1;
    EXPECT_EQ(applyPart(l, 0, false, 90, c), std::string(kNoFieldChosenMessage));
    // Both refusals return their message and leave the line as it was.
    EXPECT_EQ(l, before);
}

TEST(Designer, PartListAndItsSelection) {
    EXPECT_EQ(partFieldList(false, name).size(), 40u);
    EXPECT_EQ(partFieldList(true, name), (std::vector<std::string>{"Quantity", "List Price", "Purchase Price"}));
    // The index is found by kind: "Nothing" gives -1 even though its field 11 is the one "Year"
    // maps to.
    EXPECT_EQ(partListIndex(item("Year", 4, 11), false, name), 10);
    EXPECT_EQ(partListIndex(item("Nothing", 4, 11), false, name), -1);
    EXPECT_EQ(partListIndex(item("List Price", 4, 2), true, name), 1);
    EXPECT_EQ(partName(3, 2, false), "Line 3, Item 2");
    EXPECT_EQ(partName(0, 5, true), "Totals Line, Item 5");
}

TEST(Designer, LayoutCellsAreProportionalAndTheLastReachesTheEnd) {
    ReportLine l = lineOf({item("Title", 30, 1), item(std::string(kLabel), 30), item(std::string(kFiller), 29)});
    l[1].label = "Lbl";
    // The cells span 4 to 629, so each character is 625 / 90 units wide and item 1 ends at 4 + 625
    // / 90 * 30, about 212.33.
    const auto cells = layoutCells(l, false, 90, 4, 629, name);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_DOUBLE_EQ(cells[0].right, 4 + 625.0 / 90 * 30);
    EXPECT_DOUBLE_EQ(cells[1].left, cells[0].right);
    EXPECT_DOUBLE_EQ(cells[2].right, 629);  // 89 characters, but the last cell reaches the end
    EXPECT_EQ(cells[0].kind, CellKind::Field);
    EXPECT_EQ(cells[0].text, "Name1");
    EXPECT_EQ(cells[1].text, "Lbl");
    EXPECT_EQ(cells[2].text, "Filler");
    const auto totals = layoutCells(lineOf({item("Quantity", 90, 1)}), true, 90, 4, 629, name);
    EXPECT_EQ(totals[0].text, "Quantity");
    EXPECT_EQ(fontText(ReportFontSpec{}), "Courier New 10pt");
}

}  // namespace
}  // namespace rv::reports
