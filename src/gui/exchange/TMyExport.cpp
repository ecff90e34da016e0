/*
 * Builds and runs the Export window: a two-column grid edits a core ExportChoice, and Start Export
 * stores it into the settings, derives the field order with CalcIndexOrder and passes it to
 * DoAscii or DoDBase. Both of those route the write through runExport, which drives the gauge and
 * suspends the search for a whole-database export. The settings are shared by reference with the
 * caller, so the grid order, the first-row flag, the file type and the last file path outlast the
 * window, whichever button closed it.
 */
#include "gui/exchange/TMyExport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/browse/ViewerLayout.h"
#include "core/db/DatabaseError.h"
#include "core/exchange/ExchangeMessages.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/exchange/ExchangeSupport.h"
#include "gui/help/Help.h"
#include "gui/help/HelpKeywords.h"

namespace rv::gui {

namespace fs = std::filesystem;
namespace ex = rv::exchange;
using exchange::setCell;

namespace {

QString qs(const char* text) { return toQ(text); }

}  // namespace

TMyExport::TMyExport(ExportContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), choice_(context_.settings) {
    setObjectName(QStringLiteral("TMyExport"));
    setWindowTitle(qs(ex::kExportCaption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const double f = context_.factor;

    // The design widths 200 and 100 are scaled by the factor, so at 1.5 the columns are 300 and
    // 150 pixels wide.
    ExportGrid = exchange::fieldGrid(ex::ExportChoice::rowCount(), {QStringLiteral("FIELD"), QStringLiteral("EXPORT IT")},
                                     {200, 100}, f);
    ExportGrid->setObjectName(QStringLiteral("ExportGrid"));
    fillGrid();
    ExportGrid->setCurrentCell(0, 0);
    // Grid rows count from 0 and ExportChoice rows from 1, hence row + 1; only a double-click in
    // the EXPORT IT column flips the flag, and only that cell is redrawn.
    connect(ExportGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != 1) return;
        choice_.toggle(row + 1);
        setCell(ExportGrid, row, 1, toQ(choice_.row(row + 1).exportIt));
    });

    UpButton = new QPushButton(QStringLiteral("&Up"));
    DownButton = new QPushButton(QStringLiteral("&Down"));
    DefaultsButton = new QPushButton(QStringLiteral("D&efaults"));
    connect(UpButton, &QPushButton::clicked, this, [this] { moveRow(true); });
    connect(DownButton, &QPushButton::clicked, this, [this] { moveRow(false); });
    // Defaults replaces every row, so it asks first and then refills the whole grid.
    connect(DefaultsButton, &QPushButton::clicked, this, [this] {
        if (!prompt().yes(this, qs(rv::browse::kReorderTitle), qs(rv::browse::kReorderQuestion))) return;
        choice_.defaults(context_.settings);
        fillGrid();
    });

    auto* what = new QGroupBox(QStringLiteral("What to Export"));
    ExportEntire = new QRadioButton(QStringLiteral("Export Entire Database"));
    ExportSearch = new QRadioButton(QStringLiteral("Export Search Criteria"));
    {
        auto* l = new QVBoxLayout(what);
        l->addWidget(ExportEntire);
        l->addWidget(ExportSearch);
    }
    // Without a search in force the search option is disabled and the whole database is
    // preselected; with one, the search result is preselected.
    const bool search = context_.search.active();
    ExportSearch->setEnabled(search);
    (search ? ExportSearch : ExportEntire)->setChecked(true);

    auto* how = new QGroupBox(QStringLiteral("How To Export"));
    // exportFileType 2 preselects dBase below and any other value the text file.
    AsciiFile = new QRadioButton(QStringLiteral("Ascii Delimited Text File"));
    DBaseFile = new QRadioButton(QStringLiteral("DBase File (DBF)"));
    {
        auto* l = new QVBoxLayout(how);
        l->addWidget(AsciiFile);
        l->addWidget(DBaseFile);
    }
    (context_.settings.exportFileType == 2 ? DBaseFile : AsciiFile)->setChecked(true);
    // The two radios share a group box and exclude each other, so AsciiFile's toggled signal alone
    // catches a change either way.
    connect(AsciiFile, &QRadioButton::toggled, this, [this] { fileTypeChanged(); });

    FirstRow = new QCheckBox(QStringLiteral("&First Record Contains Field Names"));
    FirstRow->setChecked(context_.settings.exportFirstRow);
    // Each click writes straight into the settings, so the choice sticks even if the window is
    // left with Exit.
    connect(FirstRow, &QCheckBox::clicked, this, [this](bool on) { context_.settings.exportFirstRow = on; });

    Gauge = new QProgressBar;
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 1);
    Gauge->setValue(0);
    Gauge->setTextVisible(true);

