// The table subcommands: create, check, info, list, delete, pack, reindex.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/Cli.h"
#include "core/app/Formats.h"
#include "core/app/Profile.h"
#include "core/browse/SearchCriteria.h"
#include "core/app/Session.h"
#include "core/db/SortOrder.h"
#include "core/db/Table.h"
#include "core/db/VideoTable.h"

namespace rv::cli {

namespace {

namespace fs = std::filesystem;
using db::Table;

// The windows' in-use messages, from the session.
const std::string kPackInUse = app::inUseMessage(app::ExclusiveCommand::Pack);
const std::string kReindexInUse = app::inUseMessage(app::ExclusiveCommand::Rebuild);

// Exactly one positional argument, the database path, is accepted, and a second one is a usage
// error (exit 2); a missing path is left to a.at(0) to report.
fs::path tablePath(const ParsedArgs& a) {
    if (a.positional.size() > 1) throw UsageError("unexpected argument \"" + a.positional[1] + "\"");
    return a.at(0);
}

// Sort levels from "--sort N[,N...]": up to four catalogue numbers, 0 for none.
db::SortLevels levelsFrom(const std::string& text) {
    // Zero is allowed and means an empty level, and levels not given stay 0; for example "--sort
    // 3,0,7" gives {3, 0, 7, 0}, while five numbers are refused.
    std::vector<int> list = parseNumberList(text, 0, db::kFieldCount, "a sort level");
    if (list.size() > 4) throw UsageError("at most four sort levels");
    db::SortLevels levels{0, 0, 0, 0};
    for (size_t i = 0; i < list.size(); ++i) levels[i] = list[i];
    return levels;
}

// The sort levels kept in the database's configuration file.
db::SortLevels configuredLevels(const Table& t) {
    // Only the table's path is used here, to find its .INI companion, so setPath must come first;
    // a missing Primary Sort key reads as 2 and the other three as 0.
    app::ProfileFile ini(t.companionPath(".INI"));
    return {ini.readWhole("Sort Order", "Primary Sort", 2), ini.readWhole("Sort Order", "Secondary Sort", 0),
            ini.readWhole("Sort Order", "Third Level Sort", 0), ini.readWhole("Sort Order", "Fourth Level Sort", 0)};
}

// Opens for exclusive work; another holder gives the window's message.
void openExclusive(Table& t, const std::string& inUseMessage) {
    // The flag must be set before open(); only TableInUseError is turned into the window's text,
    // and any other failure goes on to main's handlers.
    t.setExclusive(true);
    try {
        t.open();
    } catch (const db::TableInUseError&) {
        throw CommandError(inUseMessage);
    }
}

// Quotes inside a value are doubled, so ab"c is written as "ab""c", and an empty value becomes "".
void appendQuoted(std::string& out, const std::string& value) {
    out += '"';
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

int cmdCreate(const std::vector<std::string>& args) {
    fs::path p = tablePath(parseArgs(args, {}));
    // makeNewVideoTable returns a reason only when it refuses; that reason becomes exit 1.
    if (auto refused = db::makeNewVideoTable(p)) throw CommandError(toTerminal(*refused));
    return 0;
}

int cmdCheck(const std::vector<std::string>& args) {
    fs::path p = tablePath(parseArgs(args, {}));
    // With no problem the command prints nothing and exits 0.
    if (auto problem = db::videoTableProblem(p)) throw CommandError(toTerminal(*problem));
    return 0;
}

int cmdInfo(const std::vector<std::string>& args) {
    fs::path p = tablePath(parseArgs(args, {}));
    Table t;
    t.setPath(p);
    t.setReadOnly(true);
    // The sort tag is named before open() so that tagStatus can report on it.
    t.setIndexName(db::kSortTagName);
    t.open();
    reportProblem(t);
    // The starting value covers a status outside the three cases below.
    const char* index = "absent";
    switch (t.tagStatus(db::kSortTagName)) {
        case Table::TagStatus::Absent: index = "absent"; break;
        case Table::TagStatus::Current: index = "present"; break;
        case Table::TagStatus::Stale: index = "stale"; break;
    }
    std::cout << "records: " << t.recordCount() << "\n"
              << "deleted: " << t.deletedCount() << "\n"
              << "fields: " << t.fieldCount() << "\n"
              << "sort: " << toTerminal(t.orderExpression()) << "\n"
              << "index: " << index << "\n";
    return 0;
}

int cmdList(const std::vector<std::string>& arguments) {
    // A copy is needed because takeSearchCriteria takes the --where and --or entries out of the
    // list, so parseArgs sees only the options it knows.
    std::vector<std::string> args = arguments;
    const app::DisplayFormats formats = app::loadDisplayFormats();
    const auto criteria = takeSearchCriteria(args, formats.date());
    ParsedArgs a = parseArgs(args, {"--sort", "--fields", "--limit"});
    fs::path p = tablePath(a);
    std::vector<int> fields;
    if (a.has("--fields"))
        fields = parseNumberList(a.options.at("--fields"), 1, db::kFieldCount, "a field number");
    else
        for (int n = 1; n <= db::kFieldCount; ++n) fields.push_back(n);
    // A limit of 0 prints no lines, and INT_MAX stands for no limit.
    const int limit = a.has("--limit") ? parseNumber(a.options.at("--limit"), 0, INT_MAX, "the limit") : INT_MAX;
    // An empty expression keeps the table's own order, because orderBy is then skipped.
    std::string expression = a.has("--sort") ? db::BuildSortString(levelsFrom(a.options.at("--sort"))) : "";

    Table t;
    openForReading(t, p, formats.date());
    if (!expression.empty()) t.orderBy(expression);
    // A search that no record passes ends the command with no output and exit 0.
    if (!applySearch(t, criteria)) return 0;

    // Catalogue numbers to the table's own field positions (-1: the table has no such field).
    std::vector<int> columns;
    // Missing fields still give an empty quoted column, so every line has the same number of
    // columns.
    for (int n : fields) columns.push_back(t.fieldIndex(db::field(n).name));

    std::string out;
    int written = 0;
    const int rows = t.rowCount();
    // row and written advance together, so with --limit 3 only rows 0 to 2 are printed.
    for (int row = 0; row < rows && written < limit; ++row, ++written) {
        // Sorting and searching make row positions differ from record numbers, so each row is
        // mapped back to the record it shows.
        const int r = t.recNoAtRow(row);
        std::string line;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) line += ',';
            appendQuoted(line, columns[i] < 0 ? std::string() : t.valueAt(r, columns[i]));
        }
        out += toTerminal(line);
        out += '\n';
        // Output is collected and written in chunks once it passes 65,536 bytes, rather than line
        // by line.
        if (out.size() > (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    // The last part of the buffer is written here and stdout is flushed before the exit code is
    // returned.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}

int cmdDelete(const std::vector<std::string>& args) {
    ParsedArgs a = parseArgs(args, {});
    // Both DB and RECNO are required, and any other count gives a usage error.
    if (a.positional.size() != 2) throw UsageError(a.positional.size() < 2 ? "missing argument" : "too many arguments");
    const int recNo = parseNumber(a.at(1), 1, INT_MAX, "RECNO");
    Table t;
    t.setPath(a.at(0));
    t.open();
    // With no problem text from the table, a general message is used instead.
    if (!t.isWritable()) throw CommandError(t.problem().empty() ? "The table cannot be changed." : toTerminal(t.problem()));
    // This fails both for a record number past the end and for one already marked deleted.
    if (!t.moveToRecNo(recNo))
        throw CommandError("Record " + std::to_string(recNo) + " does not exist or is already deleted.");
    t.deleteRecord();
    // Flushing before close makes the deletion reach the file.
    t.flush();
    t.close();
    return 0;
}

int cmdPack(const std::vector<std::string>& args) {
    fs::path p = tablePath(parseArgs(args, {}));
    Table t;
    t.setPath(p);
    t.setIndexName(db::kSortTagName);
    openExclusive(t, kPackInUse);
    // The count is taken before and after pack; for example, 120 physical records with 7 deleted
    // print "records: 113" and "removed: 7".
    const int before = t.physicalRecordCount();
    t.pack();
    std::cout << "records: " << t.physicalRecordCount() << "\n"
              << "removed: " << before - t.physicalRecordCount() << "\n";
    t.close();
    return 0;
}

int cmdReindex(const std::vector<std::string>& args) {
    ParsedArgs a = parseArgs(args, {"--sort"});
    fs::path p = tablePath(a);
    Table t;
    t.setPath(p);
    // setPath comes before configuredLevels, which finds the .INI from the table's path.
    const db::SortLevels levels = a.has("--sort") ? levelsFrom(a.options.at("--sort")) : configuredLevels(t);
    const std::string expression = db::BuildSortString(levels);
    try {
        db::rebuildSortTag(t, expression);
    } catch (const db::TableInUseError&) {
        throw CommandError(kReindexInUse);
    }
    std::cout << "sort: " << toTerminal(expression) << "\n";
    return 0;
}

}  // namespace rv::cli
