#pragma once
// TPrintSelect, "Printer Selection": the system's default printer or one of the installed
// printers (CUPS, through QPrinterInfo).  Ok stores "Default Printer" and "Printer Index"
// (-1 when the list shows no selection); Cancel changes nothing.
//
// TPrintRange, "Page Printing": the first and last page the preview prints.

#include <QDialog>

#include "core/reports/ReportWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rv::app {
struct Settings;
}

namespace rv::gui {

class TPrintSelect : public QDialog {
    Q_OBJECT
public:
    // `printers`: the installed printers' names (the system's list when not given).
    TPrintSelect(rv::app::Settings& settings, double factor, QWidget* parent = nullptr,
                 std::optional<QStringList> printers = std::nullopt);

    QRadioButton *DefaultPrinter = nullptr, *OtherPrinter = nullptr;
    QComboBox* PrinterList = nullptr;
    QPushButton *OkButton = nullptr, *CancelButton = nullptr;

private:
    void OkButtonClick();
    rv::app::Settings& settings_;
};

class TPrintRange : public QDialog {
    Q_OBJECT
public:
    TPrintRange(int pageCount, const rv::app::Settings& settings, double factor, QWidget* parent = nullptr);
    // The accepted range (after Print closed the dialog).
    rv::reports::PageRange range() const { return range_; }

    QLineEdit *StartPage = nullptr, *EndPage = nullptr;
    QPushButton *PrintButton = nullptr, *CancelButton = nullptr;

private:
    void PrintButtonClick();
    int pages_;
    rv::reports::PageRange range_;
};

}  // namespace rv::gui
