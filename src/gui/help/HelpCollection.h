#pragma once
// Where the help collection lives and how the program reaches it.
//
// The build compiles help/ into reelvane.qch (the topics with their contents and keyword
// index) and the collection reelvane.qhc that registers it, both in <build>/help;
// `cmake --install` puts them in <prefix>/share/reelvane/help.  The help window opens a
// working copy of the two in the program folder's "help" folder, copied afresh whenever the
// shipped files change: the help engine writes its full-text search index beside the
// collection file, and an installed folder is read-only.

#include <QString>
#include <QUrl>

#include <filesystem>

namespace rv::gui {

// The help project's namespace and virtual folder (help/reelvane.qhp).
inline constexpr const char* kHelpNamespace = "org.reelvane.videos97";
inline constexpr const char* kHelpFolder = "doc";

// The shipped collection file: <program>/../share/reelvane/help/reelvane.qhc beside an
// installed program, else the build tree's; empty when neither exists.
std::filesystem::path shippedHelpCollection();

// Brings the working copy in programDir/help up to date with the shipped collection and
// answers its collection file.  When no copy can be written there the shipped file itself
// is answered (the help then works without full-text search); empty when there is no
// shipped collection.
std::filesystem::path preparedHelpCollection(const std::filesystem::path& programDir);

// A page of the help: qthelp://<namespace>/doc/<page>.
QUrl helpPageUrl(const QString& page);
// The contents page, where the main window's Help opens the help.
QUrl helpContentsUrl();

}  // namespace rv::gui
