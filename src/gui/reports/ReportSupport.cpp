/*
 * Holds what the report windows share: placing a dialog (fonts, scale, contents size, centring),
 * painting the Report Window colour set onto a window's child controls, listing installed
 * printers, and choosing where a run prints. choosePrinter falls back to a PDF file named through
 * the prompt when the system reports no printer at all, so callers must check its result before
 * printing. The PDF request is also used directly for saving pages.
 */
#include "gui/reports/ReportSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

#include "core/reports/ReportWindow.h"
#include "gui/common/Colors.h"
#include "gui/common/Placement.h"
#include "gui/common/Prompt.h"

namespace rv::gui::reports {

void place(QDialog* dialog, const rv::app::Settings& settings, double factor) {
    ApplyFonts(dialog, settings);
    // The factor becomes a rounded whole percent: 1.25 gives 125.5, truncated to 125. At exactly
    // 1.0 no scaling is done.
    if (factor != 1.0) scaleBy(dialog, static_cast<int>(factor * 100 + 0.5));
    // Sized after fonts and scaling so the size fits the final contents before centring.
    dialog->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the dialog is centred against a 1024 by 768 area.
    centreOnScreen(dialog, screen ? screen->size() : QSize(1024, 768));
}

void paintReportColors(QWidget* window, const rv::app::Settings& settings) {
    const rv::app::ColorSet& c = settings.colors[rv::app::ReportWindowColors];
    paintBackground(window, c[rv::app::MainBackground]);
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        paintTextAndBackground(box, c[rv::app::CheckText], c[rv::app::CheckBackground]);
    for (QRadioButton* radio : window->findChildren<QRadioButton*>())
        paintTextAndBackground(radio, c[rv::app::RadioText], c[rv::app::RadioBackground]);
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->parentWidget()->objectName().endsWith(QStringLiteral("Panel"))) paintText(label, c[rv::app::MinorTitle]);
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) paintText(group, c[rv::app::MinorTitle]);
    // List boxes and grids take separate text and background pairs from the same colour set.
    for (QListWidget* list : window->findChildren<QListWidget*>())
        paintBox(list, c[rv::app::ListBoxText], c[rv::app::ListBoxBackground]);
    for (QTableWidget* grid : window->findChildren<QTableWidget*>())
        paintBox(grid, c[rv::app::EditText], c[rv::app::EditBackground]);
}

QStringList installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

std::optional<QString> choosePdfFile(QWidget* parent, const QString& title) {
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.title = title;
    request.filter = vclFilter(QStringLiteral("PDF Files (*.PDF)|*.PDF"));
    request.defaultSuffix = QStringLiteral("PDF");
    request.confirmOverwrite = true;
    request.folderMustExist = true;
    return prompt().chooseFile(parent, request);
}

bool choosePrinter(QPrinter& printer, const rv::app::Settings& settings, QWidget* parent) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    // An empty printer list sends the pages to a PDF file instead; cancelling the file request
    // returns false and leaves the printer untouched.
    if (printers.isEmpty()) {
        const auto file = choosePdfFile(parent, QStringLiteral("No Printer Installed - Save Pages As PDF"));
        if (!file) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*file);
        return true;
    }
    // With defaultPrinter on the index is -1; otherwise printerChoice maps the stored index onto
    // the list size, and a negative result also falls back to the system default.
    const int index = settings.defaultPrinter ? -1 : rv::reports::printerChoice(settings.printerIndex, int(printers.size()));
    const QPrinterInfo info = index >= 0 ? printers.at(index) : QPrinterInfo::defaultPrinter();
    // A null info (no default printer) leaves the printer's own choice in place, and the function
    // still returns true.
    if (!info.isNull()) printer.setPrinterName(info.printerName());
    return true;
}

}  // namespace rv::gui::reports
