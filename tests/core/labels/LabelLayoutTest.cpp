// What labels show: collecting over a real table, the sort by counter start, the cells of the
// four layouts, and a whole sheet through an engine that records what it draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/Settings.h"
#include "core/db/DbTestSupport.h"
#include "core/db/Table.h"
#include "core/labels/LabelLayout.h"
#include "core/labels/LabelRenderer.h"

namespace rv::labels {
namespace {

using rv::db::Table;
using rv::db::test::TempDir;
using rv::reports::Justify;
using rv::reports::lineHeightInches;
using rv::reports::ReportFontSpec;

// The three fields each test record varies; the rest are fixed by makeTable.
struct Video {
    std::string media, title, start;
};

// Creates a video table at p and leaves t open on it. Every record gets rating PG and year 1990.
void makeTable(Table& t, const std::filesystem::path& p, const std::vector<Video>& videos) {
    Table::createVideoTable(p);
    t.setPath(p);
    t.open();
    for (const auto& v : videos) {
        t.append();
        t.setString("MediaNum", v.media);
        t.setString("Title", v.title);
        t.setString("CounterSta", v.start);
        t.setString("Rating", "PG");
        t.setString("Year", "1990");
        t.post();
    }
}

// Titles of a label's entries, in their order on the label.
std::vector<std::string> titles(const LabelContent& label) {
    std::vector<std::string> out;
    for (const auto& e : label.entries) out.push_back(e.title);
    return out;
}

// Line height in inches for a face and point size, as the report code computes it. Expected cell
// tops below are built from it.
double lh(int size, const char* face = "Arial") {
    ReportFontSpec f;
    f.name = face;
    f.size = static_cast<std::int16_t>(size);
    return lineHeightInches(f);
}

// A text measure of 0.1 inch per character at 10 points, proportional to the size.
double fakeWidth(std::string_view text, int size) { return 0.1 * static_cast<double>(text.size()) * size / 10.0; }

// Style with the given items switched on (default LabelItems otherwise) and the Arial face.
LabelStyle arial(LabelItems items = {}) {
    LabelStyle s;
    s.items = items;
    s.font.name = "Arial";
    return s;
}

// An entry with fixed values (PG-13, T1, stop 0200, 1994, 120 minutes, Drama), so only the title
// and counter start vary.
LabelEntry entry(const std::string& title, const std::string& start = "0010") {
    return makeEntry(title, "PG-13", "T1", start, "0200", "1994", "120", "Drama");
}

// Returns the nth cell of the given field, counting only cells of that field, or null if there are
// fewer.
const LabelCell* find(const std::vector<LabelCell>& cells, LabelField field, int nth = 0) {
    for (const auto& c : cells)
        if (c.field == field && nth-- == 0) return &c;
    return nullptr;
}

TEST(LabelCollect, SevenMatchesGiveTheFirstSixSortedByCounterStart) {
    TempDir dir;
    Table t;
    makeTable(t, dir / "V.DBF",
              {{"T1", "one", "0300"}, {"T1", "two", "0100"}, {"X9", "other", "9999"}, {"T1", "three", "0500"},
               {"T1", "four", "100"}, {"T1", "five", "95"}, {"T1", "six", "0100"}, {"T1", "seven", "9000"}});
    // One label per requested media number; X9 is not requested.
    const auto labels = collectLabels(t, {"T1"});
    ASSERT_EQ(labels.size(), 1u);
    // "seven" is the seventh match and is left out although its counter start is the greatest;
    // "95" sorts before "100" ("9" > "1"); "two" and "six" have equal texts and keep their order.
    EXPECT_EQ(titles(labels[0]), (std::vector<std::string>{"five", "four", "three", "one", "two", "six"}));
    // Collecting leaves the table's controls enabled afterwards.
    EXPECT_FALSE(t.controlsDisabled());
}

TEST(LabelCollect, ExactCaseSensitiveMatchOnTenCharactersAndDuplicates) {
    TempDir dir;
    Table t;
    makeTable(t, dir / "V.DBF", {{"t1", "lower", "1"}, {"T1", "upper", "2"}, {"T10", "ten", "3"}, {"ABCDEFGHIJ", "long", "4"}});
    // The grid's cell "ABCDEFGHIJKL" is cut to 10 characters; " T1 " is trimmed; the same
    // media number twice gives two identical labels; an empty cell gives an empty label.
    const MediaGrid grid = gridFromList({" T1 ", "ABCDEFGHIJKL", "T1", "", "t1"});
    // sheetMediaNumbers takes the first five cells of the grid, in grid order.
    const auto labels = collectLabels(t, sheetMediaNumbers(grid, 5));
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(titles(labels[0]), std::vector<std::string>{"upper"});
    EXPECT_EQ(titles(labels[1]), std::vector<std::string>{"long"});
    EXPECT_EQ(titles(labels[2]), std::vector<std::string>{"upper"});
    EXPECT_TRUE(labels[3].entries.empty());
    EXPECT_EQ(titles(labels[4]), std::vector<std::string>{"lower"});
}

TEST(LabelCollect, SortIsByteWiseGreatestFirst) {
    std::vector<LabelEntry> e{entry("a", "100"), entry("b", "95"), entry("c", ""), entry("d", "1000"), entry("e", "\xE9")};
    sortByCounterStart(e);
    std::string order;
    for (const auto& x : e) order += x.title;
    EXPECT_EQ(order, "ebdac");  // a byte above 0x7F is greater than any digit
}

TEST(LabelLayout, FaceOneEntryAllItems) {
    // Label 4 is placed at left 1.1 plus one column step (width 3.06 plus 0.25), and at top 0.9
    // plus one label height.
    const LabelGeometry g{0.9, 1.1, 3.06, 1.8325, 0.25, 10};
    const auto cells = layoutLabel(g, LabelKind::Face, 4, {"T1", {entry("Alien")}}, arial(), fakeWidth);
    const double x = 1.1 + 3.31, y = 0.9 + 1.8325;  // label 4: second column, second row
    struct Expect {
        LabelField field;
        double x, top, width;
        int size;
        std::string text;
    };
    // Each cell's top adds line heights: the media number one 10-point line below the label top,
    // the title a 10-point and an 11-point line later, and each further row one 11-point line
    // below the one before.
    const double l1 = y + lh(10), l2 = l1 + lh(10) + lh(11), l3 = l2 + lh(11), l4 = l3 + lh(11), l5 = l4 + lh(11);
    // Year and play time share a row as 1.0 and 1.5 inches, category and rating as 2.0 and 1.0,
    // start and stop as 1.5 each. All are centred, with "Start: ", "Stop: " and " min" added.
    const Expect want[] = {
        {LabelField::MediaNumber, x, l1, 3.06, 10, "T1"},
        {LabelField::Title, x, l2, 3.06, 11, "Alien"},
        {LabelField::Year, x, l3, 1.0, 11, "1994"},
        {LabelField::PlayTime, x + 1.0, l3, 1.5, 11, "120 min"},
        {LabelField::Category, x, l4, 2.0, 11, "Drama"},
        {LabelField::Rating, x + 2.0, l4, 1.0, 11, "PG-13"},
        {LabelField::CounterStart, x, l5, 1.5, 11, "Start: 0010"},
        {LabelField::CounterStop, x + 1.5, l5, 1.5, 11, "Stop: 0200"},
    };
    ASSERT_EQ(cells.size(), std::size(want));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].field, want[i].field) << i;
        EXPECT_NEAR(cells[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(cells[i].top, want[i].top, 1e-9) << i;
        EXPECT_NEAR(cells[i].width, want[i].width, 1e-9) << i;
        EXPECT_EQ(cells[i].justify, Justify::Center) << i;
        EXPECT_EQ(cells[i].fontSize, want[i].size) << i;
        EXPECT_EQ(cells[i].text, want[i].text) << i;
    }
}

TEST(LabelLayout, FaceOneEntryOnlyTitleIsCentredOnTheThirdLine) {
    LabelItems only{};
    only = {false, true, false, false, false, false, false, false};
    const LabelGeometry g{1.0, 1.1, 3.06, 1.8125, 0.25, 10};
    // Only the title item is on.
    const auto cells = layoutLabel(g, LabelKind::Face, 1, {"T1", {entry("Alien")}}, arial(only), fakeWidth);
    std::vector<const LabelCell*> printed;
    for (const auto& c : cells)
        if (c.width > 0 && !c.text.empty()) printed.push_back(&c);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0]->field, LabelField::Title);
    EXPECT_EQ(printed[0]->justify, Justify::Center);
    // With nothing beside it, the title spans the full label width.
    EXPECT_NEAR(printed[0]->x, 1.1, 1e-12);
    EXPECT_NEAR(printed[0]->width, 3.06, 1e-12);
    // Line 1 at 10 points and line 2 at 11 points stay empty.
    EXPECT_NEAR(printed[0]->top, 1.0 + lh(10) + lh(11), 1e-12);
    // The items that are off keep their cells, of width 0 and without text.
    EXPECT_EQ(find(cells, LabelField::Year)->width, 0);
    EXPECT_EQ(find(cells, LabelField::PlayTime)->text, "");
}

