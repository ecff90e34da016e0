/*
 * Two small modal dialogs over the shared settings. Printer Selection shows the stored choice
 * between the default printer and a listed one and writes both fields back only on Ok. Page
 * Printing takes a start and an end page for a document of a known page count. It lets
 * checkPageRange judge the two texts, which stores the result in range_; on a problem it reports
 * it and keeps the dialog open with focus on the faulty field, and otherwise it accepts so that
 * range() can be read.
 */
#include "gui/reports/TPrintSelect.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/Settings.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/reports/ReportSupport.h"

namespace rv::gui {

TPrintSelect::TPrintSelect(rv::app::Settings& settings, double factor, QWidget* parent,
                           std::optional<QStringList> printers)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("TPrintSelect"));
    setWindowTitle(QStringLiteral("Printer Selection"));
    auto* layout = new QVBoxLayout(this);
    DefaultPrinter = new QRadioButton(QStringLiteral("Default Printer"), this);
    DefaultPrinter->setObjectName(QStringLiteral("DefaultPrinter"));
    OtherPrinter = new QRadioButton(QStringLiteral("Other Printer"), this);
    OtherPrinter->setObjectName(QStringLiteral("OtherPrinter"));
    PrinterList = new QComboBox(this);
    PrinterList->setObjectName(QStringLiteral("PrinterList"));
    PrinterList->setMinimumWidth(260);
    // A list passed in replaces the query of installed printers.
    PrinterList->addItems(printers ? *printers : reports::installedPrinters());
    layout->addWidget(DefaultPrinter);
    layout->addWidget(OtherPrinter);
    layout->addWidget(PrinterList);
    auto* buttons = new QHBoxLayout;
    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    OkButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &TPrintSelect::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // FormShow: the radio follows "Default Printer", the list the stored index when it is in range.
    (settings_.defaultPrinter ? DefaultPrinter : OtherPrinter)->setChecked(true);
    PrinterList->setCurrentIndex(rv::reports::printerChoice(settings_.printerIndex, PrinterList->count()));
    reports::paintReportColors(this, settings_);
    reports::place(this, settings_, factor);
}

void TPrintSelect::OkButtonClick() {
    // Both values are written even when the default printer is chosen, so the list position is
    // kept for later; an empty list stores -1.
    settings_.defaultPrinter = DefaultPrinter->isChecked();
    settings_.printerIndex = PrinterList->currentIndex();
    accept();
}

TPrintRange::TPrintRange(int pageCount, const rv::app::Settings& settings, double factor, QWidget* parent)
    : QDialog(parent), pages_(pageCount) {
    setObjectName(QStringLiteral("TPrintRange"));
    setWindowTitle(QStringLiteral("Page Printing"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    StartPage = new QLineEdit(QStringLiteral("1"), this);
    StartPage->setObjectName(QStringLiteral("StartPage"));
    // The end page starts at the last page, so the whole document is proposed.
    EndPage = new QLineEdit(QString::number(pageCount), this);
    EndPage->setObjectName(QStringLiteral("EndPage"));
    // At most three characters can be typed; the text itself is checked only when Print is
    // pressed.
    for (QLineEdit* e : {StartPage, EndPage}) e->setMaxLength(3);
    form->addRow(QStringLiteral("Starting Page"), StartPage);
    form->addRow(QStringLiteral("Ending Page"), EndPage);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    PrintButton = new QPushButton(QStringLiteral("&Print"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    PrintButton->setDefault(true);
    buttons->addWidget(PrintButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(PrintButton, &QPushButton::clicked, this, &TPrintRange::PrintButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    reports::paintReportColors(this, settings);
    reports::place(this, settings, factor);
}

void TPrintRange::PrintButtonClick() {
    using rv::reports::RangeProblem;
    // checkPageRange fills range_ through the pointer; only the None case closes the dialog, and
    // the two problem cases return with the dialog still open.
    switch (rv::reports::checkPageRange(fromQ(StartPage->text()), fromQ(EndPage->text()), pages_, &range_)) {
        case RangeProblem::Start:
            prompt().error(this, toQ(rv::reports::kInvalidStartPageMessage));
            StartPage->setFocus();
            return;
        case RangeProblem::End:
            prompt().error(this, toQ(rv::reports::kInvalidEndPageMessage));
            EndPage->setFocus();
            return;
        case RangeProblem::None:
            accept();
            return;
    }
}

}  // namespace rv::gui
