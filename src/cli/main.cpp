// reelvane-cli: the catalogue's core for scripts, automation and benchmarks.

#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/db/DatabaseError.h"

namespace rv::cli {

// The list is a function-local static, built once on first use and kept for the whole run, so the
// pointer main keeps into it stays valid. The order of the entries is the order --help prints them
// in. Each entry gives the name main matches, the usage line shown with a usage error, the help
// summary, whose "\n      " breaks keep later lines indented under it, and the function that runs
// the command.
const std::vector<Command>& commands() {
    static const std::vector<Command> list{
        {"create", "create DB", "create an empty video table (40 catalogue fields, no index)", cmdCreate},
        {"check", "check DB", "exit 0 when DB is a valid video table, else print why and exit 1", cmdCheck},
        {"info", "info DB", "print records, deleted, fields, sort and index of DB", cmdInfo},
        {"list", "list DB [--sort N[,N...]] [--fields N[,N...]] [--limit K] [--where FIELD=CRITERION ...] [--or ...]",
         "print the live records as quoted comma-separated lines; with --where only the records a search by\n"
         "      form lets through: each --where is one row of the Search window, --or starts the next level\n"
         "      (at most ten); CRITERION is text, or for number and date fields VALUE, = VALUE, > VALUE,\n"
         "      < VALUE or > LOW AND < HIGH",
         cmdList},
        {"add", "add DB Field=Value ...", "append one record, validated like the record editor; print its number",
         cmdAdd},
        {"delete", "delete DB RECNO", "mark record RECNO deleted", cmdDelete},
        {"pack", "pack DB", "remove deleted records and rebuild the index", cmdPack},
        {"locate",
         "locate DB FIELD VALUE [--exact | --start | --anywhere] [--case] [--sort N[,N...]] [--after RECNO] "
         "[--where ...]",
         "print the number of the first record (after RECNO with --after) whose FIELD, as displayed, matches\n"
         "      VALUE (default: at the beginning, any letter case); exit 1 when none does",
         cmdLocate},
        {"reindex", "reindex DB [--sort N[,N...]]",
         "rebuild the NewIndex tag from the given levels, else from the database's configuration", cmdReindex},
        {"backup", "backup DB --what db|lists|ini|reports DIR",
         "copy DB's table, list files or configuration file (or the program's RVLVID.URP) into DIR", cmdBackup},
        {"restore", "restore --what db|lists|ini|reports FILE [--db DB]",
         "restore from the backup folder of FILE into the current database (default: the last one used)",
         cmdRestore},
        {"convert", "convert DB",
         "append the records of V2LOG.DBF and VLOG.DBF (earlier versions, in the program folder) to DB and delete them",
         cmdConvert},
        {"replace", "replace DB FIELD SEARCH REPLACEMENT",
         "put REPLACEMENT into FIELD (a number or a table field name) of every record whose whole value\n"
         "      equals SEARCH (text: letters a-z in any case; numbers: an empty field is 0; dates in the\n"
         "      program's date format), as Search and Replace does without its questions; print the\n"
         "      Processed, Found and Changed counts and the completion message",
         cmdReplace},
        {"import", "import DB FILE [--dbf] [--skip-first | --no-skip-first] [--map I:F[,I:F...]]",
         "add the records of a quoted-text file (or with --dbf a dBase table) to DB; print the count.  Without "
         "--map import field i goes to field i (up to 40); skip-first defaults to the database's setting",
         cmdImport},
        {"export", "export DB FILE [--dbf] [--fields N[,N...]] [--titles | --no-titles] [--where FIELD=CRITERION ...] [--or ...]",
         "write the records of DB to a quoted-text file (or with --dbf a new dBase table); print the count.  "
         "Fields, order and title line default to the database's export settings; with --where (as for list)\n"
         "      only the records of that search are written, and a search no record passes writes nothing",
         cmdExport},
        {"reports", "reports",
         "make sure RVLVID.URP exists (as at program start) and list its reports: position, a tab, the name",
         cmdReports},
        {"report", "report DB REPORT (--text FILE | --pdf FILE | --printer NAME) [--sort N[,N...]] [--where FIELD=CRITERION ...] [--or ...]",
         "render REPORT (a position or the first report of that name) over DB in the given sort order "
         "(default: the database's own) to a text file, a PDF file or a printer of the system (\"\" for the "
         "default one); print the page count.  With --where (as for list)\n"
         "      only the records of that search are reported, and a search no record passes writes nothing",
         cmdReport},
        {"report-new", "report-new NAME",
         "append a new report definition (the New Report values) named NAME; print its position and name",
         cmdReportNew},
        {"report-edit",
         "report-edit REPORT [--name NAME [--as-new]] [--width 90|120|150] [--lines N] [--margins T,B,L,R]\n"
         "      [--title1 TEXT] [--title2 TEXT] [--title3 TEXT] [--landscape | --portrait]",
         "change a report definition as the designer's Update does: a new width re-fits the record lines\n"
         "      and resets the body font size; margins that are not numbers, negative or leave no room on\n"
         "      the page are refused; --as-new appends the result instead of overwriting REPORT",
         cmdReportEdit},
        {"report-delete", "report-delete REPORT", "delete a report definition (a position or the first of that name)",
         cmdReportDelete},
        {"labels", "labels DB (--face | --spine) [--stock 1-5] --media M1,M2,... --pdf FILE [--outlines]",
         "print one sheet of face or spine labels to a PDF file, as the report window does: the media numbers\n"
         "      fill the label grid row by row, left to right (an empty entry leaves a label blank); the stock\n"
         "      (1 Avery 5199, 2 Avery L7654, 3 professional, 4 Z-Label 31512, 5 user defined) defaults to the\n"
         "      database's Label Size; items and font come from its settings; --outlines also draws each\n"
         "      label's outline, for a trial print on plain paper; print the count of labels printed",
         cmdLabels},
    };
    return list;
}

}  // namespace rv::cli

