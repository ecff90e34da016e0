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

// Plugs the commands in.  The current report definition lives as long as the program; the
// label hooks are filled by the labels subsystem (labelHooks()).
void installReports(MainHost& main);
LabelHooks& labelHooks();

}  // namespace rv::gui
