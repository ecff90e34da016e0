// The report subcommands: reports (the definitions file), report (one report to a text file
// or a PDF file), and report-new, report-edit, report-delete (the report designer's changes).
#include <array>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/Cli.h"
#include "core/app/Formats.h"
#include "core/app/Paths.h"
#include "core/app/Settings.h"
#include "core/browse/SearchCriteria.h"
#include "core/db/SortOrder.h"
#include "core/db/Table.h"
#include "core/reports/Designer.h"
#include "core/reports/ReportRenderer.h"
#include "core/reports/ReportStore.h"
#include "core/reports/TextFileEngine.h"
#ifdef REELVANE_HAVE_PRINT
#include <QPrinter>
#include <QPrinterInfo>

#include "print/PageEngines.h"
#endif

namespace rv::cli {

namespace {

namespace fs = std::filesystem;

// The definitions file of the program folder, made sure of as at program start.
reports::ReportStore startReports() {
    // The error_code form keeps a folder that cannot be made from throwing here; ensureReportFile
    // then meets the problem itself.
    const fs::path folder = app::programDir();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const reports::EnsureResult r = reports::ensureReportFile(folder);
    // A problem making sure of the file is only a warning. The store is returned in every case.
    if (!r.problem.empty()) std::cerr << toTerminal(r.problem) << "\n";
    return reports::ReportStore(reports::reportFile(folder));
}

// The cast to unsigned char keeps isdigit defined for bytes above 127, which UTF-8 text from the
// terminal can contain.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// REPORT: a position in the list, or the first definition with that name.
int findReport(const reports::ReportStore& store, const std::string& which) {
    const auto names = store.names();
    if (allDigits(which)) {
        // When the number is not below the count, the text falls through to the name search. For
        // example, "12" with five reports looks for a report named "12".
        const int position = parseNumber(which, 0, 1 << 30, "REPORT");
        if (position < static_cast<int>(names.size())) return position;
    }
    // Names are compared in stored form and with exact case. When names repeat, the lowest
    // position wins.
    const std::string stored = toStored(which);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == stored) return static_cast<int>(i);
    throw CommandError("Report format could not be located.");
}

}  // namespace

int cmdReports(const std::vector<std::string>& args) {
    ParsedArgs a = parseArgs(args, {});
    if (!a.positional.empty()) throw UsageError("unexpected argument \"" + a.positional[0] + "\"");
    const reports::ReportStore store = startReports();
    const auto names = store.names();
    // Positions start at 0, the same numbers findReport accepts.
    for (std::size_t i = 0; i < names.size(); ++i) std::cout << i << '\t' << toTerminal(names[i]) << '\n';
    return 0;
}

