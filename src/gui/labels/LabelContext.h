#pragma once
// What the label windows need of the program, in one small struct, so the report window
// opens them with labelContext(host) and tests open them on their own:
//
//     rv::gui::LabelContext ctx = rv::gui::labelContext(host);
//     rv::gui::TLabelDims dims(ctx, this);
//     dims.exec();
//
// runLabelSheet() is the label run of the report window's View and Print (its DoItLabel):
// the checks with their messages, the search lifted for the run, the status window.

#include <QSize>
#include <QString>

#include <functional>

#include "core/labels/LabelSheet.h"

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace rv::app {
struct Settings;
}
namespace rv::browse {
class RecordSearch;
}
namespace rv::db {
class Table;
}
namespace rv::reports {
class PageEngine;
}

namespace rv::gui {

class MainHost;

struct LabelContext {
    rv::app::Settings* settings = nullptr;
    double factor = 1.0;              // screen scale factor
    QSize screen{1024, 768};          // the screen the dialogs are centred on
    rv::db::Table* table = nullptr;   // the open video table
    rv::browse::RecordSearch* search = nullptr;  // the search in force, lifted for label runs
    // Writes the program configuration file (the label dimensions belong to it); false when
    // it could not be written.  Unset: nothing is written.
    std::function<bool()> saveProgramSettings;

    // Places a dialog like every dialog of the program (fonts, scale factor, centred).
    void place(QWidget* dialog) const;
};

// The context of the running program.
LabelContext labelContext(MainHost& host);

// The row of "&Ok" (the default button; the caller connects its click) and "&Cancel" (rejects
// `dialog`), centred, for the caller to lay out under its fields.
QHBoxLayout* okCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

// The outcome of a label run.
enum class LabelRunResult { Refused, Cancelled, Completed };

// The report window's label run (output to `engine`: the printer or the preview's page
// store, or a PDF): when labelRunProblem() answers a message, beep and show it (title
// "Error", warning icon) and answer Refused -- the caller puts the focus on its Options
// button.  Otherwise lift the search in force for the run (labels always scan the whole
// table), show the status window TReportFormLabel modally and bring the search back after.
LabelRunResult runLabelSheet(QWidget* parent, const LabelContext& ctx, const rv::labels::MediaGrid& grid,
                             rv::labels::LabelKind kind, int stock, rv::reports::PageEngine& engine);

}  // namespace rv::gui
