/*
 * Builds the record printout and draws it on a RecordPrintTarget. recordPrintFields fixes, once,
 * which catalogue field each of the 40 lines shows. recordPrintLines fills those lines from the
 * editor's boxes. printRecordPages measures the target, derives margins and spacing through
 * recordPrintGeometry, and draws every line for each copy.
 */
#include "core/edit/RecordPrintout.h"

#include <algorithm>
#include <cmath>

#include "core/db/FieldCatalog.h"

namespace rv::edit {

const std::array<int, kRecordPrintLines>& recordPrintFields() {
    // Catalogue order, except that the two check boxes (Checked Out 31, Viewed 37) close the page.
    static const std::array<int, kRecordPrintLines> fields = [] {
        std::array<int, kRecordPrintLines> out{};
        std::size_t at = 0;
        // With 40 catalogue fields, two of them check boxes, this loop fills slots 0 to 37,
        // leaving slots 38 and 39 for fields 31 and 37.
        for (int f = 1; f <= rv::db::kFieldCount; ++f)
            if (!rv::db::isCheckBoxField(f)) out[at++] = f;
        out[at++] = 31;
        out[at++] = 37;
        return out;
    }();
    return fields;
}

std::array<std::string, kRecordPrintLines> recordPrintLines(const EditorRecord& boxes,
                                                           const std::function<std::string(int)>& displayName) {
    std::array<std::string, kRecordPrintLines> lines;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int f = recordPrintFields()[k];
        if (rv::db::isCheckBoxField(f))
            lines[k] = displayName(f) + (boxes.checked(f) ? ": Yes" : ": No");
        else
            lines[k] = displayName(f) + ": " + boxes[f];
    }
    return lines;
}

RecordPrintGeometry recordPrintGeometry(int pageWidth, int pageHeight, int textHeight) {
    RecordPrintGeometry g;
    // For example, a page width of 4250 gives a left margin of 250; integer division drops any
    // remainder.
    g.left = pageWidth / 17;
    g.top = pageHeight / 22;
    // A text height of 20 gives a spacing of 22. A height of 15 gives 16.5, which std::lround
    // rounds away from zero to 17.
    g.spacing = static_cast<int>(std::lround(textHeight * 1.1));
    return g;
}

void printRecordPages(RecordPrintTarget& target, const std::array<std::string, kRecordPrintLines>& lines, int copies) {
    const RecordPrintGeometry g =
        recordPrintGeometry(target.pageWidth(), target.pageHeight(), target.textHeight(kRecordPrintMeasure));
    // A copy count of zero or less still prints one page.
    copies = std::max(copies, 1);
    for (int copy = 1; copy <= copies; ++copy) {
        for (int k = 0; k < kRecordPrintLines; ++k) target.drawText(g.left, g.lineTop(k), lines[static_cast<std::size_t>(k)]);
        // newPage is called only between copies, so three copies make two calls and no blank page
        // follows the last one.
        if (copy < copies) target.newPage();
    }
}

}  // namespace rv::edit