int cmdReport(const std::vector<std::string>& arguments) {
    // --where and --or as for list: the report covers only the records of that search.
    std::vector<std::string> args = arguments;
    const app::DisplayFormats formats = app::loadDisplayFormats();
    const auto criteria = takeSearchCriteria(args, formats.date());
    ParsedArgs a = parseArgs(args, {"--text", "--pdf", "--printer", "--sort"});
    if (a.positional.size() != 2) throw UsageError(a.positional.size() < 2 ? "missing argument" : "too many arguments");
    // Exactly one destination is allowed; two or none is a UsageError.
    if (int(a.has("--text")) + int(a.has("--pdf")) + int(a.has("--printer")) != 1)
        throw UsageError("give one of --text FILE, --pdf FILE and --printer NAME");
#ifndef REELVANE_HAVE_PRINT
    if (!a.has("--text"))
        throw CommandError("This reelvane-cli was built without the print library; only --text is available.");
#endif
    const fs::path dbPath = a.at(0);
    const reports::ReportStore store = startReports();
    const int position = findReport(store, a.at(1));
    reports::DecodeNotes notes;
    // Repairs made while decoding are listed on standard error, one line each, and the report
    // still runs.
    const auto def = store.read(position, &notes);
    if (!def) throw CommandError("Report format could not be located.");
    for (const auto& n : notes.repairs) std::cerr << "report definition: " << toTerminal(n) << "\n";

    app::Settings settings;
    app::loadDatabaseSettings(settings, app::databaseConfigFile(dbPath), app::programConfigFile());
    db::SortLevels levels = settings.sortLevels;
    // --sort replaces all four levels, and levels it does not name become 0. For example, "3,1"
    // gives {3, 1, 0, 0}.
    if (a.has("--sort")) {
        const std::vector<int> list = parseNumberList(a.options.at("--sort"), 0, db::kFieldCount, "a sort level");
        if (list.size() > 4) throw UsageError("at most four sort levels");
        levels = {0, 0, 0, 0};
        for (std::size_t i = 0; i < list.size(); ++i) levels[i] = list[i];
    }

    db::Table table;
    openForReading(table, dbPath, formats.date());
    // The order is set before the search is applied, on a table opened read-only.
    table.orderBy(db::BuildSortString(levels));
    // A search that lets no record through writes no file, as an export does.
    if (!applySearch(table, criteria)) throw CommandError(browse::kNoMatchesMessage);

    reports::ReportSource source;
    source.table = &table;
    source.formats = &formats;
    source.sortLevels = levels;
    // The lambda holds settings by reference; settings lives until the function returns, so it
    // outlives renderer.run().
    source.displayName = [&settings](int n) { return settings.displayNames[n]; };
    // Today's date is formatted once, in the display date format.
    source.today = formats.date().format(app::systemToday());

    int pages = 0;
    try {
        if (a.has("--text")) {
            // The text engine is given the page already turned for the definition's orientation.
            reports::TextFileEngine engine(a.options.at("--text"),
                                           reports::oriented(reports::localePaperSize(), def->landscape));
            reports::ReportRenderer renderer(*def, source, engine);
            renderer.run();
            pages = engine.pageCount();
        }
#ifdef REELVANE_HAVE_PRINT
        else if (a.has("--printer")) {
            // A printer of the system (CUPS); an empty name is the default printer.
            print::ensureGuiApplication();
            const std::string name = a.options.at("--printer");
            const QPrinterInfo info =
                name.empty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(QString::fromStdString(name));
            if (info.isNull())
                throw CommandError(name.empty() ? "No default printer is installed."
                                                : "There is no printer named \"" + name + "\".");
            QPrinter printer(info, QPrinter::HighResolution);
            print::PrinterEngine engine(printer, def->landscape, QString::fromStdString(toTerminal(def->name)));
            reports::ReportRenderer renderer(*def, source, engine);
            renderer.run();
            pages = engine.pageCount();
        } else {
            print::ensureGuiApplication();
            // Unlike the text engine, the PDF engine gets the unturned locale paper size and the
            // landscape flag apart.
            print::PdfEngine engine(QString::fromStdString(a.options.at("--pdf")), reports::localePaperSize(),
                                    def->landscape, QStringLiteral("Test Report"));
            reports::ReportRenderer renderer(*def, source, engine);
            renderer.run();
            pages = engine.pageCount();
        }
#endif
    } catch (const reports::ReportLayoutError& e) {
        throw CommandError(e.what());
    } catch (const reports::ReportFileError& e) {
        throw CommandError(e.what());
    }
    std::cout << "pages: " << pages << "\n";
    return 0;
}

namespace {

// Writes a definition as the designer's Update does: appended as a new report, or over its
// position.  Prints the position it took.
int saveDefinition(reports::ReportStore& store, const reports::ReportDefinition& def, std::optional<int> position) {
    try {
        // The comma operator first overwrites the position, then yields it. append gives the new
        // position instead.
        const int at = position ? (store.overwrite(*position, def), *position) : store.append(def);
        std::cout << at << '\t' << toTerminal(def.name) << '\n';
    } catch (const reports::ReportFileError& e) {
        throw CommandError(e.what());
    }
    return 0;
}

}  // namespace

int cmdReportNew(const std::vector<std::string>& args) {
    ParsedArgs a = parseArgs(args, {});
    if (a.positional.size() != 1) throw UsageError("expected NAME");
    reports::ReportStore store = startReports();
    reports::ReportDefinition def = reports::newReportDefinition();
    // The name is converted to stored text first, then trimmed and cut to kNameLength.
    def.name = reports::trimCut(toStored(a.at(0)), reports::kNameLength);
    return saveDefinition(store, def, std::nullopt);
}