TEST(LabelLayout, FaceSeveralEntries) {
    const LabelGeometry g{1.0, 1.1, 3.06, 1.8125, 0.25, 10};
    const struct {
        int entries, size;
    } sizes[] = {{2, 10}, {3, 10}, {4, 9}, {5, 8}, {6, 6}};
    for (const auto& c : sizes) {
        LabelContent content{"T1", {}};
        for (int i = 0; i < c.entries; ++i) content.entries.push_back(entry("Video " + std::to_string(i)));
        const auto cells = layoutLabel(g, LabelKind::Face, 1, content, arial(), fakeWidth);
        // One media number cell plus seven cells per entry, each entry's items included whether or
        // not they print.
        ASSERT_EQ(cells.size(), 1u + 7u * static_cast<std::size_t>(c.entries));
        EXPECT_EQ(cells[1].fontSize, c.size);
        // Entries follow the media number line directly, two lines each.
        const double first = 1.0 + 2 * lh(10);
        const LabelCell* lastTitle = find(cells, LabelField::Title, c.entries - 1);
        EXPECT_NEAR(lastTitle->top, first + 2 * (c.entries - 1) * lh(c.size), 1e-9);
        EXPECT_EQ(lastTitle->text, "Video " + std::to_string(c.entries - 1));
        // With several entries the title is left-aligned and 0.5 inch narrower than the label.
        EXPECT_NEAR(lastTitle->width, 3.06 - 0.5, 1e-12);
        EXPECT_EQ(lastTitle->justify, Justify::Left);
        const LabelCell* category = find(cells, LabelField::Category, 0);
        EXPECT_NEAR(category->x, 1.1 + 2.0, 1e-12);
        EXPECT_NEAR(category->width, 1.0, 1e-12);
        EXPECT_EQ(category->text, "Drama");  // no prefixes or suffixes
        EXPECT_EQ(find(cells, LabelField::PlayTime, 0)->text, "120");
    }
    // Rating off: the title takes the whole label width.
    LabelItems noRating;
    // With rating off, the title is not shortened.
    noRating.rating = false;
    const auto cells = layoutLabel(g, LabelKind::Face, 1, {"T1", {entry("a"), entry("b")}}, arial(noRating), fakeWidth);
    EXPECT_NEAR(find(cells, LabelField::Title)->width, 3.06, 1e-12);
    EXPECT_EQ(find(cells, LabelField::Rating)->width, 0);
}

