/*
 * Holds the fixed stock table and turns a stock value or kind code into geometry, label positions
 * and paper size. It maps label numbers onto the two-column media number grid and checks both the
 * dimensions dialog texts and a run's settings. Stock values outside 1..5 pass through validStock
 * and count as the first stock everywhere. The user-defined stock's geometry is read from and
 * written back to the settings, while the other stocks take theirs from kStocks. readDims parses
 * the dialog texts in DimsEdit order and stops at the first bad one.
 */
#include "core/labels/LabelSheet.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/app/Profile.h"
#include "core/app/Settings.h"

namespace rv::labels {

// Entries are in stock order, so index stock - 1 finds each one. Each geometry is given in
// LabelGeometry field order: top, left, width, height, gap, count. The user-defined entry keeps
// zero geometry because stockGeometry reads the settings for it instead.
const std::array<StockInfo, kStockCount> kStocks{{
    {Avery5199, "Avery 5199 (USA)", "Avery 5199 (USA)", {0.9, 1.1, 3.06, 1.8325, 0.25, 10}, {0.52, 1.45, 5.7, 0.6666, 0, 15}},
    {AveryL7654, "Avery L7654 (Europe)", "Avery L7654 (Europe)", {0.437, 1.12, 3.06, 1.8125, 0.098, 12},
     {0.625, 1.42, 5.7, 0.667, 0, 16}},
    {ProLabel, "Prof. Labels W3116", "Prof. Labels W534", {1.0, 1.05, 3.06, 1.8125, 0.375, 10}, {0.7, 1.45, 5.7, 0.75, 0, 13}},
    {ZLabel, "Z-Label 31512", "Z-Label 31512", {1.0, 1.1, 3.06, 1.8125, 0.25, 10}, {0.6, 1.45, 5.7, 0.6562, 0, 15}},
    {UserDefined, "User Defined", "User Defined", {}, {}},
}};

int validStock(int stock) { return stock >= 1 && stock <= kStockCount ? stock : Avery5199; }

// Because the stock is validated first, any out-of-range value lands on index 0.
const StockInfo& stockInfo(int stock) { return kStocks[static_cast<std::size_t>(validStock(stock) - 1)]; }

LabelGeometry userGeometry(const rv::app::Settings& s, LabelKind kind) {
    if (kind == LabelKind::Face)
        return {s.faceTopMargin, s.faceLeftMargin, s.faceWidth, s.faceHeight, s.faceGap, s.faceCount};
    return {s.spineTopMargin, s.spineLeftMargin, s.spineWidth, s.spineHeight, s.spineGap, s.spineCount};
}

void setUserGeometry(rv::app::Settings& s, LabelKind kind, const LabelGeometry& g) {
    if (kind == LabelKind::Face) {
        s.faceTopMargin = g.topMargin;
        s.faceLeftMargin = g.leftMargin;
        s.faceWidth = g.width;
        s.faceHeight = g.height;
        s.faceGap = g.gap;
        s.faceCount = g.count;
    } else {
        s.spineTopMargin = g.topMargin;
        s.spineLeftMargin = g.leftMargin;
        s.spineWidth = g.width;
        s.spineHeight = g.height;
        s.spineGap = g.gap;
        s.spineCount = g.count;
    }
}

LabelGeometry stockGeometry(const rv::app::Settings& settings, int stock, LabelKind kind) {
    const StockInfo& info = stockInfo(stock);
    if (info.stock == UserDefined) return userGeometry(settings, kind);
    return kind == LabelKind::Face ? info.face : info.spine;
}

// Negative counts become 0 and counts above 16 become 16, so a sheet never asks for more labels
// than the grid has numbers.
int labelsOnSheet(const LabelGeometry& geometry) { return std::clamp(geometry.count, 0, kMaxLabels); }

// For example, stock 3 gives 2 * 3 - 1 = 5 for face labels and 6 for spine labels, while an
// invalid stock 9 gives face code 1.
int labelKindCode(LabelKind kind, int stock) { return 2 * validStock(stock) - (kind == LabelKind::Face ? 1 : 0); }

LabelKind kindOfCode(int code) {
    if (code < 1 || code > 2 * kStockCount) return LabelKind::Face;
    return code % 2 == 1 ? LabelKind::Face : LabelKind::Spine;
}

int stockOfCode(int code) {
    if (code < 1 || code > 2 * kStockCount) return Avery5199;
    // Codes pair up by stock: 5 and 6 both give (code + 1) / 2 = 3.
    return (code + 1) / 2;
}

LabelPosition labelPosition(const LabelGeometry& g, LabelKind kind, int k) {
    if (kind == LabelKind::Face) {
        // For example, k = 6 gives column 1 and row 2, so x is left + width + gap and y is top + 2
        // * height; rows touch with no vertical gap.
        const int column = (k - 1) % 2, row = (k - 1) / 2;
        return {g.leftMargin + column * (g.width + g.gap), g.topMargin + row * g.height};
    }
    // For example, k = 3 gives y = top + 2 * (height + gap), with every spine label at the same x.
    return {g.leftMargin, g.topMargin + (k - 1) * (g.height + g.gap)};
}

rv::reports::PageSize stockPaper(int stock) {
    switch (validStock(stock)) {
        case AveryL7654: return rv::reports::kA4;
        case UserDefined: return rv::reports::localePaperSize();
        default: return rv::reports::kLetter;
    }
}

// ------------------------------------------------------------------ grid

GridCell gridCellOfLabel(int k) { return {(k - 1) % kGridColumns, (k - 1) / kGridColumns}; }

namespace {

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string labelMediaNumber(const MediaGrid& grid, int k) {
    if (k < 1 || k > kMaxLabels) return {};
    const GridCell cell = gridCellOfLabel(k);
    const std::string_view text = trimSpaces(grid[static_cast<std::size_t>(cell.column)][static_cast<std::size_t>(cell.row)]);
    // The text is trimmed first and then cut, so "  A12  " gives "A12" and longer numbers keep
    // their first 10 characters.
    return std::string(text.substr(0, 10));
}

MediaGrid gridFromList(const std::vector<std::string>& numbers) {
    MediaGrid grid;
    // Item i goes to column i % 2 and row i / 2, so list order fills the grid row by row: 0 to
    // (0,0), 1 to (1,0), 2 to (0,1). Cells beyond the list stay empty.
    for (std::size_t i = 0; i < numbers.size() && i < static_cast<std::size_t>(kMaxLabels); ++i) {
        const GridCell cell = gridCellOfLabel(static_cast<int>(i) + 1);
        grid[static_cast<std::size_t>(cell.column)][static_cast<std::size_t>(cell.row)] = numbers[i];
    }
    return grid;
}

int gridCellsInUse(LabelKind kind, int stock) {
    stock = validStock(stock);
    // These counts limit which cells labelRunProblem looks at for each kind and stock.
    if (kind == LabelKind::Face) return stock == AveryL7654 || stock == UserDefined ? 12 : 10;
    if (stock == AveryL7654 || stock == UserDefined) return 16;
    return stock == ProLabel ? 13 : 15;
}

// ------------------------------------------------------------------ checks

DimsTexts dimsTexts(const rv::app::Settings& s) {
    DimsTexts t;
    const LabelGeometry face = userGeometry(s, LabelKind::Face), spine = userGeometry(s, LabelKind::Spine);
    int i = 0;
    // The texts follow DimsEdit order, five lengths then the count for face and then the same for
    // spine, so i runs 0 to 11.
    for (const LabelGeometry* g : {&face, &spine}) {
        for (double v : {g->topMargin, g->leftMargin, g->width, g->height, g->gap})
            t[static_cast<std::size_t>(i++)] = rv::app::decimalText(v);
        t[static_cast<std::size_t>(i++)] = rv::app::wholeText(g->count);
    }
    return t;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one "." and at least one digit; spaces around.
std::optional<double> readLength(std::string_view text) {
    text = trimSpaces(text);
    std::size_t i = 0;
    // A leading sign is allowed, so "-.5" passes; "+" or "." alone fail the digit test, and
    // "1.2.3" fails on its second point.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) digits = true;
        else if (text[i] == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (!digits) return std::nullopt;
    // The scan only checks the shape of the text; parseDecimal does the conversion.
    return rv::app::parseDecimal(text);
}

// An optional sign and digits; spaces around.  Values beyond 32 bits are not whole numbers
// the settings can hold.
std::optional<long> readCount(std::string_view text) {
    text = trimSpaces(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An empty text or a lone sign is refused.
    if (i == text.size()) return std::nullopt;
    for (std::size_t j = i; j < text.size(); ++j)
        if (!isDigit(text[j])) return std::nullopt;
    const std::string s(text);
    // errno is cleared first so that only an overflow from this strtol call is seen.
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return v;
}

}  // namespace

DimsResult readDims(const DimsTexts& texts) {
    DimsResult result;
    static constexpr const char* kLengthMessages[5] = {kBadTopMargin, kBadLeftMargin, kBadWidth, kBadHeight, kBadGap};
    for (int half = 0; half < 2; ++half) {
        LabelGeometry& g = half == 0 ? result.face : result.spine;
        double* lengths[5] = {&g.topMargin, &g.leftMargin, &g.width, &g.height, &g.gap};
        for (int j = 0; j < 5; ++j) {
            // half * 6 + j maps face lengths to edits 0..4 and spine lengths to 6..10, with the
            // counts at 5 and 11.
            const auto edit = static_cast<DimsEdit>(half * 6 + j);
            const auto v = readLength(texts[static_cast<std::size_t>(edit)]);
            // Widths and heights must be above 0 (indices 2 and 3).
            if (!v || ((j == 2 || j == 3) && *v <= 0)) {
                // The first problem returns at once; fields already read stay in result, but
                // callers go by problem.
                result.problem = DimsProblem{edit, kLengthMessages[j]};
                return result;
            }
            *lengths[j] = *v;
        }
        const auto edit = static_cast<DimsEdit>(half * 6 + 5);
        const auto count = readCount(texts[static_cast<std::size_t>(edit)]);
        // Counts of 0, negative counts and counts above 16 are refused.
        if (!count || *count < 1 || *count > kMaxLabels) {
            result.problem = DimsProblem{edit, kBadCount};
            return result;
        }
        // The count is within 1..16 here, so int holds it.
        g.count = static_cast<int>(*count);
    }
    return result;
}

std::optional<std::string> labelRunProblem(const rv::app::Settings& s, const MediaGrid& grid, LabelKind kind,
                                           int stock) {
    const bool anyItem = s.labelShowsMediaNumber || s.labelShowsTitle || s.labelShowsRating ||
                         s.labelShowsStartCounter || s.labelShowsStopCounter || s.labelShowsYear ||
                         s.labelShowsPlayTime || s.labelShowsCategory;
    if (!anyItem) return std::string(kNoLabelItemsMessage);
    bool anyNumber = false;
    const int cells = gridCellsInUse(kind, stock);
    // Only cells in use are checked, so a number that stands only in a cell past gridCellsInUse
    // does not count.
    for (int k = 1; k <= cells && !anyNumber; ++k) anyNumber = !labelMediaNumber(grid, k).empty();
    if (!anyNumber) return std::string(kNoMediaNumbersMessage);
    // Only the user-defined geometry comes from the settings, and only its width, height and count
    // are checked here.
    if (validStock(stock) == UserDefined) {
        const LabelGeometry g = userGeometry(s, kind);
        if (g.width <= 0) return std::string(kBadWidth);
        if (g.height <= 0) return std::string(kBadHeight);
        if (g.count < 1 || g.count > kMaxLabels) return std::string(kBadCount);
    }
    return std::nullopt;
}

}  // namespace rv::labels