int cmdReportEdit(const std::vector<std::string>& args) {
    ParsedArgs a = parseArgs(args, {"--name", "--width", "--lines", "--margins", "--title1", "--title2", "--title3"},
                             {"--as-new", "--landscape", "--portrait"});
    if (a.positional.size() != 1) throw UsageError("expected REPORT");
    reports::ReportStore store = startReports();
    const int position = findReport(store, a.at(0));
    auto def = store.read(position);
    if (!def) throw CommandError("Report format could not be located.");
    if (a.has("--landscape")) def->landscape = true;
    if (a.has("--portrait")) def->landscape = false;
    if (a.has("--lines")) {
        // Text the line-count check rejects gives the designer's message as a CommandError.
        const auto lines = reports::checkedLineCount(a.options.at("--lines"));
        if (!lines) throw CommandError(reports::kNumLinesMessage);
        def->lineCount = static_cast<std::int16_t>(*lines);
    }
    if (a.has("--width")) {
        // parseNumber allows the whole range, and the next line then keeps only the three widths.
        // For example, 100 passes here and fails there.
        const int width = parseNumber(a.options.at("--width"), 90, 150, "--width");
        if (width != 90 && width != 120 && width != 150) throw UsageError("--width is 90, 120 or 150");
        // The change is worked out from the old width before applyWidth overwrites it; its notice
        // goes to standard error.
        const reports::WidthChange change = reports::widthChange(def->charsPerLine, width);
        reports::applyWidth(*def, width);
        if (!change.notice.empty()) std::cerr << change.notice << "\n";
    }
    if (a.has("--margins")) {
        std::array<std::string, 4> texts;
        std::string list = a.options.at("--margins");
        for (std::size_t i = 0; i < 4; ++i) {
            const auto comma = list.find(',');
            // The first three parts must end at a comma and the fourth must not. "1,2,3" fails at
            // the third part, and "1,2,3,4,5" fails at the fourth.
            if ((comma == std::string::npos) != (i == 3)) throw UsageError("--margins is TOP,BOTTOM,LEFT,RIGHT");
            texts[i] = list.substr(0, comma);
            list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
        }
        std::array<double, 4> values{};
        // --landscape and --portrait were applied above, so the margins are checked against the
        // page as this same command turns it.
        const auto page = reports::oriented(reports::localePaperSize(), def->landscape);
        if (const auto problem = reports::readMargins(texts, page, values)) throw CommandError(problem->message);
        def->topMargin = values[reports::kTopMargin];
        def->bottomMargin = values[reports::kBottomMargin];
        def->leftMargin = values[reports::kLeftMargin];
        def->rightMargin = values[reports::kRightMargin];
    }
    for (int t = 1; t <= 3; ++t) {
        const std::string option = "--title" + std::to_string(t);
        if (a.has(option))
            def->titles[static_cast<std::size_t>(t - 1)] = reports::trimCut(toStored(a.options.at(option)), reports::kTitleLength);
    }
    if (a.has("--name")) def->name = reports::trimCut(toStored(a.options.at("--name")), reports::kNameLength);
    // With --as-new the edited copy is appended and the definition at the old position stays
    // unchanged.
    return saveDefinition(store, *def, a.has("--as-new") ? std::nullopt : std::optional<int>(position));
}

int cmdReportDelete(const std::vector<std::string>& args) {
    ParsedArgs a = parseArgs(args, {});
    if (a.positional.size() != 1) throw UsageError("expected REPORT");
    reports::ReportStore store = startReports();
    const int position = findReport(store, a.at(0));
    try {
        // A false result from remove means no such position. That CommandError is not a
        // ReportFileError, so it passes through the catch below.
        if (!store.remove(position)) throw CommandError("Report format could not be located.");
    } catch (const reports::ReportFileError& e) {
        throw CommandError(e.what());
    }
    return 0;
}

}  // namespace rv::cli
