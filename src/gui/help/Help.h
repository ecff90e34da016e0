#pragma once
// Opening the help.  Every window's Help command calls showHelp with its keyword (the
// keywords are in gui/help/HelpKeywords.h); the main window's Help opens the contents.

#include <QString>

class QWidget;

namespace rv::gui {

class HelpWindow;
class MainHost;

// Shows the help window at the topic carrying `keyword` in the help's keyword index, or at
// the contents page when `keyword` is empty.  The window belongs to parent's window, so it
// can be used while that window is a modal dialog, and closes with it; one help window is
// open at a time and a later request reuses it.
void showHelp(QWidget* parent, const QString& keyword = QString());
inline void showHelp(QWidget* parent, const char* keyword) { showHelp(parent, QString::fromLatin1(keyword)); }

// The help window open now, or null.
HelpWindow* openHelpWindow();

// Gives the main window's "&Contents" (Ctrl+H, the Help button and speed button) its command.
void installHelp(MainHost& main);

}  // namespace rv::gui
