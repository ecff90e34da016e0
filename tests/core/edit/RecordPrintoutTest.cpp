// Print Record: the 40 lines from the boxes and their place on the page.
#include <gtest/gtest.h>

#include <vector>

#include "core/edit/RecordPrintout.h"

namespace rv::edit {
namespace {

// Stands in for the printer. The page is 5100 by 6600. Each drawn text is recorded with the
// current page number, and newPage moves that number on by one.
struct Recording : RecordPrintTarget {
    struct Text {
        int x, y;
        std::string text;
        int page;
    };
    int pageWidth() const override { return 5100; }
    int pageHeight() const override { return 6600; }
    // Only the measuring string has a height, 45; any other string measures 0. The 50-unit line
    // step checked below can therefore only come from measuring kRecordPrintMeasure.
    int textHeight(const std::string& text) const override { return text == kRecordPrintMeasure ? 45 : 0; }
    void drawText(int x, int y, const std::string& text) override { texts.push_back({x, y, text, page}); }
    void newPage() override { ++page; }
    std::vector<Text> texts;
    int page = 1;
};

// Box 1 is shown as "Film"; every other box as "F" and its number, e.g. 19 gives "F19".
std::string display(int n) { return n == 1 ? "Film" : "F" + std::to_string(n); }

TEST(RecordPrintout, LinesFollowTheBoxesWithTheCheckBoxesLast) {
    EditorRecord boxes;
    boxes[1] = "Vertigo (typed, not saved)";
    boxes[19] = "A-17";
    boxes[32] = "  /  /    ";  // a blank date prints its pattern
    boxes.setChecked(31, true);
    boxes.setChecked(37, false);
    // Boxes 1 to 40 print in box order, skipping the check boxes 31 and 37, which come last. Box
    // 32 lands at index 30 and box 38 at index 35 because box 31 is skipped. An unset box prints
    // an empty value after ": ".
    const auto lines = recordPrintLines(boxes, display);
    EXPECT_EQ(lines[0], "Film: Vertigo (typed, not saved)");
    EXPECT_EQ(lines[18], "F19: A-17");
    EXPECT_EQ(lines[30], "F32:   /  /    ");
    EXPECT_EQ(lines[35], "F38: ");  // Writers
    EXPECT_EQ(lines[37], "F40: ");
    EXPECT_EQ(lines[38], "F31: Yes");
    EXPECT_EQ(lines[39], "F37: No");
}

TEST(RecordPrintout, ThreeCopiesGiveThreePagesAtTheGeometry) {
    EditorRecord boxes;
    boxes[1] = "Alien";
    Recording target;
    // Three copies of the 40 lines give 120 texts. The page ends at 3, so a new page is started
    // between copies but not after the last one.
    printRecordPages(target, recordPrintLines(boxes, display), 3);
    ASSERT_EQ(target.texts.size(), 120u);
    EXPECT_EQ(target.page, 3);
    for (std::size_t i = 0; i < target.texts.size(); ++i) {
        const auto& t = target.texts[i];
        const int k = static_cast<int>(i % 40);
        // Every line starts at 5100 / 17 = 300. The first line sits at 6600 / 22 = 300, and each
        // next one is 50 lower.
        EXPECT_EQ(t.x, 5100 / 17);
        EXPECT_EQ(t.y, 6600 / 22 + k * 50);  // 45 x 1.1 = 49.5 rounds to 50
        EXPECT_EQ(t.page, static_cast<int>(i / 40) + 1);
    }
    // Index 80 is the first line of the third copy, so each copy starts again with box 1.
    EXPECT_EQ(target.texts[80].text, "Film: Alien");
}

}  // namespace
}  // namespace rv::edit
