/*
 * Draws report pages through QPainter onto three targets: a PDF file, a system printer, and an
 * in-memory list of QPictures. All three share PainterEngine's font, measuring and drawing calls.
 * Callers pass positions in inches, and PainterEngine multiplies them by kUnitsPerInch.
 * preparePainter then scales the painter so those units land on the device's own dots. Each
 * engine's beginPage must run before drawing, because drawText and drawLine do nothing while the
 * painter is inactive; finish or abort ends it. Stored pages are shown later by drawStoredPage and
 * printed by printStoredPages.
 */
#include "print/PageEngines.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <cstdlib>

#include "core/app/Cp1252.h"
#include "core/reports/ReportStore.h"

namespace rv::print {

using rv::reports::PageSize;

namespace {

// Stored report text is Windows-1252 and goes through UTF-8 to reach a QString, so bytes above 127
// are read as Windows-1252 characters rather than as UTF-8.
QString fromStored(std::string_view text) { return QString::fromStdString(rv::app::cp1252ToUtf8(text)); }

// A portrait size within 0.02 inch of Letter or A4 on both sides becomes Qt's named size. Any
// other size is passed on as a custom size in inches.
QPageSize qtPageSize(PageSize portrait) {
    auto near = [](PageSize a, PageSize b) { return std::abs(a.width - b.width) < 0.02 && std::abs(a.height - b.height) < 0.02; };
    if (near(portrait, rv::reports::kLetter)) return QPageSize(QPageSize::Letter);
    if (near(portrait, rv::reports::kA4)) return QPageSize(QPageSize::A4);
    return QPageSize(QSizeF(portrait.width, portrait.height), QPageSize::Inch);
}

// Swaps the sides when the width exceeds the height, e.g. 11 x 8.5 becomes 8.5 x 11, so callers
// may pass either orientation.
PageSize portraitOf(PageSize p) { return p.width > p.height ? PageSize{p.height, p.width} : p; }

}  // namespace

// Returns at once when any Qt application object exists. The offscreen platform is chosen only
// when QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY are all unset, so an explicit platform choice
// is kept.
void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt needs argc and argv to stay valid for as long as the application object lives, hence
    // statics rather than locals.
    static int argc = 1;
    static char name[] = "reelvane-cli";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives for the rest of the process
}

QFont qtFont(const rv::reports::ReportFontSpec& spec) {
    QFont f(fromStored(spec.name));
    // Converts points to pixels of 1/7200 inch, that is size times 7200/72; e.g. 10 pt gives 1000.
    // The floor of 1 keeps a zero or tiny size from giving a pixel size below one.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size * kUnitsPerInch / 72.0))));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeout);
    // Without hinting, advances are not fitted to one device's pixel grid, so they measure alike
    // on screen, printer and PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    // A text's width is the sum of its characters' advances, and what is drawn takes exactly
    // that room.
    f.setKerning(false);
    return f;
}

// Red is in the lowest byte, then green, then blue; e.g. 0x0000FF gives pure red.
QColor fontColor(const rv::reports::ReportFontSpec& spec) {
    const auto c = static_cast<std::uint32_t>(spec.color);
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// ------------------------------------------------------------------ shared drawing

void PainterEngine::preparePainter(double dpiX, double dpiY) {
    // The transform is reset first because this runs for every page, and on a PDF newPage the
    // painter stays active, so scaling again would compound.
    painter_.resetTransform();
    // One logical unit then covers dpi/7200 device dots. At the PDF's 1200 dpi the scale is 1/6,
    // so 7200 units make 1200 dots, one inch.
    painter_.scale(dpiX / kUnitsPerInch, dpiY / kUnitsPerInch);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    // Before any setFont there is no font to apply. After one, the font and pen are set again
    // because a newly begun painter starts with default settings.
    if (metrics_) {
        painter_.setFont(font_);
        painter_.setPen(color_);
    }
}

void PainterEngine::setFont(const rv::reports::ReportFontSpec& font) {
    font_ = qtFont(font);
    color_ = fontColor(font);
    metrics_ = std::make_unique<QFontMetricsF>(font_);
    // A new font makes every cached advance stale.
    measured_.fill(false);
    // Outside a page the font is only remembered; preparePainter applies it when the next page
    // begins.
    if (painter_.isActive()) {
        painter_.setFont(font_);
        painter_.setPen(color_);
    }
}

double PainterEngine::textWidth(std::string_view text) const {
    if (!metrics_ || text.empty()) return 0;
    double width = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte value is measured once per font and then reused, so after a byte's first sight
        // it costs one addition.
        if (!measured_[byte]) {
            advances_[byte] = metrics_->horizontalAdvance(fromStored(std::string_view(&c, 1)));
            measured_[byte] = true;
        }
        width += advances_[byte];
    }
    // Advances are in 1/7200 inch, so dividing gives inches; e.g. 3600 units is half an inch.
    return width / kUnitsPerInch;
}

