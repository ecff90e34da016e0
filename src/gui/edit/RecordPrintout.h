#pragma once
// Print Record of the record editor: the record's boxes as they are now, one page per copy,
// through the system's print dialog (which also offers a PDF file).

#include <QPrinter>

#include <functional>

#include "core/app/Settings.h"
#include "core/edit/EditorRecord.h"

class QPaintDevice;
class QWidget;

namespace rv::gui {

// Shows the print dialog and prints.  While another record printout is running only the
// message "Other print job currently in progress." is shown.
void PrintRecord(QWidget* parent, const rv::edit::EditorRecord& boxes, const rv::app::Settings& settings);

// The print dialog: true when the user confirmed (the printer then carries the choice and the
// number of copies).  Tests replace it.
using PrintDialogFunction = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrintDialog(PrintDialogFunction dialog);

// The pages of the printout on a device that has begun nothing yet; `newPage` starts the next
// page (QPagedPaintDevice::newPage for a printer).  False when the device could not be started.
bool drawRecordPages(QPaintDevice& device, const std::function<void()>& newPage, const rv::edit::EditorRecord& boxes,
                     const rv::app::Settings& settings, int copies);

}  // namespace rv::gui
