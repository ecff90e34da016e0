#pragma once
// Print Record: the record shown in the editor, one page per copy, one line per field -- the
// field's display name, ": " and the text of its box (the two check boxes read ": Yes" or
// ": No").  The page is drawn on a RecordPrintTarget: the system printer in the program, a
// recording target in tests.  Geometry is in the target's device units.

#include <array>
#include <functional>
#include <string>

#include "core/edit/EditorRecord.h"

namespace rv::edit {

inline constexpr int kRecordPrintLines = 40;
inline constexpr const char* kRecordPrintTitle = "Reelvane Videos 97";
inline constexpr const char* kRecordPrintBusyMessage = "Other print job currently in progress.";
// The string whose height sets the line spacing, and the print font.
inline constexpr const char* kRecordPrintMeasure = "ABCDEWjky";
inline constexpr const char* kRecordPrintFont = "Arial";
inline constexpr int kRecordPrintPoints = 10;

// The catalogue number of the field printed on each line, top to bottom.
const std::array<int, kRecordPrintLines>& recordPrintFields();

// The 40 lines of one page, from the boxes' current texts.
std::array<std::string, kRecordPrintLines> recordPrintLines(const EditorRecord& boxes,
                                                           const std::function<std::string(int)>& displayName);

struct RecordPrintGeometry {
    int left = 0;     // page width / 17
    int top = 0;      // page height / 22
    int spacing = 0;  // text height of "ABCDEWjky" x 1.1, rounded
    int lineTop(int k) const { return top + k * spacing; }
};
RecordPrintGeometry recordPrintGeometry(int pageWidth, int pageHeight, int textHeight);

// What the printout needs of the printing platform once the document has begun.
class RecordPrintTarget {
public:
    virtual ~RecordPrintTarget() = default;
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;
    virtual int textHeight(const std::string& text) const = 0;
    virtual void drawText(int x, int y, const std::string& text) = 0;  // y: top of the text
    virtual void newPage() = 0;
};

// The copies, one page each, a new page between them.
void printRecordPages(RecordPrintTarget& target, const std::array<std::string, kRecordPrintLines>& lines, int copies);

}  // namespace rv::edit
