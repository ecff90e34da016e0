/*
 * A modal "Reports" dialog that either runs a stored report over the table or prints face or spine
 * labels, chosen by the "What to Print" radios. Report mode shows the report list with its
 * Modify/New buttons, and label mode shows the media-number grid and label stock in the same
 * column; setMode swaps the two. View and Print go to DoIt or DoItLabel depending on the mode at
 * the moment they fire, and Print To File goes through FileButtonClick. Each choice is written
 * straight into the session settings as it is made, FormShow restores them on opening, and
 * FormClose saves the selected report and the media grid once, when the dialog ends.
 */
#include "gui/reports/TMyReport.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

#include "core/app/Session.h"
#include "core/reports/ReportRenderer.h"
#include "core/reports/TextFileEngine.h"
#include "gui/common/Colors.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/help/HelpKeywords.h"
#include "gui/reports/ReportSupport.h"
#include "gui/reports/TMyPreview.h"
#include "gui/reports/TPrintSelect.h"
#include "gui/reports/TReportForm.h"
#include "gui/reports/TUserReport.h"
#include "print/PageEngines.h"

namespace rv::gui {

namespace rr = rv::reports;

namespace {

constexpr int kTeal = 0x808000;  // Windows colour value of teal (0, 128, 128)
// Width of each media grid column in unscaled pixels; it is multiplied by the window factor, so
// factor 1.5 gives int(133.5) = 133.
constexpr int kMediaColumnWidth = 89;

}  // namespace

// store_ is built from context_ rather than from the moved-from parameter; this works only because
// context_ is declared before store_ in the class, so reordering those members would read an empty
// context.
TMyReport::TMyReport(ReportWindowContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      store_(rr::reportFile(context_.session.programFolder())) {
    setObjectName(QStringLiteral("TMyReport"));
    setWindowTitle(QStringLiteral("Reports"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Scale factor applied to every fixed pixel size below.
    const double f = context_.factor;

    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    // Wraps reports::addMenuItem so that each menu entry is created with this dialog as its owner,
    // with a name, a caption, a shortcut and a handler.
    auto item = [this](QMenu* menu, const char* name, const QString& text, const char* key, auto handler) {
        return reports::addMenuItem(this, menu, name, text, key, handler);
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    // The mode is tested when the action fires, not when it is built, so one action serves both
    // report and label runs; the View and Print buttons trigger these same actions.
    MenuView = item(file, "MenuView", QStringLiteral("&View"), "Ctrl+V", [this] {
        labelMode() ? DoItLabel(ViewMode) : DoIt(ViewMode);
    });
    MenuPrint = item(file, "MenuPrint", QStringLiteral("&Print"), "Ctrl+P", [this] {
        labelMode() ? DoItLabel(PrintMode) : DoIt(PrintMode);
    });
    MenuFile = item(file, "MenuFile", QStringLiteral("Print To &File"), "Ctrl+F", [this] { FileButtonClick(); });
    MenuSetup = item(file, "MenuSetup", QStringLiteral("Printer &Setup"), "Ctrl+S", [this] { PrinterSetupClick(); });
    file->addSeparator();
    MenuExit = item(file, "MenuExit", QStringLiteral("E&xit"), "Ctrl+X", [this] { close(); });
    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    MenuModify = item(options, "MenuModify", QStringLiteral("&Modify Report"), "Ctrl+M", [this] { DoModify(); });
    MenuNew = item(options, "MenuNew", QStringLiteral("&New Report"), "Ctrl+N", [this] { DoNew(); });
    // Help sits directly on the menu bar as an action, not as a drop-down menu.
    MenuHelp = bar->addAction(QStringLiteral("&Help"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    // Does nothing without a help hook; the action is also disabled in that case further down.
    connect(MenuHelp, &QAction::triggered, this, [this] {
        if (context_.help) context_.help(QString::fromLatin1(helpkey::kReportWindow));
    });

    auto* body = new QHBoxLayout;
    outer->addLayout(body);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);

    // The teal sort order panel.
    auto* sortPanel = new QFrame(this);
    sortPanel->setObjectName(QStringLiteral("SortPanel"));
    sortPanel->setFrameShape(QFrame::Panel);
    sortPanel->setFrameShadow(QFrame::Sunken);
    paintBackground(sortPanel, kTeal);
    {
        auto* l = new QVBoxLayout(sortPanel);
        auto* caption = new QLabel(QStringLiteral("Current Sort Order"), sortPanel);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        paintText(caption, rv::app::kWhite);
        // Left empty here; FormShow fills it from the stored sort levels.
        SortOrderLabel = new QLabel(sortPanel);
        SortOrderLabel->setObjectName(QStringLiteral("SortOrderLabel"));
        SortOrderLabel->setWordWrap(true);
        paintText(SortOrderLabel, 0x00FFFF);  // yellow
        l->addWidget(caption, 0, Qt::AlignHCenter);
        l->addWidget(SortOrderLabel, 0, Qt::AlignHCenter);
    }
    left->addWidget(sortPanel);

    auto* what = new QGroupBox(QStringLiteral("What to Print"), this);
    what->setObjectName(QStringLiteral("WhatToPrint"));
    ExportEntire = new QRadioButton(QStringLiteral("Entire Database"), what);
    ExportSearch = new QRadioButton(QStringLiteral("Search Criteria"), what);
    FaceLabels = new QRadioButton(QStringLiteral("Face Labels"), what);
    SpineLabels = new QRadioButton(QStringLiteral("Spine Labels"), what);
    {
        auto* l = new QGridLayout(what);
        const std::pair<QRadioButton*, const char*> radios[] = {
            {ExportEntire, "ExportEntire"}, {ExportSearch, "ExportSearch"}, {FaceLabels, "FaceLabels"}, {SpineLabels, "SpineLabels"}};
        int i = 0;
        // Grid position comes from the index: row i % 2, column i / 2, so Entire (0,0), Search
        // (1,0), Face (0,1), Spine (1,1). The value passed on is i + 1 (1 to 4), the same
        // numbering FormShow uses to index its radio array.
        for (auto [radio, name] : radios) {
            radio->setObjectName(QString::fromLatin1(name));
            l->addWidget(radio, i % 2, i / 2);
            const int value = i + 1;
            // toggled also fires for the radio being switched off, so only the one turning on is
            // acted on.
            connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
                if (on) whatToPrintClick(value);
            });
            ++i;
        }
    }
    left->addWidget(what);

    // Report mode.
    ReportCaption = new QLabel(QStringLiteral("Report Selection"), this);
    ReportCaption->setObjectName(QStringLiteral("ReportCaption"));
    left->addWidget(ReportCaption);
    ReportBox = new QListWidget(this);
    ReportBox->setObjectName(QStringLiteral("ReportBox"));
    left->addWidget(ReportBox, 1);
    {
        auto* l = new QHBoxLayout;
        ModifyButton = new QPushButton(QStringLiteral("&Modify Report"), this);
        ModifyButton->setObjectName(QStringLiteral("ModifyButton"));
        NewButton = new QPushButton(QStringLiteral("&New Report"), this);
        NewButton->setObjectName(QStringLiteral("NewButton"));
        l->addWidget(ModifyButton);
        l->addWidget(NewButton);
        left->addLayout(l);
        connect(ModifyButton, &QPushButton::clicked, this, &TMyReport::DoModify);
        connect(NewButton, &QPushButton::clicked, this, &TMyReport::DoNew);
    }

    // Label mode, in the same place.
    auto* labels = new QHBoxLayout;
    left->addLayout(labels);
    {
        auto* l = new QVBoxLayout;
        MediaCaption = new QLabel(QStringLiteral("Media Numbers"), this);
        MediaCaption->setObjectName(QStringLiteral("MediaCaption"));
        MediaList = new QTableWidget(rr::kMediaRows, rr::kMediaColumns, this);
        MediaList->setObjectName(QStringLiteral("MediaList"));
        MediaList->horizontalHeader()->hide();
        MediaList->verticalHeader()->hide();
        MediaList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        MediaList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        MediaList->setTabKeyNavigation(true);
        // Double click is deliberately not an edit trigger, so a double click reaches
        // MediaListDblClick and the media chooser, while typing, F2 or clicking a selected cell
        // edits in place.
        MediaList->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
        for (int c = 0; c < rr::kMediaColumns; ++c) MediaList->setColumnWidth(c, int(kMediaColumnWidth * f));
        // The grid width is fixed at 183 unscaled pixels times the factor, so the columns never
        // bring in a horizontal scroll bar, which is turned off anyway.
        MediaList->setFixedWidth(int((180 + 3) * f));
        connect(MediaList, &QTableWidget::cellDoubleClicked, this, &TMyReport::MediaListDblClick);
        l->addWidget(MediaCaption);
        l->addWidget(MediaList);
        l->addStretch();
        labels->addLayout(l);
    }
    {
        auto* l = new QVBoxLayout;
        LabelStyle = new QGroupBox(QStringLiteral("Label Style"), this);
        LabelStyle->setObjectName(QStringLiteral("LabelStyle"));
        auto* g = new QVBoxLayout(LabelStyle);
        Avery5199 = new QRadioButton(QStringLiteral("Avery 5199 (USA)"), LabelStyle);
        AveryL7654 = new QRadioButton(QStringLiteral("Avery L7654 (Europe)"), LabelStyle);
        ProLabel = new QRadioButton(toQ(rr::proLabelCaption(false)), LabelStyle);
        ZLabel = new QRadioButton(QStringLiteral("Z-Label 31512"), LabelStyle);
        UserLabel = new QRadioButton(QStringLiteral("User Defined"), LabelStyle);
        const std::pair<QRadioButton*, const char*> stocks[] = {{Avery5199, "Avery5199"}, {AveryL7654, "AveryL7654"},
                                                               {ProLabel, "ProLabel"}, {ZLabel, "ZLabel"},
                                                               {UserLabel, "UserLabel"}};
        // Stocks are numbered 1 to 5 in this order; labelStock and the clamp in FormShow rely on
        // the same numbering.
        int stock = 1;
        for (auto [radio, name] : stocks) {
            radio->setObjectName(QString::fromLatin1(name));
            g->addWidget(radio);
            const int value = stock++;
            connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
                if (on) labelSizeClick(value);
            });
        }
        DefineButton = new QPushButton(QStringLiteral("Define"), LabelStyle);
        DefineButton->setObjectName(QStringLiteral("DefineButton"));
        g->addWidget(DefineButton, 0, Qt::AlignRight);
        connect(DefineButton, &QPushButton::clicked, this, [this] {
            // Without a labels hook the Define button does nothing.
            if (context_.labels.define) context_.labels.define(this);
        });
        NotesBox = new QGroupBox(QStringLiteral("NOTES"), this);
        NotesBox->setObjectName(QStringLiteral("NotesBox"));
        auto* n = new QVBoxLayout(NotesBox);
        auto* note = new QLabel(QStringLiteral("Double Click on a media number for a list of possible media numbers."), NotesBox);
        note->setWordWrap(true);
        n->addWidget(note);
        l->addWidget(LabelStyle);
        l->addWidget(NotesBox);
        l->addStretch();
        labels->addLayout(l);
    }

    // Right-hand buttons.
    auto* right = new QVBoxLayout;
    body->addLayout(right);
    // Every right-hand button gets a minimum width of 110 unscaled pixels and is stacked in the
    // right column.
    auto button = [this, right](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(int(110 * context_.factor));
        right->addWidget(b);
    };
    button(ViewButton, "ViewButton", QStringLiteral("&View"));
    button(PrintButton, "PrintButton", QStringLiteral("&Print"));
    button(FileButton, "FileButton", QStringLiteral("Print To &File"));
    button(HelpButton, "HelpButton", QStringLiteral("&Help"));
    right->addStretch();
    button(ExitButton, "ExitButton", QStringLiteral("E&xit"));
    // Enter in the dialog runs View.
    ViewButton->setDefault(true);
    connect(ViewButton, &QPushButton::clicked, MenuView, &QAction::trigger);
    connect(PrintButton, &QPushButton::clicked, MenuPrint, &QAction::trigger);
    connect(FileButton, &QPushButton::clicked, this, &TMyReport::FileButtonClick);
    connect(HelpButton, &QPushButton::clicked, MenuHelp, &QAction::trigger);
    connect(ExitButton, &QPushButton::clicked, this, &QWidget::close);

    // The help viewer comes with the help subsystem; until it is there Help stays off.
    HelpButton->setEnabled(static_cast<bool>(context_.help));
    MenuHelp->setEnabled(static_cast<bool>(context_.help));
    // Runs last, because it touches nearly every widget pointer created above.
    FormShow();
}

// ---- Opening and closing ----------------------------------------------------------------------

void TMyReport::FormShow() {
    rv::app::Settings& s = context_.session.settings();
    // A stored position outside the list leaves nothing selected.
    fillReportList(s.lastReport);
    // Also creates an item for every cell, so the grid has no empty item slots afterwards.
    setMediaGrid(s.labelMediaNumbers);

    // With no search in force the Search Criteria radio cannot be picked.
    const bool search = context_.session.searchInForce();
    ExportSearch->setEnabled(search);
    const int what = rr::whatToPrintOnOpen(s.whatToPrint, search);
    QRadioButton* radios[] = {ExportEntire, ExportSearch, FaceLabels, SpineLabels};
    // Checking a radio emits toggled, which already calls whatToPrintClick and stores the value;
    // the explicit setMode and SetMediaGrid calls below make the final state independent of
    // whether the signal fired.
    radios[what - 1]->setChecked(true);
    QRadioButton* stocks[] = {Avery5199, AveryL7654, ProLabel, ZLabel, UserLabel};
    // An out-of-range stored stock is pulled into 1..5, so 0 selects Avery 5199 and 9 selects User
    // Defined.
    stocks[std::clamp(s.labelSize, 1, 5) - 1]->setChecked(true);

    // Each sort level index is turned into its display name through the settings' name table.
    SortOrderLabel->setText(toQ(rr::sortOrderText(s.sortLevels, [&s](int n) { return s.displayNames[n]; })));
    setMode();
    SetMediaGrid();
    reports::paintReportColors(this, s);
    reports::place(this, s, context_.factor);
    // Focus goes to whichever part setMode left enabled.
    if (ReportBox->isEnabled()) ReportBox->setFocus();
    else MediaList->setFocus();
}

// accept, reject and closing the window all end in done for a QDialog, so the settings are saved
// on every exit path.
void TMyReport::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TMyReport::FormClose() {
    // closed_ guards against saving twice.
    if (closed_) return;
    closed_ = true;
    rv::app::Settings& s = context_.session.settings();
    // -1 is stored when no report is selected.
    s.lastReport = ReportBox->currentRow();
    rr::MediaGrid grid = mediaGrid();
    for (auto& column : grid)
        for (auto& cell : column) cell = cell.substr(0, rr::kMediaNumberLength);
    s.labelMediaNumbers = grid;
}

void TMyReport::fillReportList(int position) {
    ReportBox->clear();
    for (const std::string& name : store_.names()) ReportBox->addItem(toQ(name));
    // Out-of-range positions, including -1, give no selection rather than a clamped one.
    ReportBox->setCurrentRow(position >= 0 && position < ReportBox->count() ? position : -1);
}

// ---- Modes and the media grid -----------------------------------------------------------------

int TMyReport::whatToPrint() const {
    // The radios are tested in this order, and with none checked the result is the entire
    // database.
    if (ExportSearch->isChecked()) return rr::kSearchCriteria;
    if (FaceLabels->isChecked()) return rr::kFaceLabels;
    if (SpineLabels->isChecked()) return rr::kSpineLabels;
    return rr::kEntireDatabase;
}

int TMyReport::labelStock() const {
    const QRadioButton* stocks[] = {Avery5199, AveryL7654, ProLabel, ZLabel, UserLabel};
    // Returns the 1-based stock number, matching the numbering used when the radios were built;
    // with none checked it falls back to Avery 5199.
    for (int i = 0; i < 5; ++i)
        if (stocks[i]->isChecked()) return i + 1;
    return rv::labels::Avery5199;
}

bool TMyReport::labelMode() const { return rr::isLabelMode(whatToPrint()); }

void TMyReport::whatToPrintClick(int what) {
    // The choice goes into the session settings at once, not only when the dialog closes.
    context_.session.settings().whatToPrint = what;
    setMode();
    // Switching back to report mode leaves the grid untouched.
    if (rr::isLabelMode(what)) SetMediaGrid();
}

void TMyReport::labelSizeClick(int stock) {
    context_.session.settings().labelSize = stock;
    SetMediaGrid();
}

void TMyReport::setMode() {
    const bool labels = labelMode();
    const std::array<QWidget*, 4> labelParts{MediaCaption, MediaList, LabelStyle, NotesBox};
    const std::array<QWidget*, 4> reportParts{ReportCaption, ReportBox, NewButton, ModifyButton};
    // The parts of the mode left are hidden first, so the window never has to hold both.
    for (QWidget* w : labels ? reportParts : labelParts) {
        w->setVisible(false);
        w->setEnabled(false);
    }
    for (QWidget* w : labels ? labelParts : reportParts) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    // Modify and New exist only in report mode, so their menu entries follow the mode.
    MenuModify->setEnabled(!labels);
    MenuNew->setEnabled(!labels);
    // In label mode the file button becomes Options; FileButtonClick branches on the same mode
    // test.
    FileButton->setText(labels ? QStringLiteral("Options") : QStringLiteral("Print To &File"));
    // The ProLabel caption depends on whether spine labels are chosen.
    ProLabel->setText(toQ(rr::proLabelCaption(SpineLabels->isChecked())));
    // The mode shown may need more room than the window has (label mode at large factors).
    // The window grows by what the parts shown were squeezed below their own least height.
    if (layout()) {
        // Forces the layout to apply the new visibility first, so the heights measured next are
        // current. For example, a part needing 300 pixels but given 240 adds 60 to the window
        // height.
        layout()->activate();
        int squeezed = 0;
        for (QWidget* w : labels ? labelParts : reportParts)
            squeezed += std::max(0, w->minimumSizeHint().height() - w->height());
        if (squeezed > 0) resize(width(), height() + squeezed);
    }
}

void TMyReport::SetMediaGrid() {
    const bool spine = SpineLabels->isChecked();
    const int stock = labelStock();
    rr::MediaGrid grid = mediaGrid();
    // Adjusts the grid's contents to the chosen label kind and stock before writing it back to the
    // table.
    rr::adaptMediaGrid(grid, spine, stock);
    setMediaGrid(grid);
    const rr::MediaGridLayout layout = rr::mediaGridLayout(spine, stock);
    // Only the first layout.rows rows stay visible; with 4 rows in use, rows 4 and up are hidden.
    for (int r = 0; r < rr::kMediaRows; ++r) MediaList->setRowHidden(r, r >= layout.rows);
    // Row heights follow the grid's font, so the rows in use fill the grid.
    const int rowHeight = MediaList->fontMetrics().height() + 6;
    for (int r = 0; r < rr::kMediaRows; ++r) MediaList->setRowHeight(r, rowHeight);
    MediaList->setFixedHeight(rowHeight * layout.rows + 2 * MediaList->frameWidth());
}

rr::MediaGrid TMyReport::mediaGrid() const {
    // The grid is indexed [column][row], the reverse of the table's (row, column); a cell with no
    // item keeps the grid's default value.
    rr::MediaGrid grid;
    for (int c = 0; c < rr::kMediaColumns; ++c)
        for (int r = 0; r < rr::kMediaRows; ++r)
            if (const QTableWidgetItem* cell = MediaList->item(r, c)) grid[c][r] = fromQ(cell->text());
    return grid;
}

void TMyReport::setMediaGrid(const rr::MediaGrid& grid) {
    for (int c = 0; c < rr::kMediaColumns; ++c)
        for (int r = 0; r < rr::kMediaRows; ++r) {
            QTableWidgetItem* cell = MediaList->item(r, c);
            if (!cell) MediaList->setItem(r, c, cell = new QTableWidgetItem);
            cell->setText(toQ(grid[c][r]));
        }
}

void TMyReport::MediaListDblClick(int row, int column) {
    // Without a chooser hook a double click does nothing.
    if (!context_.labels.chooseMedia) return;
    QTableWidgetItem* cell = MediaList->item(row, column);
    if (const auto chosen = context_.labels.chooseMedia(this, cell ? cell->text() : QString()))
        MediaList->item(row, column)->setText(chosen->left(int(rr::kMediaNumberLength)));
}

// ---- Commands ---------------------------------------------------------------------------------

void TMyReport::failure(QWidget* focus, const char* message) {
    prompt().beep(Sound::Warning);
    prompt().ask(this, Message{QStringLiteral("Error"), toQ(message), Buttons::Ok, Answer::Ok, Icon::Warning});
    if (focus) focus->setFocus();
}

void TMyReport::FileButtonClick() {
    if (labelMode()) {
        // In label mode this button is Options, and it only opens the label options hook.
        if (context_.labels.options) context_.labels.options(this);
        return;
    }
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.title = QStringLiteral("Save Report As a Text File");
    request.filter = vclFilter(QStringLiteral("Text Files (*.TXT)|*.TXT"));
    request.defaultSuffix = QStringLiteral("TXT");
    request.confirmOverwrite = true;
    request.folderMustExist = true;
    const auto chosen = prompt().chooseFile(this, request);
    // Cancelling the save dialog leaves fileName_ as it was and runs nothing.
    if (!chosen) return;
    fileName_ = *chosen;
    DoIt(FileMode);
}

void TMyReport::PrinterSetupClick() {
    // The dialog writes the printer choice into the settings only when Ok is pressed.
    TPrintSelect select(context_.session.settings(), context_.factor, this);
    select.exec();
}

void TMyReport::DoIt(int mode) {
    rv::app::Session& session = context_.session;
    // The run scope decides, from the choice and whether a search is in force, whether the search
    // has to be paused for this run.
    const rr::RunScope scope = rr::reportRunScope(whatToPrint(), session.searchInForce());
    const int position = ReportBox->currentRow();
    if (position < 0) return failure(ReportBox, rr::kNoReportSelectedMessage);
    const auto def = store_.read(position);
    // Both selection checks happen before anything else changes, so a failure leaves the search
    // and the current definition untouched.
    if (!def) return failure(ReportBox, rr::kReportNotLocatedMessage);
    // The definition being run becomes the shared current one.
    context_.current = *def;

    // The printer (or, with none installed, the PDF file) is settled before anything changes.
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled printer choice returns before the search is paused, so there is nothing to
    // restore.
    if (mode == PrintMode && !reports::choosePrinter(printer, session.settings(), this)) return;

    std::optional<rv::app::Session::SearchPause> pause;
    // The pause lives in an optional so it can be ended explicitly below, before searchResumed is
    // called.
    if (scope.suspendSearch) pause.emplace(session.search());

    rr::ReportSource source;
    source.table = &session.table();
    source.formats = &session.formats();
    source.sortLevels = session.settings().sortLevels;
    const rv::app::Settings& s = session.settings();
    // Captures the settings by reference; that is valid only while this function runs.
    source.displayName = [&s](int n) { return s.displayNames[n]; };
    source.today = session.formats().date().format(rv::app::systemToday());

    const QString title = toQ(def->name);
    rv::print::PageStore pages;
    // Starts as true so that an exception thrown during the run skips the preview.
    bool cancelled = true;
    try {
        std::unique_ptr<rr::PageEngine> engine;
        // Print goes to the chosen printer, View fills the in-memory page store for the preview,
        // and File writes the text file at the locale paper size turned to the report's
        // orientation.
        if (mode == PrintMode)
            engine = std::make_unique<rv::print::PrinterEngine>(printer, def->landscape, title);
        else if (mode == ViewMode)
            engine = std::make_unique<rv::print::PageStoreEngine>(pages, rv::print::defaultPrinterPaper(), def->landscape, title);
        else
            engine = std::make_unique<rr::TextFileEngine>(pathFromQ(fileName_), rr::oriented(rr::localePaperSize(), def->landscape));
        TReportForm form(this, *def, source, *engine, &session.settings(), context_.factor);
        form.exec();
        // The form runs modally, and whether it was cancelled decides whether the preview follows.
        cancelled = form.cancelled();
    } catch (const std::exception& e) {
        prompt().error(this, toQ(e.what()));
    }
    // The preview opens only after a completed View run.
    if (mode == ViewMode && !cancelled) {
        TMyPreview preview(pages, session.settings(), title, false, context_.factor, this);
        preview.exec();
    }
    // Runs even after an exception, because it sits outside the try block.
    if (pause) {
        pause.reset();  // the search in force comes back
        if (context_.searchResumed) context_.searchResumed();
    }
}

void TMyReport::DoItLabel(int mode) {
    rv::app::Settings& s = context_.session.settings();
    const bool spine = SpineLabels->isChecked();
    const auto kind = spine ? rv::labels::LabelKind::Spine : rv::labels::LabelKind::Face;
    LabelRun run;
    run.mode = mode;
    run.kindCode = rv::labels::labelKindCode(kind, labelStock());
    run.spine = spine;
    run.stock = labelStock();
    run.mediaNumbers = mediaGrid();
    // The media numbers and stock are checked before any printer prompt or search pause; on a
    // problem focus goes to the file button, which reads Options in label mode.
    if (const auto problem = rv::labels::labelRunProblem(s, run.mediaNumbers, kind, run.stock)) {
        prompt().beep(Sound::Warning);
        prompt().ask(this, Message{QStringLiteral("Error"), toQ(*problem), Buttons::Ok, Answer::Ok, Icon::Warning});
        FileButton->setFocus();
        return;
    }
    if (!context_.labels.run) return;  // the label status window comes with the labels subsystem

    QPrinter printer(QPrinter::HighResolution);
    if (mode == PrintMode && !reports::choosePrinter(printer, s, this)) return;
    std::optional<rv::app::Session::SearchPause> pause;
    if (rr::labelRunScope(context_.session.searchInForce()).suspendSearch) pause.emplace(context_.session.search());
    rv::print::PageStore pages;
    bool cancelled = true;
    try {
        std::unique_ptr<rr::PageEngine> engine;
        const QString title = toQ(rr::kLabelPreviewCaption);
        // Label pages are always produced in portrait.
        if (mode == PrintMode) engine = std::make_unique<rv::print::PrinterEngine>(printer, false, title);
        else engine = std::make_unique<rv::print::PageStoreEngine>(pages, rv::print::defaultPrinterPaper(), false, title);
        run.engine = engine.get();
        // The hook returns true when the run was cancelled, which suppresses the preview.
        cancelled = context_.labels.run(this, run);
    } catch (const std::exception& e) {
        prompt().error(this, toQ(e.what()));
    }
    if (mode == ViewMode && !cancelled) {
        // Label previews have an empty title, and the true argument marks them as label output.
        TMyPreview preview(pages, s, QString(), true, context_.factor, this);
        preview.exec();
    }
    if (pause) {
        pause.reset();
        if (context_.searchResumed) context_.searchResumed();
    }
}

void TMyReport::DoModify() {
    const int position = ReportBox->currentRow();
    if (position < 0) return failure(ReportBox, rr::kNoReportSelectedMessage);
    // When the read fails, context_.current keeps its previous content and the designer opens on
    // that.
    if (const auto def = store_.read(position)) context_.current = *def;
    TUserReport designer(context_.current, store_, false, position, context_.session.settings(), context_.factor, this);
    designer.setHelp(context_.help);
    designer.exec();
    // After a save the list is read again; a deleted report leaves nothing selected, otherwise the
    // saved report's row is selected.
    if (designer.result() == QDialog::Accepted) fillReportList(designer.deleted() ? -1 : designer.savedPosition());
}

void TMyReport::DoNew() {
    // The designer starts from a fresh definition with no list position (-1).
    context_.current = rr::newReportDefinition();
    TUserReport designer(context_.current, store_, true, -1, context_.session.settings(), context_.factor, this);
    designer.setHelp(context_.help);
    designer.exec();
    if (designer.result() == QDialog::Accepted) fillReportList(designer.savedPosition());
}

}  // namespace rv::gui