void PainterEngine::drawText(double x, double lineTop, std::string_view text) {
    if (!painter_.isActive() || text.empty() || !metrics_) return;
    // Pen and font are set again because drawLine changes the pen.
    painter_.setPen(color_);
    painter_.setFont(font_);
    // lineTop is the top of the line; adding the font's ascent puts the baseline below it.
    painter_.drawText(QPointF(x * kUnitsPerInch, lineTop * kUnitsPerInch + metrics_->ascent()), fromStored(text));
}

void PainterEngine::drawLine(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive()) return;
    QPen pen(Qt::black);
    // The pen is 0.008 inch wide, 57.6 units, whatever the device resolution.
    pen.setWidthF(0.008 * kUnitsPerInch);
    painter_.setPen(pen);
    painter_.drawLine(QPointF(x1 * kUnitsPerInch, y1 * kUnitsPerInch), QPointF(x2 * kUnitsPerInch, y2 * kUnitsPerInch));
    painter_.setPen(color_);
}

// ------------------------------------------------------------------ PDF

PdfEngine::PdfEngine(const QString& file, PageSize paper, bool landscape, const QString& title)
    : PainterEngine(rv::reports::oriented(portraitOf(paper), landscape)), file_(file) {
    writer_ = std::make_unique<QPdfWriter>(file);
    // The writer works at 1200 dots per inch, and preparePainter scales the 1/7200-inch units to
    // that.
    writer_->setResolution(1200);
    writer_->setTitle(title);
    writer_->setCreator(QStringLiteral("Reelvane Videos 97"));
    // The portrait size, an orientation and zero margins make point (0,0) the paper's corner.
    writer_->setPageLayout(QPageLayout(qtPageSize(portraitOf(paper)),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

PdfEngine::~PdfEngine() {
    if (painter_.isActive()) painter_.end();
}

void PdfEngine::beginPage() {
    if (!painter_.isActive()) {
        // An inactive painter after pages were made was ended by finish or abort, so no further
        // page is started.
        if (pages_ > 0) return;
        if (!painter_.begin(writer_.get()))
            throw rv::reports::ReportFileError("Cannot write " + file_.toStdString());
    } else {
        writer_->newPage();
    }
    ++pages_;
    preparePainter(writer_->resolution(), writer_->resolution());
}

void PdfEngine::finish() {
    if (pages_ == 0) beginPage();  // a PDF file always has a page
    // A false result from ending the painter is reported as ReportFileError naming the file.
    if (painter_.isActive() && !painter_.end()) throw rv::reports::ReportFileError("Cannot write " + file_.toStdString());
}

void PdfEngine::abort() {
    if (painter_.isActive()) painter_.end();
    // The writer is destroyed before the file is removed, so nothing writes to it afterwards.
    writer_.reset();
    QFile::remove(file_);
}

// ------------------------------------------------------------------ printer

PrinterEngine::PrinterEngine(QPrinter& printer, bool landscape, const QString& title)
    : PainterEngine(PageSize{}), printer_(printer) {
    // The orientation is set before the full rectangle is read, so page_ already has the sides for
    // that orientation.
    printer_.setFullPage(true);
    printer_.setDocName(title);
    printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRectF full = printer_.pageLayout().fullRect(QPageLayout::Inch);
    page_ = PageSize{full.width(), full.height()};
}

PrinterEngine::~PrinterEngine() {
    if (painter_.isActive()) painter_.end();
}

void PrinterEngine::beginPage() {
    if (!painter_.isActive()) {
        if (pages_ > 0) return;
        if (!painter_.begin(&printer_)) throw rv::reports::ReportFileError("The printer could not be started.");
    } else {
        printer_.newPage();
    }
    ++pages_;
    preparePainter(printer_.logicalDpiX(), printer_.logicalDpiY());
}

void PrinterEngine::finish() {
    if (painter_.isActive()) painter_.end();
}

void PrinterEngine::abort() {
    if (painter_.isActive()) {
        // The print run is aborted before the painter ends, so the partial job is cancelled rather
        // than completed.
        printer_.abort();
        painter_.end();
    }
}

// ------------------------------------------------------------------ page store

PageStoreEngine::PageStoreEngine(PageStore& store, PageSize paper, bool landscape, const QString& title)
    : PainterEngine(rv::reports::oriented(portraitOf(paper), landscape)), store_(store) {
    // The store is reset here, so a new run replaces any earlier pages.
    store_.page = page_;
    store_.landscape = landscape;
    store_.title = title;
    store_.pages.clear();
}

PageStoreEngine::~PageStoreEngine() {
    if (painter_.isActive()) painter_.end();
}

void PageStoreEngine::beginPage() {
    current_ = QPicture();
    // Each page records into its own QPicture, whose logical dpi sets the scale as a device's
    // would.
    painter_.begin(&current_);
    open_ = true;
    ++pages_;
    preparePainter(current_.logicalDpiX(), current_.logicalDpiY());
}

void PageStoreEngine::endPage() {
    if (!open_) return;
    painter_.end();
    open_ = false;
    // Only a page that was ended is added; finish ends the last open page.
    store_.pages.push_back(current_);
}

void PageStoreEngine::finish() { endPage(); }

void PageStoreEngine::abort() {
    if (painter_.isActive()) painter_.end();
    open_ = false;
    // All pages of the run are dropped, including those already ended.
    store_.pages.clear();
}

void drawStoredPage(QPainter& painter, const PageStore& store, int index, const QRectF& target) {
    if (index < 0 || index >= store.count()) return;
    const QPicture& pic = store.pages[static_cast<std::size_t>(index)];
    // A picture spans the page's inches times its dpi. E.g. at 100 dpi an 8.5 x 11 page is 850 x
    // 1100, and a 425 x 600 target gives sx 0.5 and sy about 0.545.
    const double sx = target.width() / (store.page.width * pic.logicalDpiX());
    const double sy = target.height() / (store.page.height * pic.logicalDpiY());
    // The smaller factor keeps the proportions, 0.5 in that case, and the page is anchored at the
    // target's top-left.
    const double s = std::min(sx, sy);
    // The caller's painter state is saved and restored around the translate and scale.
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(s, s);
    painter.drawPicture(0, 0, pic);
    painter.restore();
}

bool printStoredPages(const PageStore& store, QPrinter& printer, int first, int last) {
    // The range is clamped to the stored pages; e.g. 0..99 over 3 pages prints 1..3. An empty
    // range counts as success with nothing printed.
    first = std::max(first, 1);
    last = std::min(last, store.count());
    if (first > last) return true;
    printer.setFullPage(true);
    printer.setDocName(store.title);
    printer.setPageOrientation(store.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    for (int p = first; p <= last; ++p) {
        // A new sheet is started only between pages, so no blank sheet leads or trails.
        if (p > first) printer.newPage();
        // The target is the whole paper in printer dots, so each picture is scaled onto the full
        // sheet.
        const QRectF full(0, 0, store.page.width * printer.logicalDpiX(), store.page.height * printer.logicalDpiY());
        drawStoredPage(painter, store, p - 1, full);
    }
    return painter.end();
}

// The default printer's paper is used only when a printer exists and reports positive sides;
// otherwise the locale's paper is returned.
PageSize defaultPrinterPaper() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        const QSizeF s = info.defaultPageSize().size(QPageSize::Inch);
        if (s.width() > 0 && s.height() > 0) return PageSize{s.width(), s.height()};
    }
    return rv::reports::localePaperSize();
}

}  // namespace rv::print
