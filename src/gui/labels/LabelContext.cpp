/*
 * Gathers what the label dialogs need from the main host into a LabelContext and builds the
 * centred Ok/Cancel row they share. runLabelSheet checks a run before starting it. A refused run
 * stops there, with a warning. A run that passes lifts any search in force and shows the
 * TReportFormLabel status window modally, and the search returns once that window is gone.
 */
#include "gui/labels/LabelContext.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <optional>

#include "core/app/Paths.h"
#include "core/app/Session.h"
#include "core/browse/RecordSearch.h"
#include "core/labels/LabelRenderer.h"
#include "gui/common/MainHost.h"
#include "gui/common/Placement.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/labels/TReportFormLabel.h"

namespace rv::gui {

void LabelContext::place(QWidget* dialog) const {
    // With no settings the dialog is left where Qt puts it, since placement needs the settings for
    // fonts and scale.
    if (settings) placeDialog(dialog, *settings, factor, screen);
}

QHBoxLayout* okCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(QStringLiteral("&Ok"), dialog);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Only Cancel is wired here; Ok's click belongs to the caller, so each dialog can check its
    // fields before accepting.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    return buttons;
}

LabelContext labelContext(MainHost& host) {
    LabelContext ctx;
    ctx.settings = &host.settings();
    ctx.factor = host.scaleFactor();
    ctx.screen = host.screenSize();
    ctx.table = &host.table();
    ctx.search = &host.session().search();
    rv::app::Session* session = &host.session();
    // The lambda captures the session, not its settings, so it saves whatever the session holds
    // when it is called; the context must not outlive the host's session.
    ctx.saveProgramSettings = [session] {
        return rv::app::saveProgramSettings(session->storedSettings(), rv::app::programConfigFile());
    };
    return ctx;
}

LabelRunResult runLabelSheet(QWidget* parent, const LabelContext& ctx, const rv::labels::MediaGrid& grid,
                             rv::labels::LabelKind kind, int stock, rv::reports::PageEngine& engine) {
    // The check comes first, so a refused run leaves the search and the table untouched.
    if (auto problem = rv::labels::labelRunProblem(*ctx.settings, grid, kind, stock)) {
        prompt().beep(Sound::Warning);
        prompt().ask(parent, Message{QStringLiteral("Error"), toQ(*problem), Buttons::Ok, Answer::Ok, Icon::Warning});
        return LabelRunResult::Refused;
    }
    // Labels always scan the whole table: a search in force is lifted for the run and comes
    // back when the guard goes.
    std::optional<rv::browse::SuspendedSearch> pause;
    // With no search the optional stays empty and nothing is suspended; otherwise the guard's
    // destruction at return restores the search, after exec() has ended.
    if (ctx.search) pause.emplace(*ctx.search);
    TReportFormLabel form(parent, rv::labels::labelRun(*ctx.settings, grid, kind, stock), ctx.table, engine, ctx);
    form.exec();
    return form.cancelled() ? LabelRunResult::Cancelled : LabelRunResult::Completed;
}

}  // namespace rv::gui