    StartExportButton = new QPushButton(QStringLiteral("&Start Export"));
    ExitButton = new QPushButton(QStringLiteral("E&xit"));
    HelpButton = new QPushButton(QStringLiteral("&Help"));
    connect(StartExportButton, &QPushButton::clicked, this, &TMyExport::StartExportButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { showHelp(this, helpkey::kExportWindow); });

    auto* notes = new QGroupBox(QStringLiteral("NOTES"));
    {
        auto* l = new QVBoxLayout(notes);
        auto* text = new QLabel(QStringLiteral(
            "\"Yes\" includes a field in the export, \"No\" leaves it out.  Double-click the EXPORT IT cell to "
            "change it."));
        text->setWordWrap(true);
        l->addWidget(text);
    }

    auto* ordering = new QVBoxLayout;
    auto* fieldCaption = new QLabel(QStringLiteral("Field"));
    auto* orderCaption = new QLabel(QStringLiteral("Ordering"));
    for (QLabel* l : {fieldCaption, orderCaption}) l->setAlignment(Qt::AlignCenter);
    ordering->addWidget(fieldCaption);
    ordering->addWidget(orderCaption);
    ordering->addWidget(UpButton);
    ordering->addWidget(DownButton);
    ordering->addWidget(DefaultsButton);
    ordering->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(what);
    right->addWidget(how);
    right->addWidget(FirstRow);
    right->addStretch();
    auto* progressCaption = new QLabel(QStringLiteral("Export Progress"));
    right->addWidget(progressCaption);
    right->addWidget(Gauge);

    auto* top = new QHBoxLayout;
    top->setSpacing(int(6 * f));
    top->addWidget(ExportGrid, 1);
    top->addLayout(ordering);
    top->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(notes, 1);
    buttons->addWidget(StartExportButton);
    buttons->addWidget(ExitButton);
    buttons->addWidget(HelpButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(6 * f), int(6 * f), int(6 * f), int(6 * f));
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // The checkbox state was set before this slot was connected, so the first show or hide is run
    // by hand.
    fileTypeChanged();
    // Colouring searches the dialog's children, which the widgets only become once the layouts are
    // installed; place then applies fonts and sizes the finished contents.
    SetColors();
    exchange::place(this, context_.settings);
}

void TMyExport::SetColors() { exchange::paintConfigureColors(this, context_.settings); }

void TMyExport::fillGrid() {
    for (int r = 1; r <= ex::ExportChoice::rowCount(); ++r) {
        setCell(ExportGrid, r - 1, 0, toQ(choice_.row(r).field));
        setCell(ExportGrid, r - 1, 1, toQ(choice_.row(r).exportIt));
    }
}

void TMyExport::moveRow(bool up) {
    // currentRow is -1 with no selection, giving r = 0 and no move; otherwise the two rows
    // involved are redrawn and the selection follows the moved field, falling back to column 0.
    const int r = ExportGrid->currentRow() + 1;
    if (r < 1) return;
    const int to = up ? choice_.moveUp(r) : choice_.moveDown(r);
    for (int row : {r, to}) {
        setCell(ExportGrid, row - 1, 0, toQ(choice_.row(row).field));
        setCell(ExportGrid, row - 1, 1, toQ(choice_.row(row).exportIt));
    }
    ExportGrid->setCurrentCell(to - 1, std::max(ExportGrid->currentColumn(), 0));
}

void TMyExport::fileTypeChanged() {
    const bool text = AsciiFile->isChecked();
    FirstRow->setVisible(text);
    FirstRow->setEnabled(text);
}

void TMyExport::UpdateConfigs() { choice_.store(context_.settings); }

// Runs for accept and reject alike, so Exit, the close box and a finished export all store the
// grid and the file type (1 text, 2 dBase).
void TMyExport::done(int result) {
    UpdateConfigs();
    context_.settings.exportFileType = AsciiFile->isChecked() ? 1 : 2;
    QDialog::done(result);
}