TEST(LabelLayout, SpineOneEntry) {
    // A single column of 15 spine labels 0.6666 inch high, with no gap, so label 15 starts 14
    // heights down.
    const LabelGeometry g{0.52, 1.45, 5.7, 0.6666, 0, 15};
    const auto cells = layoutLabel(g, LabelKind::Spine, 15, {"T1", {entry("Alien")}}, arial(), fakeWidth);
    const double y = 0.52 + 14 * 0.6666;
    const LabelCell* media = find(cells, LabelField::MediaNumber);
    ASSERT_TRUE(media);
    // The media number is a quarter label down, in a cell 1.45 wide, the least width
    // spineMediaCellWidth gives.
    EXPECT_NEAR(media->top, y + 0.6666 / 4, 1e-12);
    EXPECT_NEAR(media->width, 1.45, 1e-12);
    EXPECT_EQ(media->fontSize, 10);
    EXPECT_EQ(media->justify, Justify::Left);
    // Every other cell starts after the media number cell.
    const double x = 1.45 + 1.45;
    const LabelCell* title = find(cells, LabelField::Title);
    EXPECT_NEAR(title->top, y + lh(11), 1e-12);  // from the label's top, not below the number
    EXPECT_NEAR(title->x, x, 1e-12);
    // The title gets the label width less the media cell and 0.8 inch, and the rating sits right
    // after it.
    EXPECT_NEAR(title->width, 5.7 - 1.45 - 0.8, 1e-12);
    EXPECT_EQ(title->justify, Justify::Center);
    EXPECT_NEAR(find(cells, LabelField::Rating)->x, x + 5.7 - 1.45 - 0.8, 1e-12);
    const LabelCell* start = find(cells, LabelField::CounterStart);
    EXPECT_NEAR(start->top, y + 2 * lh(11), 1e-12);
    EXPECT_EQ(start->text, "Start: 0010");
    EXPECT_EQ(find(cells, LabelField::PlayTime)->text, "120 min");
    const LabelCell* category = find(cells, LabelField::Category);
    // Category sits 3.8 inches into the row and takes what is left of 2.0 inches after the media
    // cell.
    EXPECT_NEAR(category->x, x + 1.15 + 1.15 + 0.5 + 1.0, 1e-12);
    EXPECT_NEAR(category->width, 2.0 - 1.45, 1e-12);

    // Without the media number the cells start at the left margin, a quarter label down.
    LabelItems noMedia;
    noMedia.mediaNumber = false;
    // Without the media number no cell is made for it, and the title row moves to the left margin.
    const auto bare = layoutLabel(g, LabelKind::Spine, 1, {"T1", {entry("Alien")}}, arial(noMedia), fakeWidth);
    EXPECT_EQ(find(bare, LabelField::MediaNumber), nullptr);
    EXPECT_NEAR(find(bare, LabelField::Title)->x, 1.45, 1e-12);
    EXPECT_NEAR(find(bare, LabelField::Title)->top, 0.52 + 0.6666 / 4 + lh(11), 1e-12);
    EXPECT_NEAR(find(bare, LabelField::Category)->width, 2.0, 1e-12);
}

