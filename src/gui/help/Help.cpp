/*
 * Keeps one help window for the whole program in a guarded static pointer, and sends every help
 * request through it. showHelp replaces that window when its owner or its collection differs from
 * the request. Otherwise it reuses the window, points it at the keyword or the contents, and
 * brings it to the front.
 */
#include "gui/help/Help.h"

#include <QPointer>
#include <QWidget>

#include "core/app/Paths.h"
#include "gui/common/MainHost.h"
#include "gui/help/HelpCollection.h"
#include "gui/help/HelpWindow.h"

namespace rv::gui {

namespace {

// The QPointer turns null by itself once the window is deleted, including by WA_DeleteOnClose.
QPointer<HelpWindow>& current() {
    static QPointer<HelpWindow> window;
    return window;
}

}  // namespace

void showHelp(QWidget* parent, const QString& keyword) {
    QWidget* owner = parent ? parent->window() : nullptr;
    const std::filesystem::path collection = preparedHelpCollection(rv::app::programDir());
    QPointer<HelpWindow>& window = current();
    // A window of another owner (or over another program folder's copy) makes way.
    if (window && (window->parentWidget() != owner || window->collection() != collection)) {
        window->close();
        // Deleting at once nulls the pointer, so the check below builds the replacement now; close
        // alone would leave a deferred deletion.
        delete window.data();
    }
    if (!window) {
        window = new HelpWindow(collection, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (keyword.isEmpty())
        window->showContents();
    else
        window->showKeyword(keyword);
    window->show();
    window->raise();
    window->activateWindow();
}

HelpWindow* openHelpWindow() { return current().data(); }

void installHelp(MainHost& main) {
    main.provideCommand(QStringLiteral("MenuContents"), [&main] { showHelp(main.widget()); });
}

}  // namespace rv::gui
