#pragma once
// TMyPreview: the pages of a viewed report or label run, kept in a page store, shown at a zoom
// of 10 to 200 percent with a margin of 2.5 percent around the page; prints the current page,
// all pages or a range on the selected printer, and saves the pages as a PDF file.

#include <QDialog>

#include "print/PageEngines.h"

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace rv::app {
struct Settings;
}

namespace rv::gui {

class PreviewPage;

class TMyPreview : public QDialog {
    Q_OBJECT
public:
    // `caption`: the report name; label runs show "Label Printing" and only print all pages.
    TMyPreview(const rv::print::PageStore& store, rv::app::Settings& settings, const QString& caption, bool labelRun,
               double factor, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    int page() const { return page_; }
    int pageCount() const { return store_.count(); }
    bool useColor() const { return color_; }

    void setZoom(double percent);
    void gotoPage(int page);
    void ZoomPageWidthClick();
    void ZoomWholePageClick();
    void PrintPageClick();
    void PrintReportClick();
    void PrintRangeClick();
    void SaveAsPdfClick();
    // The page as it is shown now (the preview's own picture, for looking and tests).
    QImage shownPage() const;

    QAction *MenuPrintPage = nullptr, *MenuPrintReport = nullptr, *MenuPrintRange = nullptr, *MenuSavePdf = nullptr,
            *MenuExit = nullptr;
    QAction *MenuPrevious = nullptr, *MenuNext = nullptr, *MenuFirst = nullptr, *MenuLast = nullptr;
    QAction *MenuUseColor = nullptr, *MenuZoom11 = nullptr, *MenuZoom21 = nullptr, *MenuZoomOut11 = nullptr,
            *MenuZoomOut12 = nullptr, *MenuZoomOut13 = nullptr, *MenuZoomOut14 = nullptr, *MenuZoomOut15 = nullptr,
            *MenuPageWidth = nullptr, *MenuWholePage = nullptr;
    QToolButton *ZoomInButton = nullptr, *ZoomOutButton = nullptr, *PrevButton = nullptr, *NextButton = nullptr,
                *DoneButton = nullptr, *PrintPageButton = nullptr, *PageWidthButton = nullptr,
                *WholePageButton = nullptr;
    QLineEdit *ZoomEdit = nullptr, *PageEdit = nullptr;
    QLabel* PageLabel = nullptr;
    QScrollArea* Scroller = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void printPages(int first, int last);
    void refresh();
    void zoomEdited();
    void pageEdited();

    const rv::print::PageStore& store_;
    rv::app::Settings& settings_;
    bool labelRun_;
    double factor_;
    double zoom_ = 100.0;
    int page_ = 1;
    bool color_ = true;
    bool printing_ = false;
    PreviewPage* view_ = nullptr;
};

}  // namespace rv::gui