TEST(LabelLayout, SpineSeveralEntries) {
    const LabelGeometry g{0.6, 1.45, 5.7, 0.6562, 0, 15};
    const struct {
        int entries, size;
    } sizes[] = {{2, 10}, {3, 9}, {4, 8}, {5, 7}, {6, 5}};
    for (const auto& c : sizes) {
        LabelContent content{"T1", {}};
        for (int i = 0; i < c.entries; ++i) content.entries.push_back(entry("Video " + std::to_string(i)));
        const auto cells = layoutLabel(g, LabelKind::Spine, 2, content, arial(), fakeWidth);
        ASSERT_EQ(cells.size(), 1u + 7u * static_cast<std::size_t>(c.entries));
        const double y = 0.6 + 0.6562;
        for (int i = 0; i < c.entries; ++i) {
            const LabelCell* start = find(cells, LabelField::CounterStart, i);
            // Entry i's counter start line is i+1 lines of the shrunken size below the label top.
            EXPECT_NEAR(start->top, y + (i + 1) * lh(c.size), 1e-9);
            EXPECT_EQ(start->fontSize, c.size);
            EXPECT_NEAR(start->x, 1.45 + 1.45, 1e-12);
        }
        const LabelCell* title = find(cells, LabelField::Title);
        // The title starts 1.0 inch after the counter column and is 3.5 inches shorter than the
        // space after the media cell.
        EXPECT_NEAR(title->x, 1.45 + 1.45 + 1.0, 1e-12);
        EXPECT_NEAR(title->width, 5.7 - 1.45 - 3.5, 1e-12);
        EXPECT_NEAR(find(cells, LabelField::Rating)->x, 1.45 + 5.7 - 0.5, 1e-12);
        // The whole label stays inside its height.
        EXPECT_LE(find(cells, LabelField::CounterStart, c.entries - 1)->top + lh(c.size), y + 0.6562);
    }
    // Items off give their room to the title.
    LabelItems few;
    // Switching off year, play time and category gives 2.0 inches back to the title.
    few.year = few.playTime = few.category = false;
    const auto cells = layoutLabel(g, LabelKind::Spine, 1, {"T1", {entry("a"), entry("b")}}, arial(few), fakeWidth);
    EXPECT_NEAR(find(cells, LabelField::Title)->width, 5.7 - 1.45 - 1.5, 1e-12);
    EXPECT_NEAR(find(cells, LabelField::Rating)->x, 1.45 + 5.7 - 0.5, 1e-12);
}