namespace {

// The caller picks the stream: standard error when no command was given, standard output when help
// was asked for.
void printHelp(std::ostream& out) {
    out << "Usage: reelvane-cli COMMAND [ARGUMENTS]\n\n"
           "Reelvane Videos 97 command-line tool.  Text is read and written as UTF-8; the\n"
           "database files store it as Windows-1252.  Field numbers are catalogue numbers 1-40.\n\n"
           "Commands:\n";
    for (const auto& c : rv::cli::commands()) {
        std::string usage = c.usage;
        out << "  " << usage << "\n      " << c.summary << "\n";
    }
    // The exit codes described here are the ones main returns from its handlers below.
    out << "\nErrors are printed on standard error; the exit code is 1 for a failed command and\n"
           "2 for a mistake in the command line.  backup, restore and replace print the windows' messages\n"
           "and exit 0 only when the run completed with its success message.\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rv::cli;
    // Help words are recognised only as the first argument; after a command name they go to that
    // command.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        printHelp(argc < 2 ? std::cerr : std::cout);
        // Calling with no command is a command-line mistake and exits 2, while an explicit help
        // request exits 0.
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    const Command* cmd = nullptr;
    // The search does not stop at the first match, so if two entries shared a name the later one
    // would be used.
    for (const auto& c : commands())
        if (name == c.name) cmd = &c;
    if (!cmd) {
        std::cerr << "reelvane-cli: unknown command \"" << name << "\" (see reelvane-cli --help)\n";
        // An unknown command counts as a mistake in the command line, hence exit 2.
        return 2;
    }
    // argv[0] is the program and argv[1] the command, so the command receives only what follows.
    std::vector<std::string> args(argv + 2, argv + argc);
    // Handlers are tried in order, so the specific error types must stay above std::exception or
    // they would be caught by it first.
    try {
        return cmd->run(args);
    } catch (const UsageError& e) {
        // A usage error repeats the command's usage line from the table, so the user sees the
        // expected form.
        std::cerr << "reelvane-cli " << cmd->name << ": " << e.what() << "\nusage: reelvane-cli " << cmd->usage << "\n";
        return 2;
    } catch (const CommandError& e) {
        // CommandError text is printed as it is, with no prefix, because it carries the message
        // the user should see.
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const rv::db::DatabaseError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Any other standard exception is prefixed with the command name so the failing command is
        // clear, and exits 1.
        std::cerr << "reelvane-cli " << cmd->name << ": " << e.what() << "\n";
        return 1;
    }
}