void TMyExport::StartExportButtonClick() {
    // CalcIndexOrder reads the settings, not the grid, so the grid is stored first; an empty order
    // stops before any file is asked for.
    UpdateConfigs();
    const std::vector<int> fields = ex::CalcIndexOrder(context_.settings);
    const bool searchOnly = !ExportEntire->isChecked();
    if (fields.empty()) {
        prompt().error(this, qs(ex::kNoFieldsSelected));
        return;
    }
    if (AsciiFile->isChecked())
        DoAscii(fields, searchOnly);
    else
        DoDBase(fields, searchOnly);
}

template <class Work>
bool TMyExport::runExport(bool searchOnly, Work work) {
    // Suspends only for a whole-database export with a search in force and a suspend hook present;
    // the same flag decides each resume.
    const bool suspended = !searchOnly && context_.search.active() && context_.search.suspend;
    if (suspended) context_.search.suspend();
    exchange::Pump pump;
    bool ok = true;
    {
        // The cursor guard is scoped to this block, so the error return restores the cursor too.
        exchange::WaitCursor wait;
        const int total = context_.table.recordCount();
        // An empty table gives the range 0 to 1, not 0 to 0, which QProgressBar draws as a busy
        // indicator.
        Gauge->setRange(0, std::max(total, 1));
        Gauge->setValue(0);
        // Pump throttles repaints however often the core reports; the callback always answers
        // true.
        auto progress = [&](int done) {
            pump.tick([&] { Gauge->setValue(done); });
            return true;
        };
        try {
            work(progress);
            Gauge->setValue(std::max(total, 1));
        } catch (const std::exception& e) {
            ok = false;
            // The early return skips the resume after the block, so a failure resumes here, clears
            // the gauge, shows the exception text and leaves the window open.
            if (suspended) context_.search.resume();
            Gauge->setValue(0);
            prompt().error(this, toQ(e.what()));
            return false;
        }
    }
    if (suspended) context_.search.resume();
    return ok;
}

namespace {

FileRequest saveRequest(const QString& filter, const QString& suffix, const std::string& start) {
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.title = toQ(ex::kExportDialogTitle);
    request.filter = vclFilter(filter);
    request.defaultSuffix = suffix;
    request.directory = pathToQ(start);
    request.confirmOverwrite = true;
    return request;
}

}  // namespace

void TMyExport::DoAscii(const std::vector<int>& fields, bool searchOnly) {
    const auto chosen = prompt().chooseFile(
        this, saveRequest(QStringLiteral("Ascii Delimited Text (*.TXT)|*.TXT"), QStringLiteral("TXT"),
                          context_.settings.lastExportFile));
    if (!chosen) return;
    const fs::path file = pathFromQ(*chosen);
    // One title per field, in field order: for fields {3, 1} the first title belongs to field 3;
    // the titles go out only when the first-row setting is on, otherwise a null pointer.
    std::vector<std::string> titles;
    for (int n : fields) titles.push_back(ex::exportLabel(context_.settings, context_.table, n));
    const bool withTitles = context_.settings.exportFirstRow;
    if (!runExport(searchOnly, [&](const ex::ExportProgress& progress) {
            ex::exportText(context_.table, file, fields, withTitles ? &titles : nullptr, progress);
        }))
        return;
    // Only a completed export records the path, reports success and closes the window; accept runs
    // done, which stores the settings.
    context_.settings.lastExportFile = file.string();
    prompt().show(this, qs(ex::kOkTitle), qs(ex::kExportComplete), Icon::Information);
    Gauge->setValue(0);
    accept();
}

void TMyExport::DoDBase(const std::vector<int>& fields, bool searchOnly) {
    const auto chosen = prompt().chooseFile(
        this, saveRequest(QStringLiteral("DBase (*.DBF)|*.DBF"), QStringLiteral("DBF"), context_.settings.lastExportFile));
    if (!chosen) return;
    const std::string file = pathFromQ(*chosen);
    // A name without the DBF ending is refused and the window waits for another try.
    if (!ex::hasDbfEnding(file)) {
        prompt().error(this, qs(ex::kInvalidFileType));
        return;
    }
    if (!runExport(searchOnly, [&](const ex::ExportProgress& progress) {
            ex::exportDbf(context_.table, file, fields, progress);
        }))
        return;
    context_.settings.lastExportFile = file;
    prompt().show(this, qs(ex::kOkTitle), qs(ex::kExportComplete), Icon::Information);
    Gauge->setValue(0);
    accept();
}

}  // namespace rv::gui
