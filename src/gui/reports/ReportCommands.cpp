#include "gui/reports/ReportCommands.h"

#include "gui/common/MainHost.h"
#include "gui/edit/RecordPrintout.h"
#include "gui/edit/TMyEdit.h"

namespace rv::gui {

LabelHooks& labelHooks() {
    static LabelHooks hooks;
    return hooks;
}

void DoReports(MainHost& main, rv::reports::ReportDefinition& current, const LabelHooks& labels) {
    ReportWindowContext context{main.session(), current, main.scaleFactor(), {}, {}, labels};
    context.searchResumed = [&main] {
        main.SetViewerOptions();
        main.DisplayCount();
    };
    {
        TMyReport window(std::move(context), main.widget());
        window.exec();
    }
    main.DisplayCount();
}

void installReports(MainHost& main) {
    static rv::reports::ReportDefinition current;  // the main window's buffer of the current definition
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
