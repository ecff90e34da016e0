#pragma once
// The report commands of the main window: "&Print" (Ctrl+P) and "&Reports" (Ctrl+R), with the
// Reports button and speed button, open the Reports window; the record editor's "Prin&t
// Record" prints the record it shows.

#include "core/reports/ReportDefinition.h"
#include "gui/reports/TMyReport.h"

namespace rv::gui {

class MainHost;

// The Reports window over the main window's session; `labels` are the label dialogs.
void DoReports(MainHost& main, rv::reports::ReportDefinition& current, const LabelHooks& labels = {});

// Plugs the commands in and fills labelHooks() with the label windows of gui/labels.  The
// current report definition lives as long as the program.
void installReports(MainHost& main);
// The label windows the Reports window opens (tests may replace them).
LabelHooks& labelHooks();
LabelHooks mainLabelHooks(MainHost& main);

}  // namespace rv::gui
