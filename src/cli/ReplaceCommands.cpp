// The replace subcommand: the Search and Replace window's run without its questions, on the
// database's own sort order.
#include <iostream>

#include "cli/Cli.h"
#include "core/app/Formats.h"
#include "core/app/Paths.h"
#include "core/app/Settings.h"
#include "core/db/FieldCatalog.h"
#include "core/db/SortOrder.h"
#include "core/db/Table.h"
#include "core/db/VideoTable.h"
#include "core/edit/SearchReplace.h"

namespace rv::cli {

namespace {

// A field named by catalogue number or by table field name in any letter case.
int replaceField(const std::string& text) {
    // Text made only of digits is a catalogue number and must lie in [1, kFieldCount]. The empty
    // check is needed because find_first_not_of on "" also returns npos, so without it "" would
    // count as a number.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        return parseNumber(text, 1, db::kFieldCount, "a field number");
    // Anything else, such as "7x", is looked up as a table field name, and a name that is not
    // found becomes a UsageError.
    if (auto n = db::fieldNumber(text)) return *n;
    throw UsageError("unknown field \"" + text + "\"");
}

// Counters are printed once, at the end; nothing is asked.
class Quiet : public edit::ReplaceFeedback {
public:
    // It answers yes to every question, so the run changes every match without stopping.
    bool confirm(const std::string&) override { return true; }
};

}  // namespace

int cmdReplace(const std::vector<std::string>& args) {
    const ParsedArgs a = parseArgs(args, {});
    if (a.positional.size() < 4) throw UsageError("DB, FIELD, SEARCH and REPLACEMENT are needed");
    if (a.positional.size() > 4) throw UsageError("unexpected argument \"" + a.positional[4] + "\"");
    const std::filesystem::path database = a.at(0);
    edit::ReplaceRequest request;
    request.field = replaceField(a.at(1));
    // Both texts are turned into Windows-1252 before matching. A character with no such form fails
    // here as a CommandError, before the table is opened.
    request.search = toStored(a.at(2));
    request.replacement = toStored(a.at(3));

    if (auto problem = db::videoTableProblem(database)) throw CommandError(toTerminal(*problem));
    const app::DisplayFormats formats = app::loadDisplayFormats();
    db::Table table;
    table.setDateCodec(&formats.date());
    table.setPath(database);
    app::Settings settings;
    app::loadDatabaseSettings(settings, app::databaseConfigFile(table.path()), app::programConfigFile());
    const std::string sortExpression = db::BuildSortString(settings.sortLevels);
    // The sort tag is used only when the settings give a sort expression; an empty expression
    // leaves no index name. This has to be set before open().
    table.setIndexName(sortExpression.empty() ? "" : db::kSortTagName);
    table.open();

    Quiet feedback;
    const edit::ReplaceRun run =
        edit::runSearchAndReplace(table, sortExpression, nullptr, request, formats.date(), feedback);
    // The counters are printed when the run completed or failed; any other status prints none.
    if (run.completed() || run.status == edit::ReplaceRun::Status::Failed) {
        std::cout << "Processed " << run.counters.processed << "\n"
                  << "Found " << run.counters.found << "\n"
                  << "Changed " << run.counters.changed << "\n";
    }
    // The table is closed before the outcome is reported, so it is closed whether the command then
    // fails or succeeds.
    table.close();
    // A run that did not complete gives its own message as the error, after any counters, with
    // exit code 1.
    if (!run.completed()) throw CommandError(toTerminal(run.message));
    std::cout << toTerminal(run.message) << "\n";
    return 0;
}

}  // namespace rv::cli
