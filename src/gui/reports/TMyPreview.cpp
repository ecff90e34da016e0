/*
 * Shows a stored page set at a chosen zoom and prints or exports it. TMyPreview holds the zoom,
 * page and colour state; every change goes through setZoom or gotoPage, which bound the value, and
 * then through refresh. refresh rewrites the zoom and page fields and hands the state to
 * PreviewPage. PreviewPage resizes itself to the zoomed page plus its margin, and it renders the
 * stored page into a fresh image on each paint. Printing and PDF export both go through
 * printStoredPages on a QPrinter. The window geometry is read from the settings when built and
 * written back when the dialog closes.
 */
#include "gui/reports/TMyPreview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/app/Settings.h"
#include "core/reports/ReportWindow.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/reports/ReportSupport.h"
#include "gui/reports/TPrintSelect.h"

namespace rv::gui {

namespace rr = rv::reports;

namespace {

// The stored pages' paper upright: the printer turns it for landscape pages.
QPageSize portraitPageSize(const rv::print::PageStore& store) {
    // The shorter side becomes the width: an 11 by 8.5 inch page becomes 8.5 by 11.
    const double w = std::min(store.page.width, store.page.height), h = std::max(store.page.width, store.page.height);
    return QPageSize(QSizeF(w, h), QPageSize::Inch);
}

}  // namespace

// The page at the preview's zoom, with its margin, grey around it.
class PreviewPage : public QWidget {
public:
    PreviewPage(const rv::print::PageStore& store, QWidget* parent) : QWidget(parent), store_(store) {
        // The grey background fills the margin around the page.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(p);
    }
    // Records the state and resizes to the zoomed page plus kPreviewMargin of its size on each
    // side; the scroll area scrolls when this is larger than its viewport.
    void show(int page, double zoom, bool color) {
        page_ = page;
        zoom_ = zoom;
        color_ = color;
        const QSizeF s = pageSize();
        resize(int(std::ceil(s.width() * (1 + 2 * rr::kPreviewMargin))),
               int(std::ceil(s.height() * (1 + 2 * rr::kPreviewMargin))));
        update();
    }
    double dpi() const { return logicalDpiX(); }
    QSizeF pageSize() const {
        // Size in inches times logical dpi times zoom percent: an 8.5 inch wide page at 96 dpi and
        // 50 percent is 408 pixels wide.
        return {store_.page.width * dpi() * zoom_ / 100.0, store_.page.height * dpi() * zoom_ / 100.0};
    }
    QImage image() const {
        const QSizeF s = pageSize();
        // At least one pixel each way, so a very small zoom still gives a valid image.
        QImage img(std::max(1, int(s.width())), std::max(1, int(s.height())), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // page_ counts from 1, and the stored page index counts from 0.
        rv::print::drawStoredPage(p, store_, page_ - 1, QRectF(QPointF(0, 0), s));
        p.end();
        // Without colour the image goes through 8-bit grey and back to RGB32, so both cases paint
        // the same format.
        return color_ ? img : img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QSizeF s = pageSize();
        const QPointF at(s.width() * rr::kPreviewMargin, s.height() * rr::kPreviewMargin);
        // The page image sits inside the margin, and a black frame is drawn around it.
        p.drawImage(at, image());
        p.setPen(Qt::black);
        p.drawRect(QRectF(at, s));
    }

private:
    // A reference: the page store must outlive this widget and the preview.
    const rv::print::PageStore& store_;
    int page_ = 1;
    double zoom_ = 100;
    bool color_ = true;
};

TMyPreview::TMyPreview(const rv::print::PageStore& store, rv::app::Settings& settings, const QString& caption,
                       bool labelRun, double factor, QWidget* parent)
    : QDialog(parent), store_(store), settings_(settings), labelRun_(labelRun), factor_(factor) {
    setObjectName(QStringLiteral("TMyPreview"));
    // A label run ignores the caption it is given.
    setWindowTitle(labelRun ? toQ(rr::kLabelPreviewCaption) : caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    auto item = [this](QMenu* menu, const char* name, const QString& text, const char* key, auto handler) {
        return reports::addMenuItem(this, menu, name, text, key, handler);
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    MenuPrintPage = item(file, "MenuPrintPage", QStringLiteral("&Print Page"), "Ctrl+P", [this] { PrintPageClick(); });
    MenuPrintReport = item(file, "MenuPrintReport", QStringLiteral("Print &Report"), "Ctrl+R", [this] { PrintReportClick(); });
    MenuPrintRange = item(file, "MenuPrintRange", QStringLiteral("Print Ran&ge"), "Ctrl+G", [this] { PrintRangeClick(); });
    MenuSavePdf = item(file, "MenuSavePdf", QStringLiteral("Save as P&DF..."), "Ctrl+D", [this] { SaveAsPdfClick(); });
    file->addSeparator();
    MenuExit = item(file, "MenuExit", QStringLiteral("E&xit"), "Ctrl+X", [this] { accept(); });
    QMenu* navigate = bar->addMenu(QStringLiteral("&Navigate"));
    MenuPrevious = item(navigate, "MenuPrevious", QStringLiteral("&Previous Page"), "Ctrl+E", [this] { gotoPage(page_ - 1); });
    MenuNext = item(navigate, "MenuNext", QStringLiteral("&Next Page"), "Ctrl+N", [this] { gotoPage(page_ + 1); });
    MenuFirst = item(navigate, "MenuFirst", QStringLiteral("&First Page"), "Ctrl+F", [this] { gotoPage(1); });
    MenuLast = item(navigate, "MenuLast", QStringLiteral("&Last Page"), "Ctrl+L", [this] { gotoPage(pageCount()); });
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    // The action is checkable, so by the time it triggers its checked state already holds the new
    // choice.
    MenuUseColor = item(view, "MenuUseColor", QStringLiteral("Use Color"), "Ctrl+C", [this] {
        color_ = MenuUseColor->isChecked();
        refresh();
    });
    MenuUseColor->setCheckable(true);
    MenuUseColor->setChecked(true);
    QMenu* zoomIn = view->addMenu(QStringLiteral("Zoom &In"));
    MenuZoom11 = item(zoomIn, "MenuZoom11", QStringLiteral("&1 : 1"), nullptr, [this] { setZoom(100); });
    MenuZoom21 = item(zoomIn, "MenuZoom21", QStringLiteral("&2 : 1"), nullptr, [this] { setZoom(200); });
    QMenu* zoomOut = view->addMenu(QStringLiteral("Zoom &Out"));
    MenuZoomOut11 = item(zoomOut, "MenuZoomOut11", QStringLiteral("1 : &1"), nullptr, [this] { setZoom(100); });
    MenuZoomOut12 = item(zoomOut, "MenuZoomOut12", QStringLiteral("1 : &2"), nullptr, [this] { setZoom(50); });
    // The 1 : 3 choice is stored as 33.3 percent.
    MenuZoomOut13 = item(zoomOut, "MenuZoomOut13", QStringLiteral("1 : &3"), nullptr, [this] { setZoom(33.3); });
    MenuZoomOut14 = item(zoomOut, "MenuZoomOut14", QStringLiteral("1 : &4"), nullptr, [this] { setZoom(25); });
    MenuZoomOut15 = item(zoomOut, "MenuZoomOut15", QStringLiteral("1 : &5"), nullptr, [this] { setZoom(20); });
    MenuPageWidth = item(view, "MenuPageWidth", QStringLiteral("Zoom &Page Width"), "Ctrl+Z", [this] { ZoomPageWidthClick(); });
    MenuWholePage = item(view, "MenuWholePage", QStringLiteral("Zoom &Whole Page"), "Ctrl+W", [this] { ZoomWholePageClick(); });
    // Zoom In and Zoom Out are submenus; their own shortcuts step by ten percent.
    auto* stepIn = new QAction(this);
    stepIn->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    connect(stepIn, &QAction::triggered, this, [this] { setZoom(zoom_ + rr::kZoomStep); });
    auto* stepOut = new QAction(this);
    stepOut->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(stepOut, &QAction::triggered, this, [this] { setZoom(zoom_ - rr::kZoomStep); });
    // Added to the dialog rather than a menu, so the step shortcuts work while the dialog has
    // focus; each step passes through setZoom like every other zoom change.
    addAction(stepIn);
    addAction(stepOut);

    // Tool bar.
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(4, 2, 4, 2);
    auto button = [this, tools](const char* name, const QString& text, const QString& hint, auto handler) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, handler);
        tools->addWidget(b);
        return b;
    };
    ZoomInButton = button("ZoomInButton", QStringLiteral("+"), QStringLiteral("Zoom In"), [this] { setZoom(zoom_ + rr::kZoomStep); });
    ZoomOutButton = button("ZoomOutButton", QStringLiteral("-"), QStringLiteral("Zoom Out"), [this] { setZoom(zoom_ - rr::kZoomStep); });
    tools->addWidget(new QLabel(QStringLiteral("Zoom %"), this));
    ZoomEdit = new QLineEdit(this);
    ZoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    ZoomEdit->setFixedWidth(56);
    tools->addWidget(ZoomEdit);
    PrevButton = button("PrevButton", QStringLiteral("<"), QStringLiteral("Prev Page"), [this] { gotoPage(page_ - 1); });
    NextButton = button("NextButton", QStringLiteral(">"), QStringLiteral("Next Page"), [this] { gotoPage(page_ + 1); });
    tools->addWidget(new QLabel(QStringLiteral("Page #"), this));
    PageEdit = new QLineEdit(this);
    PageEdit->setObjectName(QStringLiteral("PageEdit"));
    PageEdit->setFixedWidth(40);
    tools->addWidget(PageEdit);
    PageLabel = new QLabel(this);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    tools->addWidget(PageLabel);
    DoneButton = button("DoneButton", QStringLiteral("Done"), QStringLiteral("Done"), [this] { accept(); });
    PrintPageButton = button("PrintPageButton", QStringLiteral("Print"), QStringLiteral("Print Page"), [this] { PrintPageClick(); });
    PageWidthButton = button("PageWidthButton", QStringLiteral("Width"), QStringLiteral("Zoom Page Width"), [this] { ZoomPageWidthClick(); });
    WholePageButton = button("WholePageButton", QStringLiteral("Page"), QStringLiteral("Zoom Whole Page"), [this] { ZoomWholePageClick(); });
    tools->addStretch();
    layout->addLayout(tools);
    // editingFinished fires on Enter or when the field loses focus; both handlers then check the
    // text before acting.
    connect(ZoomEdit, &QLineEdit::editingFinished, this, &TMyPreview::zoomEdited);
    connect(PageEdit, &QLineEdit::editingFinished, this, &TMyPreview::pageEdited);

    Scroller = new QScrollArea(this);
    Scroller->setObjectName(QStringLiteral("Scroller"));
    Scroller->setAlignment(Qt::AlignCenter);
    Scroller->setBackgroundRole(QPalette::Dark);
    // The page widget goes into the scroll area, which takes ownership of it through setWidget.
    view_ = new PreviewPage(store_, Scroller);
    Scroller->setWidget(view_);
    layout->addWidget(Scroller, 1);

    if (labelRun_) {
        // A label run prints as a whole: no page navigation, no single pages or ranges.
        navigate->menuAction()->setEnabled(false);
        for (QAction* a : {MenuPrintReport, MenuPrintRange, MenuPrevious, MenuNext, MenuFirst, MenuLast}) a->setEnabled(false);
        for (QToolButton* b : {PrevButton, NextButton}) b->setEnabled(false);
        // With PageEdit disabled too, the view stays on page 1.
        PageEdit->setEnabled(false);
    }
    // At least 200 by 150, so a stored zero or small size still gives a usable window.
    setGeometry(settings_.reportLeft, settings_.reportTop, std::max(200, settings_.reportWidth),
                std::max(150, settings_.reportHeight));
    // Fills the fields and sizes the page before the first show.
    refresh();
}

void TMyPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each show event, not only the first, returns the view to page 1.
    gotoPage(1);  // FormActivate
}

void TMyPreview::done(int result) {
    // Every close path (Done, Exit, Escape) goes through done, so the geometry is saved whichever
    // path closes the window.
    const QRect g = geometry();
    settings_.reportLeft = g.x();
    settings_.reportTop = g.y();
    settings_.reportWidth = g.width();
    settings_.reportHeight = g.height();
    QDialog::done(result);
}

void TMyPreview::refresh() {
    ZoomEdit->setText(toQ(rr::zoomText(zoom_)));
    PageEdit->setText(QString::number(page_));
    PageLabel->setText(toQ(rr::pageOfText(page_, pageCount())));
    view_->show(page_, zoom_, color_);
}

void TMyPreview::setZoom(double percent) {
    // The value passes through clampZoom before it is stored and shown, so the zoom buttons and
    // shortcuts can step past either end without checks of their own.
    zoom_ = rr::clampZoom(percent);
    refresh();
}

void TMyPreview::gotoPage(int page) {
    // An empty store has no page to show; page_ then stays as it was.
    if (pageCount() < 1) return;
    // Out-of-range requests stop at the ends: Previous on page 1 asks for 0 and stays on 1, and 9
    // of 7 pages shows page 7.
    page_ = std::clamp(page, 1, pageCount());
    refresh();
}

void TMyPreview::zoomEdited() {
    const auto z = rr::parseZoom(fromQ(ZoomEdit->text()));
    // Only a valid, changed value is applied; bad text or the same value restores the shown zoom
    // text, so a focus loss without edits does nothing visible.
    if (z && *z != zoom_) setZoom(*z);
    else ZoomEdit->setText(toQ(rr::zoomText(zoom_)));
}

void TMyPreview::pageEdited() {
    const auto p = rr::parseWhole(fromQ(PageEdit->text()));
    // A page past the end is clamped by gotoPage, and refresh then puts the clamped number back in
    // PageEdit.
    if (p && *p != page_) gotoPage(*p);
    else PageEdit->setText(QString::number(page_));
}

void TMyPreview::ZoomPageWidthClick() {
    // Leaves room for a vertical scroll bar, which a page zoomed to the viewport width will
    // usually need.
    const int bar = Scroller->verticalScrollBar()->sizeHint().width();
    setZoom(rr::pageWidthZoom(store_.page, Scroller->viewport()->width() - bar, view_->dpi()));
}

void TMyPreview::ZoomWholePageClick() {
    // Uses the full viewport, since a whole page shown this way needs no scroll bar.
    setZoom(rr::wholePageZoom(store_.page, Scroller->viewport()->width(), Scroller->viewport()->height(), view_->dpi()));
}

// The grab includes the grey margin and the frame, not only the page.
QImage TMyPreview::shownPage() const { return view_->grab().toImage(); }

void TMyPreview::printPages(int first, int last) {
    // printing_ is set only while printStoredPages runs; a request arriving meanwhile gets the
    // busy message.
    if (printing_) {
        prompt().error(this, toQ(rr::kPrintJobBusyMessage));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!reports::choosePrinter(printer, settings_, this)) return;
    // Only PDF output, meaning the no-printer fallback, gets its page size from the store, turned
    // upright; a real printer keeps its own paper setting.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setPageSize(portraitPageSize(store_));
    }
    printing_ = true;
    const bool ok = rv::print::printStoredPages(store_, printer, first, last);
    printing_ = false;
    // printStoredPages reports failure by returning false, and only then is the error shown.
    if (!ok) prompt().error(this, QStringLiteral("The printer could not be started."));
}

void TMyPreview::PrintPageClick() { printPages(page_, page_); }
void TMyPreview::PrintReportClick() { printPages(1, pageCount()); }

void TMyPreview::PrintRangeClick() {
    // Checked before the range dialog opens so the dialog is not shown for nothing; printPages
    // checks again.
    if (printing_) {
        prompt().error(this, toQ(rr::kPrintJobBusyMessage));
        return;
    }
    // The dialog gets the page count, so the chosen range is bounded by the pages in the store.
    TPrintRange range(pageCount(), settings_, factor_, this);
    if (range.exec() != QDialog::Accepted) return;
    printPages(range.range().first, range.range().last);
}

void TMyPreview::SaveAsPdfClick() {
    const auto file = reports::choosePdfFile(this, QStringLiteral("Save Pages As PDF"));
    if (!file) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*file);
    // The store's pages are written upright at their own size, like the no-printer fallback in
    // printPages.
    printer.setPageSize(portraitPageSize(store_));
    if (!rv::print::printStoredPages(store_, printer, 1, pageCount()))
        prompt().error(this, QStringLiteral("The PDF file could not be written."));
}

}  // namespace rv::gui
