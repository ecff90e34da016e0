#include "gui/help/HelpCollection.h"

#include <system_error>

#ifndef REELVANE_HELP_BUILD_DIR
#define REELVANE_HELP_BUILD_DIR ""
#endif

namespace rv::gui {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCollectionName = "reelvane.qhc";
constexpr const char* kDocumentationName = "reelvane.qch";
// The engine's full-text index folder beside reelvane.qhc.
constexpr const char* kSearchIndexName = ".reelvane";

// The copy is stale when it is missing, differs in size, or is older than the shipped file.
bool stale(const fs::path& shipped, const fs::path& copy) {
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec)) return true;
    if (fs::file_size(shipped, ec) != fs::file_size(copy, ec) || ec) return true;
    return fs::last_write_time(shipped, ec) > fs::last_write_time(copy, ec) || ec;
}

// Copies a file beside its destination first and renames it into place, so a second
// program starting at the same time never opens half a file.
bool copyInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::path part = to;
    part += ".part";
    if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec)) return false;
    // The copy of a read-only installed file must still take the engine's writes.
    fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    fs::rename(part, to, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

}  // namespace

fs::path shippedHelpCollection() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "reelvane" / "help" / kCollectionName;
        if (fs::is_regular_file(installed, ec)) return installed;
    }
    if (std::string_view(REELVANE_HELP_BUILD_DIR).empty()) return {};
    const fs::path built = fs::path(REELVANE_HELP_BUILD_DIR) / kCollectionName;
    return fs::is_regular_file(built, ec) ? built : fs::path();
}

fs::path preparedHelpCollection(const fs::path& programDir) {
    const fs::path shipped = shippedHelpCollection();
    if (shipped.empty()) return {};
    const fs::path shippedDocs = shipped.parent_path() / kDocumentationName;
    const fs::path folder = programDir / "help";
    const fs::path collection = folder / kCollectionName;
    const fs::path docs = folder / kDocumentationName;
    if (!stale(shipped, collection) && !stale(shippedDocs, docs)) return collection;

    std::error_code ec;
    fs::create_directories(folder, ec);
    // The search index describes the old topics: it is built again on first use.
    fs::remove_all(folder / kSearchIndexName, ec);
    if (copyInto(shippedDocs, docs) && copyInto(shipped, collection)) return collection;
    return shipped;
}

QUrl helpPageUrl(const QString& page) {
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(QString::fromLatin1(kHelpNamespace));
    url.setPath(QLatin1Char('/') + QString::fromLatin1(kHelpFolder) + QLatin1Char('/') + page);
    return url;
}

QUrl helpContentsUrl() { return helpPageUrl(QStringLiteral("topics/index.html")); }

}  // namespace rv::gui
