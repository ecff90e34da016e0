/*
 * Wires the report commands into the main window. MenuPrint and MenuReports both open the modal
 * Reports window over one report definition that lives as long as the program. When a record
 * editor exists, it gets a handler that prints its record. The label dialogs reached from the
 * Reports window come from labelHooks(), a function-local static that installReports fills with
 * hooks over the main host; each hook builds its dialog from labelContext(main) only when it runs.
 */
#include "gui/reports/ReportCommands.h"

#include <QApplication>

#include "gui/common/MainHost.h"
#include "gui/edit/RecordPrintout.h"
#include "gui/edit/TMyEdit.h"
#include "gui/help/Help.h"
#include "gui/labels/LabelContext.h"
#include "gui/labels/TChooseMedia.h"
#include "gui/labels/TLabelDims.h"
#include "gui/labels/TLabelOptions.h"

namespace rv::gui {

// A function-local static, so the hooks outlive every Reports window that borrows them and can be
// replaced at any time before a window opens.
LabelHooks& labelHooks() {
    static LabelHooks hooks;
    return hooks;
}

void DoReports(MainHost& main, rv::reports::ReportDefinition& current, const LabelHooks& labels) {
    ReportWindowContext context{main.session(), current, main.scaleFactor(), {}, {}, labels};
    // Captures main by reference, so the host must outlive the window; the viewer options and
    // record count are redone when the window resumes a search.
    context.searchResumed = [&main] {
        main.SetViewerOptions();
        main.DisplayCount();
    };
    // The help window belongs to the dialog asking for it (the Reports window or the designer).
    context.help = [](const QString& keyword) { showHelp(QApplication::activeModalWidget(), keyword); };
    {
        // The inner scope destroys the window before DisplayCount runs, so the count is refreshed
        // after the window is gone.
        TMyReport window(std::move(context), main.widget());
        window.exec();
    }
    main.DisplayCount();
}

// The label windows behind the Reports window's label mode.
LabelHooks mainLabelHooks(MainHost& main) {
    LabelHooks hooks;
    hooks.define = [&main](QWidget* parent) {
        TLabelDims dims(labelContext(main), parent);
        dims.exec();
    };
    hooks.options = [&main](QWidget* parent) {
        TLabelOptions options(labelContext(main), parent);
        options.exec();
    };
    hooks.chooseMedia = [&main](QWidget* parent, const QString&) {
        std::optional<QString> chosen;
        TChooseMedia chooser(labelContext(main), [&chosen](const QString& number) { chosen = number; }, parent);
        chooser.exec();
        return chosen;
    };
    hooks.run = [&main](QWidget* parent, const LabelRun& run) {
        // run.spine picks spine labels, otherwise face labels.
        const auto kind = run.spine ? rv::labels::LabelKind::Spine : rv::labels::LabelKind::Face;
        // The hook returns true for any sheet result other than Completed.
        return runLabelSheet(parent, labelContext(main), run.mediaNumbers, kind, run.stock, *run.engine) !=
               LabelRunResult::Completed;
    };
    return hooks;
}

void installReports(MainHost& main) {
    // One buffer shared by both commands, so edits to the definition survive between openings of
    // the Reports window.
    static rv::reports::ReportDefinition current;  // the main window's buffer of the current definition
    // Set before any command can run; every lambda here captures main by reference, so the host
    // must outlive them.
    labelHooks() = mainLabelHooks(main);
    const auto open = [&main] { DoReports(main, current, labelHooks()); };
    main.provideCommand(QStringLiteral("MenuPrint"), open);
    main.provideCommand(QStringLiteral("MenuReports"), open);
    if (TMyEdit* editor = recordEditor(main)) {
        QWidget* parent = editor;
        editor->setPrintHandler([&main, parent](const rv::edit::EditorRecord& boxes) {
            PrintRecord(parent, boxes, main.settings());
        });
    }
}

}  // namespace rv::gui
