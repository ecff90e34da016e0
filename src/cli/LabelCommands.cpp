// The labels subcommand: one sheet of face or spine cassette labels to a PDF file, as the
// report window's View and Print make it.
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/Cli.h"
#include "core/app/Formats.h"
#include "core/app/Paths.h"
#include "core/app/Settings.h"
#include "core/db/SortOrder.h"
#include "core/db/Table.h"
#include "core/labels/LabelRenderer.h"
#include "core/reports/ReportStore.h"
#ifdef REELVANE_HAVE_PRINT
#include "print/PageEngines.h"
#endif

namespace rv::cli {

namespace {

namespace fs = std::filesystem;

// "A1,,B 2" -> {"A1", "", "B 2"}: the grid row by row, left to right.
std::vector<std::string> splitMedia(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        out.push_back(toStored(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

int cmdLabels(const std::vector<std::string>& args) {
    ParsedArgs a = parseArgs(args, {"--stock", "--media", "--pdf"}, {"--face", "--spine", "--outlines"});
    if (a.positional.size() != 1) throw UsageError(a.positional.empty() ? "missing argument" : "too many arguments");
    if (a.has("--face") == a.has("--spine")) throw UsageError("give one of --face and --spine");
    if (!a.has("--media")) throw UsageError("give the media numbers with --media M1,M2,...");
    if (!a.has("--pdf")) throw UsageError("give the output file with --pdf FILE");
    const std::vector<std::string> media = splitMedia(a.options.at("--media"));
    if (media.size() > static_cast<std::size_t>(labels::kMaxLabels))
        throw UsageError("at most " + std::to_string(labels::kMaxLabels) + " media numbers");
    const fs::path dbPath = a.at(0);
    app::Settings settings;
    app::loadProgramSettings(settings, app::programConfigFile(), app::startFolder());
    app::loadDatabaseSettings(settings, app::databaseConfigFile(dbPath), app::programConfigFile());
    const int stock = a.has("--stock") ? parseNumber(a.options.at("--stock"), 1, labels::kStockCount, "--stock")
                                       : labels::validStock(settings.labelSize);
    const labels::LabelKind kind = a.has("--face") ? labels::LabelKind::Face : labels::LabelKind::Spine;
    const labels::MediaGrid grid = labels::gridFromList(media);
    // The run's own checks come first, so a mistaken request gets its message everywhere.
    if (auto problem = labels::labelRunProblem(settings, grid, kind, stock)) throw CommandError(*problem);
#ifndef REELVANE_HAVE_PRINT
    throw CommandError("This reelvane-cli was built without the print library; --pdf is not available.");
#else

    const app::DisplayFormats formats = app::loadDisplayFormats();
    db::Table table;
    openForReading(table, dbPath, formats.date());
    // The labels list a medium's videos in the order the table is shown in.
    table.orderBy(db::BuildSortString(settings.sortLevels));

    print::ensureGuiApplication();
    print::PdfEngine engine(QString::fromStdString(a.options.at("--pdf")), labels::stockPaper(stock), false,
                            QString::fromLatin1(labels::kLabelJobTitle));
    int printed = 0;
    try {
        printed = labels::renderLabels(engine, table, settings, grid, kind, stock, a.has("--outlines"));
    } catch (const reports::ReportFileError& e) {
        throw CommandError(e.what());
    }
    std::cout << "labels: " << printed << "\n";
    return 0;
#endif
}

}  // namespace rv::cli