TEST(LabelLayout, SpineMediaNumberCellWidensInTenthsUntilTheNumberFits) {
    const struct {
        std::string media;
        double width;
    } cases[] = {
        {"1234567890", 1.45},  // 1.00 inch fits in 1.45 - 0.04
        {"12345678901234", 1.45},
        {"123456789012345", 1.55},  // 1.50 > 1.41; fits 1.51
        {"1234567890123456", 1.65},
        {"12345678901234567890", 2.05},
    };
    for (const auto& c : cases) EXPECT_NEAR(spineMediaCellWidth(c.media, fakeWidth, 5.7), c.width, 1e-9) << c.media;
    // Never wider than the label.
    EXPECT_LE(spineMediaCellWidth(std::string(200, 'W'), fakeWidth, 5.7), 5.7);

    // A wide number moves every other cell of the label to the right.
    const auto wide = [](std::string_view, int size) { return 1.6 * size / 10.0; };
    const LabelGeometry g{0.6, 1.45, 5.7, 0.6562, 0, 15};
    const auto cells = layoutLabel(g, LabelKind::Spine, 1, {"WWWWWWWWWW", {entry("Alien")}}, arial(), wide);
    EXPECT_NEAR(find(cells, LabelField::MediaNumber)->width, 1.65, 1e-9);
    EXPECT_NEAR(find(cells, LabelField::Title)->x, 1.45 + 1.65, 1e-9);
    EXPECT_NEAR(find(cells, LabelField::Title)->width, 5.7 - 1.65 - 0.8, 1e-9);
    EXPECT_NEAR(find(cells, LabelField::CounterStart)->x, 1.45 + 1.65, 1e-9);
    EXPECT_NEAR(find(cells, LabelField::Category)->width, 2.0 - 1.65, 1e-9);
}

// ------------------------------------------------------------------ whole sheets

class RecordingEngine final : public rv::reports::PageEngine {
public:
    // One drawn string, with the font size in force when it was drawn.
    struct Text {
        double x, top;
        std::string text;
        int size;
    };
    rv::reports::PageSize pageSize() const override { return rv::reports::kLetter; }
    // Each page begun is counted.
    void beginPage() override { ++pages; }
    void endPage() override {}
    void finish() override { finished = true; }
    void abort() override { aborted = true; }
    int pageCount() const override { return pages; }
    void setFont(const ReportFontSpec& f) override { font = f; }
    // Widths come from fakeWidth at the current size, so cuts and centring can be worked out by
    // hand.
    double textWidth(std::string_view t) const override { return fakeWidth(t, font.size); }
    void drawText(double x, double top, std::string_view t) override { texts.push_back({x, top, std::string(t), font.size}); }
    // Lines are only counted; where they go is not recorded.
    void drawLine(double, double, double, double) override { ++lines; }
    // The pointers point into texts and go stale if more text is drawn afterwards.
    std::vector<const Text*> all(const std::string& t) const {
        std::vector<const Text*> out;
        for (const auto& x : texts)
            if (x.text == t) out.push_back(&x);
        return out;
    }
    ReportFontSpec font;
    std::vector<Text> texts;
    int pages = 0, lines = 0;
    bool finished = false, aborted = false;
};

