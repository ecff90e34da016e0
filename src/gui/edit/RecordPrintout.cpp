#include "gui/edit/RecordPrintout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>

#include "core/edit/RecordPrintout.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"

namespace rv::gui {

namespace {

PrintDialogFunction& printDialog() {
    static PrintDialogFunction dialog = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog d(&printer, parent);
        return d.exec() == QDialog::Accepted;
    };
    return dialog;
}

bool busy = false;

// The printout's platform: a painter on the printer, lengths in device units.
class PainterTarget : public rv::edit::RecordPrintTarget {
public:
    PainterTarget(QPainter& painter, QPaintDevice& device, std::function<void()> newPage)
        : painter_(painter), device_(device), newPage_(std::move(newPage)) {
        QFont font(QString::fromLatin1(rv::edit::kRecordPrintFont));
        font.setPointSize(rv::edit::kRecordPrintPoints);
        painter_.setFont(QFont(font, &device_));
        painter_.setPen(Qt::black);
    }
    int pageWidth() const override { return device_.width(); }
    int pageHeight() const override { return device_.height(); }
    // The height of a line of text in the font (ascent and descent), as the printer's text
    // extent gives it; it does not depend on which letters the text holds.
    int textHeight(const std::string& /*text*/) const override { return painter_.fontMetrics().height(); }
    void drawText(int x, int y, const std::string& text) override {
        painter_.drawText(x, y + painter_.fontMetrics().ascent(), toQ(text));
    }
    void newPage() override {
        if (newPage_) newPage_();
    }

private:
    QPainter& painter_;
    QPaintDevice& device_;
    std::function<void()> newPage_;
};

}  // namespace

void setPrintDialog(PrintDialogFunction dialog) { printDialog() = std::move(dialog); }

bool drawRecordPages(QPaintDevice& device, const std::function<void()>& newPage, const rv::edit::EditorRecord& boxes,
                     const rv::app::Settings& settings, int copies) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    PainterTarget target(painter, device, newPage);
    const auto lines = rv::edit::recordPrintLines(boxes, [&settings](int n) { return settings.displayNames[n]; });
    rv::edit::printRecordPages(target, lines, copies);
    return painter.end();
}

void PrintRecord(QWidget* parent, const rv::edit::EditorRecord& boxes, const rv::app::Settings& settings) {
    if (busy) {
        prompt().error(parent, toQ(rv::edit::kRecordPrintBusyMessage));
        return;
    }
    busy = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(toQ(rv::edit::kRecordPrintTitle));
    if (!printDialog()(printer, parent)) {
        busy = false;
        return;
    }
    // The pages of every copy are drawn here, so the printer itself makes one copy.
    const int copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1);
    printer.setDocName(toQ(rv::edit::kRecordPrintTitle));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = drawRecordPages(printer, [&printer] { printer.newPage(); }, boxes, settings, copies);
    QApplication::restoreOverrideCursor();
    busy = false;
    if (!ok) prompt().error(parent, QStringLiteral("The printer could not be started."));
}

}  // namespace rv::gui
