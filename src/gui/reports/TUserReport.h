#pragma once
// The report designer: TUserReport ("Report Definition"), TRepLayout ("Specify Report
// Layout"), TReportPart ("Select Report Part") and TReportFonts ("Report Fonts").  They work on
// the current report definition in memory; only Update and Delete of TUserReport write the
// report definitions file.

#include <QDialog>

#include <functional>

#include "core/reports/Designer.h"
#include "core/reports/ReportDefinition.h"
#include "core/reports/ReportStore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace rv::app {
struct Settings;
}

namespace rv::gui {

class TUserReport : public QDialog {
    Q_OBJECT
public:
    // `position`: the definition's place in the file (Modify); ignored for a new report.
    TUserReport(rv::reports::ReportDefinition& current, rv::reports::ReportStore& store, bool isNew, int position,
                rv::app::Settings& settings, double factor, QWidget* parent = nullptr);
    void setHelp(std::function<void(const QString&)> help);

    // After the dialog closed: where Update wrote the definition (-1: nothing written), and
    // whether Delete removed it.
    int savedPosition() const { return saved_; }
    bool deleted() const { return deleted_; }
    bool isNew() const { return isNew_; }
    int checkedWidth() const;

    void UpdateButtonClick();
    void DeleteButtonClick();
    void SpecifyButtonClick();
    void SetFontsClick();

    QLineEdit* ReportName = nullptr;
    QRadioButton *Chars90 = nullptr, *Chars120 = nullptr, *Chars150 = nullptr;
    QLineEdit *TitleLineFont = nullptr, *ColumnHeaderFont = nullptr, *RepBodyDataFont = nullptr, *FootnoteFont = nullptr;
    QPushButton* SetFonts = nullptr;
    QLineEdit* NumLines = nullptr;
    QCheckBox* UseTotals = nullptr;
    QPushButton* SpecifyButton = nullptr;
    QLineEdit *Title1 = nullptr, *Title2 = nullptr, *Title3 = nullptr;
    QCheckBox *Level1Group = nullptr, *Level2Group = nullptr, *ColumnHeaders = nullptr, *DateOnPage = nullptr,
              *HorzLines = nullptr, *PageNumbers = nullptr, *VertLines = nullptr, *LandOrient = nullptr;
    QLineEdit *TopMargin = nullptr, *BottomMargin = nullptr, *LeftMargin = nullptr, *RightMargin = nullptr;
    QPushButton *UpdateButton = nullptr, *CancelButton = nullptr, *DeleteButton = nullptr, *HelpButton = nullptr;

private:
    void FormShow();
    void ReportNameExit();
    void NumLinesExit();
    bool NumLinesOk();
    void widthClicked(int to);
    void showFonts();
    void checkWidthRadio(int width);

    rv::reports::ReportDefinition& current_;
    rv::reports::ReportStore& store_;
    rv::app::Settings& settings_;
    double factor_;
    bool isNew_;
    int position_;
    std::string openingName_;
    int saved_ = -1;
    bool deleted_ = false;
    std::function<void(const QString&)> help_;
};

class LayoutArea;

class TRepLayout : public QDialog {
    Q_OBJECT
public:
    // Works on a copy of `current`; Ok copies it back.  `useTotals` and `width` are the
    // designer's Use Totals box and width radio.
    TRepLayout(rv::reports::ReportDefinition& current, bool useTotals, int width, const rv::app::Settings& settings,
               double factor, QWidget* parent = nullptr);
    const rv::reports::ReportDefinition& copy() const { return copy_; }
    // The cells drawn for a record line (0-based) or the totals line (-1), in dialog pixels.
    std::vector<rv::reports::LayoutCell> rowCells(int line) const;
    QRect rowRect(int line) const;
    // Opens Select Report Part for the item at a point; false when the point is on no item.
    bool editAt(const QPoint& point);

    QLabel* NamePanelLabel = nullptr;
    QWidget* Area = nullptr;  // the drawing area
    QPushButton *OkButton = nullptr, *CancelButton = nullptr;

private:
    friend class LayoutArea;
    rv::reports::ReportDefinition& current_;
    rv::reports::ReportDefinition copy_;
    const rv::app::Settings& settings_;
    bool useTotals_;
    int width_;
    double factor_;
};

class TReportPart : public QDialog {
    Q_OBJECT
public:
    // `line`: 1-based record line number, or 0 for the totals line; `item` 0-based.
    TReportPart(const rv::reports::ReportLine& line, int lineNumber, int item, int width,
                const rv::app::Settings& settings, double factor, QWidget* parent = nullptr);
    const rv::reports::ReportLine& line() const { return line_; }
    void OkButtonClick();

    QLabel* PartLabel = nullptr;
    QRadioButton *RadioFiller = nullptr, *RadioLabel = nullptr, *RadioField = nullptr;
    QListWidget* FieldList = nullptr;
    QLineEdit *FieldWidth = nullptr, *LabelName = nullptr;
    QPushButton *OkButton = nullptr, *CancelButton = nullptr;

private:
    void typeChanged();
    rv::reports::ReportLine line_;
    int item_;
    bool totals_;
    int width_;
};

class TReportFonts : public QDialog {
    Q_OBJECT
public:
    TReportFonts(rv::reports::ReportDefinition& current, const rv::app::Settings& settings, double factor,
                 QWidget* parent = nullptr);
    void NewFontClick(rv::reports::FontKind kind);

    QLineEdit *TitleFont = nullptr, *HeaderFont = nullptr, *BodyFont = nullptr, *NoteFont = nullptr;
    QPushButton *TitleButton = nullptr, *HeaderButton = nullptr, *BodyButton = nullptr, *NoteButton = nullptr;
    QPushButton* OkButton = nullptr;

private:
    void showFonts();
    rv::reports::ReportDefinition& current_;
};

}  // namespace rv::gui