TEST(LabelRendering, SpineSheetOfAvery5199NeverReadsTheSixteenthCell) {
    TempDir dir;
    Table t;
    std::vector<Video> videos;
    // Sixteen matching videos, one more than the fifteen positions on an Avery 5199 spine sheet.
    for (int i = 1; i <= 16; ++i) videos.push_back({"M" + std::to_string(i), "Film " + std::to_string(i), "1"});
    makeTable(t, dir / "V.DBF", videos);
    std::vector<std::string> numbers;
    for (int i = 1; i <= 16; ++i) numbers.push_back("M" + std::to_string(i));
    app::Settings s;
    RecordingEngine e;
    LabelRenderer r(labelRun(s, gridFromList(numbers), LabelKind::Spine, Avery5199), &t, e);
    std::vector<std::string> progress;
    r.progress = [&](const std::string& p) { progress.push_back(p); };
    ASSERT_TRUE(r.run());
    // Only 15 labels print on one page, and nothing from M16 is drawn.
    EXPECT_EQ(r.labelCount(), 15);
    EXPECT_EQ(e.pages, 1);
    EXPECT_TRUE(e.finished);
    EXPECT_TRUE(e.all("M16").empty());
    EXPECT_TRUE(e.all("Film 16").empty());
    ASSERT_EQ(e.all("Film 15").size(), 1u);
    // Label 15's title line sits 14 label heights down, one 11-point line below its top.
    EXPECT_NEAR(e.all("Film 15")[0]->top, 0.52 + 14 * 0.6666 + lh(11), 1e-9);
    EXPECT_EQ(e.all("Film 15")[0]->size, 11);
    // Progress gives one scanning message, one page message, then one message per label formatted.
    ASSERT_EQ(progress.size(), 2u + 15u);
    EXPECT_EQ(progress[0], kScanningText);
    EXPECT_EQ(progress[1], "Printing Page 1\n\n");
    EXPECT_EQ(progress[2], "Formating Label 1");
    EXPECT_EQ(progress.back(), "Formating Label 15");
}

TEST(LabelRendering, FaceSheetCutsCentresAndLeavesUnmatchedLabelsBlank) {
    TempDir dir;
    Table t;
    makeTable(t, dir / "V.DBF", {{"T1", std::string(40, 'x'), "5"}});
    app::Settings s;
    // Set to 14, yet the title below is drawn at 11 points.
    s.reportLabelFont.size = 14;  // the stored size gives way to the layout's sizes
    RecordingEngine e;
    // NONE matches no record, so label 1 stays blank while labels 2 and 3 show the same video.
    LabelRenderer r(labelRun(s, gridFromList({"NONE", "T1", "T1"}), LabelKind::Face, Avery5199), &t, e);
    std::vector<std::string> progress;
    r.progress = [&](const std::string& p) { progress.push_back(p); };
    ASSERT_TRUE(r.run());
    // Labels 2 and 3 print; label 1 stays blank and is not formatted.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), "Formating Label 1"), 0);
    EXPECT_EQ(e.all("T1").size(), 2u);
    // The 40-character title is cut to the 3.06-inch cell's usable width at 11 points.
    const std::string cutTitle(27, 'x');
    ASSERT_EQ(e.all(cutTitle).size(), 2u);
    const auto* title = e.all(cutTitle)[0];
    EXPECT_EQ(title->size, 11);
    // Label 2 is in the second column, and the title is centred in the cell's width.
    EXPECT_NEAR(title->x, 1.1 + 3.31 + (3.06 - fakeWidth(cutTitle, 11)) / 2, 1e-9);  // label 2, centred
    // Outlines are off by default, so no lines are drawn.
    EXPECT_EQ(e.lines, 0);
    EXPECT_TRUE(e.all(std::string(28, 'x')).empty());
}

TEST(LabelRendering, CancelDiscardsTheSheetAndOutlinesAreDrawnOnRequest) {
    TempDir dir;
    Table t;
    makeTable(t, dir / "V.DBF", {{"T1", "a", "5"}});
    app::Settings s;
    {
        RecordingEngine e;
        LabelRenderer r(labelRun(s, gridFromList({"T1"}), LabelKind::Face, Avery5199), &t, e);
        // A callback returning false cancels the run. The engine is aborted and never finished, so
        // no sheet is kept.
        EXPECT_FALSE(r.run([] { return false; }));
        EXPECT_TRUE(e.aborted);
        EXPECT_FALSE(e.finished);
    }
    RecordingEngine e;
    // renderLabels returns the number of labels printed. The final true asks for outlines.
    EXPECT_EQ(renderLabels(e, t, s, gridFromList({"T1", "T1"}), LabelKind::Spine, AveryL7654, true), 2);
    // The outline flag makes the engine draw 16 × 4 lines, although only two labels carry text.
    EXPECT_EQ(e.lines, 16 * 4);
}

}  // namespace
}  // namespace rv::labels
