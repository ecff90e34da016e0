#pragma once
// TMyReport, "Reports": what to print (a report over the entire database or the search
// result, or face or spine labels), and whether to view it, print it or write it to a text
// file; it also opens the report designer, the printer selection and the label dialogs.
//
// The label dialogs (label dimensions, label options, the media number chooser and the label
// status window) belong to the labels subsystem; the window reaches them through LabelHooks,
// which installReports fills with the label windows (gui/labels).  Without hooks (a test of
// this window alone) those commands do the checks that belong to this window and stop there.

#include <QDialog>

#include <functional>
#include <optional>

#include "core/reports/PageEngine.h"
#include "core/reports/ReportDefinition.h"
#include "core/reports/ReportStore.h"
#include "core/reports/ReportWindow.h"

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace rv::app {
class Session;
}

namespace rv::gui {

// One label run as the label status window takes it.
struct LabelRun {
    int mode = 2;            // 1 print, 2 view
    int kindCode = 1;        // rv::labels::labelKindCode()
    bool spine = false;      // spine labels (else face labels)
    int stock = 1;           // rv::reports::LabelStock
    rv::reports::MediaGrid mediaNumbers;
    rv::reports::PageEngine* engine = nullptr;
};

struct LabelHooks {
    std::function<void(QWidget* parent)> define;   // the label dimensions dialog
    std::function<void(QWidget* parent)> options;  // the label options dialog
    // The media number chooser for a cell: the chosen number, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& current)> chooseMedia;
    // The label status window over the whole table: true when the run was cancelled.
    std::function<bool(QWidget* parent, const LabelRun& run)> run;
};

struct ReportWindowContext {
    rv::app::Session& session;
    rv::reports::ReportDefinition& current;  // the current report definition
    double factor = 1.0;
    std::function<void()> searchResumed;     // the viewer and the count show the search again
    std::function<void(const QString& keyword)> help;
    LabelHooks labels;
};

class TMyReport : public QDialog {
    Q_OBJECT
public:
    explicit TMyReport(ReportWindowContext context, QWidget* parent = nullptr);

    enum OutputMode { PrintMode = 1, ViewMode = 2, FileMode = 3 };
    void DoIt(int mode);
    void DoItLabel(int mode);
    void DoModify();
    void DoNew();
    void SetMediaGrid();
    bool labelMode() const;
    // The report list read again from the file, selecting `position` when it is in the list.
    void fillReportList(int position);

    QLabel* SortOrderLabel = nullptr;
    QRadioButton *ExportEntire = nullptr, *ExportSearch = nullptr, *FaceLabels = nullptr, *SpineLabels = nullptr;
    QLabel* ReportCaption = nullptr;
    QListWidget* ReportBox = nullptr;
    QPushButton *ModifyButton = nullptr, *NewButton = nullptr;
    QLabel* MediaCaption = nullptr;
    QTableWidget* MediaList = nullptr;
    QGroupBox* LabelStyle = nullptr;
    QRadioButton *Avery5199 = nullptr, *AveryL7654 = nullptr, *ProLabel = nullptr, *ZLabel = nullptr,
                 *UserLabel = nullptr;
    QPushButton* DefineButton = nullptr;
    QGroupBox* NotesBox = nullptr;
    QPushButton *ViewButton = nullptr, *PrintButton = nullptr, *FileButton = nullptr, *HelpButton = nullptr,
                *ExitButton = nullptr;
    QAction *MenuView = nullptr, *MenuPrint = nullptr, *MenuFile = nullptr, *MenuSetup = nullptr, *MenuExit = nullptr,
            *MenuModify = nullptr, *MenuNew = nullptr, *MenuHelp = nullptr;

protected:
    void done(int result) override;

private:
    void FormShow();
    void FormClose();
    void setMode();
    void whatToPrintClick(int what);
    void labelSizeClick(int stock);
    void FileButtonClick();
    void PrinterSetupClick();
    void MediaListDblClick(int row, int column);
    void failure(QWidget* focus, const char* message);
    rv::reports::MediaGrid mediaGrid() const;
    void setMediaGrid(const rv::reports::MediaGrid& grid);
    int whatToPrint() const;
    int labelStock() const;

    ReportWindowContext context_;
    rv::reports::ReportStore store_;
    QString fileName_;  // the text file of a file-mode run
    bool closed_ = false;
};

}  // namespace rv::gui
