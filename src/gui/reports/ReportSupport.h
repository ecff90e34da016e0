#pragma once
// What the windows of the report subsystem share: placement, the Report Window colour set,
// and the printer a run prints on.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

#include <optional>

#include "core/app/Settings.h"

class QDialog;
class QPrinter;
class QWidget;

namespace rv::gui::reports {

// Fonts, the size the contents need, the screen scale factor, centred on the screen.
void place(QDialog* dialog, const rv::app::Settings& settings, double factor);

// The Report Window colour set on a window; panels named "*Panel" with a teal background keep it.
void paintReportColors(QWidget* window, const rv::app::Settings& settings);

// The names of the installed printers, in the system's order.
QStringList installedPrinters();

// Points the printer at the one the settings choose: the system's default printer when
// "Default Printer" is on (or the stored index is not in the list), else the printer at
// "Printer Index".  With no printer installed at all the pages go to a PDF file the user
// names; false when the user cancels that.
bool choosePrinter(QPrinter& printer, const rv::app::Settings& settings, QWidget* parent);

// A menu item named `name` with its shortcut (none when `key` is null) running `handler`.
template <class Handler>
QAction* addMenuItem(QWidget* owner, QMenu* menu, const char* name, const QString& text, const char* key,
                     Handler handler) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (key) a->setShortcut(QKeySequence(QString::fromLatin1(key)));
    QObject::connect(a, &QAction::triggered, owner, handler);
    return a;
}

// Asks for a PDF file name ("Save as PDF"); nothing when cancelled.
std::optional<QString> choosePdfFile(QWidget* parent, const QString& title);

}  // namespace rv::gui::reports
