/*
 * Builds the search-by-form window: a grid with one row per database field (row = field − 1),
 * holding the field's display name, an options cell and a criteria cell. The criteria cell's
 * editor follows an input template from editMask. Find More and Ok pass the typed cells and each
 * row's comparison to rv::browse::storeLevel, which adds a level to the working criteria. Ok then
 * hands those criteria to the search in Doit and closes the window only when records match. Each
 * row's comparison lives in comparisons_ and changes only through the options dialog, which also
 * offers pick lists for text fields.
 */
#include "gui/browse/TMySearch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/app/Formats.h"
#include "core/app/Settings.h"
#include "core/browse/SearchPickList.h"
#include "core/db/FieldCatalog.h"
#include "gui/browse/TSearchOptions.h"
#include "gui/common/Colors.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/help/Help.h"
#include "gui/help/HelpKeywords.h"

namespace rv::gui {

using rv::browse::RowComparison;
using rv::browse::SearchRowKind;
using rv::db::kFieldCount;

namespace {

// Column indexes of the grid: the field name, the "..." options cell and the typed criteria.
constexpr int kFieldColumn = 0, kOptionsColumn = 1, kCriteriaColumn = 2;

// A row has an options cell when it is not free text, so it has a comparison to choose, or when
// its field has a pick list to choose from.
bool hasOptions(int field) {
    return rv::browse::searchRowKind(field) != SearchRowKind::Text || rv::db::field(field).pickList;
}

// The criteria cell's editor: a line edit with the row's input template.  What it stores is
// the text as shown, so fixed text and unfilled positions (blanks) reach the cell.
class CriteriaDelegate : public QStyledItemDelegate {
public:
    CriteriaDelegate(const TMySearch& window, QObject* parent) : QStyledItemDelegate(parent), window_(window) {}

    // Rows map to fields from 1, so row 0 edits field 1. Free-text rows are limited to the field's
    // width; the other rows get their template instead.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        const int field = index.row() + 1;
        const QString mask = window_.editMask(field);
        if (mask.isEmpty())
            edit->setMaxLength(rv::db::field(field).width);
        else
            edit->setInputMask(mask);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        // Example: an untouched Equal number row reaches the cell as "= " followed by nine blanks.
        model->setData(index, edit->inputMask().isEmpty() ? edit->text() : edit->displayText());
    }

private:
    const TMySearch& window_;
};

// The grid, able to hand an open editor's text to its cell (a button reached by its
// shortcut takes no focus from the editor).
class CriteriaGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Acts only while a cell is being edited. Committing writes the editor's text to its cell
    // through the delegate's setModelData, and closing the editor afterwards keeps it from writing
    // again over later changes to the cell. commitData and closeEditor are protected members of
    // the view, hence this subclass.
    void commitOpenEditor() {
        if (state() != QAbstractItemView::EditingState) return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// The cast holds only for the window's SearchGrid, which the constructor creates as a
// CriteriaGrid; it is the only grid passed here.
void commitOpenEditor(QTableWidget* grid) { static_cast<CriteriaGrid*>(grid)->commitOpenEditor(); }

// Cells made here can be clicked but never edited or selected, so only the criteria column opens
// an editor.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

TMySearch::TMySearch(SearchWindowContext context, QWidget* parent) : QDialog(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("TMySearch"));
    setWindowTitle(QStringLiteral("Search"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Every row starts with Equal. ClearSearch does not reset these, so a chosen comparison stays
    // for the life of the window.
    comparisons_.fill(RowComparison::Equal);
    // Sizes below are design pixels times the screen scale factor; at a factor of 1.5, a row is 30
    // pixels high and the criteria column 567 wide.
    const double f = context_.factor;

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        // Auto-default is off, so a button does not become the one Enter presses just by having
        // focus.
        b->setAutoDefault(false);
        return b;
    };
    OkButton = button("OkButton", QStringLiteral("&Ok"));
    ExitButton = button("ExitButton", QStringLiteral("E&xit"));
    ClearButton = button("ClearButton", QStringLiteral("&Clear Search"));
    MoreButton = button("MoreButton", QStringLiteral("&Find More"));
    HelpButton = button("HelpButton", QStringLiteral("&Help"));
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { ExitButtonClick(); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearSearch(); });
    connect(MoreButton, &QPushButton::clicked, this, [this] { MoreButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        showHelp(this, helpkey::kSearchWindow);
    });

    // Created as a CriteriaGrid so commitOpenEditor can reach its editor.
    SearchGrid = new CriteriaGrid(kFieldCount, 3);
    SearchGrid->setObjectName(QStringLiteral("SearchGrid"));
    SearchGrid->setHorizontalHeaderLabels({QStringLiteral(" FIELD"), QString(), QString()});
    SearchGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SearchGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SearchGrid->horizontalHeader()->setHighlightSections(false);
    SearchGrid->horizontalHeader()->setMinimumSectionSize(1);
    SearchGrid->verticalHeader()->setVisible(false);
    SearchGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SearchGrid->verticalHeader()->setDefaultSectionSize(int(20 * f));
    SearchGrid->setColumnWidth(kFieldColumn, int(200 * f));
    SearchGrid->setColumnWidth(kOptionsColumn, int(20 * f));
    SearchGrid->setColumnWidth(kCriteriaColumn, int(378 * f));
    // The 600 + 20 design pixels cover the three columns (200 + 20 + 378 = 598) and leave a little
    // over for the grid's edges.
    SearchGrid->setFixedWidth(int((600 + 20) * f));
    SearchGrid->setMinimumHeight(int(300 * f));
    SearchGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed in a criteria cell starts its editor, as do the edit key and a double click; a
    // single click only makes the cell current.
    SearchGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::DoubleClicked);
    SearchGrid->setItemDelegateForColumn(kCriteriaColumn, new CriteriaDelegate(*this, SearchGrid));
    SearchGrid->setWordWrap(false);
    for (int field = 1; field <= kFieldCount; ++field) {
        const int row = field - 1;
        SearchGrid->setItem(row, kFieldColumn,
                            fixedItem(QStringLiteral(" ") + toQ(context_.settings.displayNames[field])));
        QTableWidgetItem* options = fixedItem(hasOptions(field) ? QStringLiteral("...") : QString());
        options->setTextAlignment(Qt::AlignCenter);
        // A grey "..." marks the cells that react to a click; free-text rows without a pick list
        // leave the cell empty.
        if (hasOptions(field)) options->setBackground(QColor(128, 128, 128));
        SearchGrid->setItem(row, kOptionsColumn, options);
        SearchGrid->setItem(row, kCriteriaColumn, new QTableWidgetItem(QString()));
    }
    // The heading over the criteria column names the current level, starting at level 1.
    setHeading();
    connect(SearchGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kOptionsColumn) optionsClicked(row);
    });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {OkButton, ExitButton, ClearButton, MoreButton, HelpButton}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(SearchGrid);

    SetColors();
    // The window opens ready to type the criteria of the first field.
    SearchGrid->setCurrentCell(0, kCriteriaColumn);
    SearchGrid->setFocus();
}

void TMySearch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // The window is sized before placement, so the placement function works with its real size.
    adjustSize();
    if (context_.place) context_.place(this);
    // The grid is sized for the screen already; the window fits around it again, about the
    // centre the placement chose.
    const QPoint centre = geometry().center();
    adjustSize();
    // Example: a placement centre at (500, 400) and a new size of 640 by 480 moves the window to
    // (180, 160), then 10 pixels up to (180, 150).
    move(centre - QPoint(width() / 2, height() / 2));
    if (y() > 10) move(x(), y() - 10);
}

// Builds the template from the row kind and its comparison. Numbers take nine "x" positions (any
// printable character), and only eight in the upper bound of a range. Dates take two, two and four
// "0" positions joined by the date separator. Example with "/" as separator: an Equal date row
// gets "= 00\/00\/0000", and a Range number row gets "\> xxxxxxxxx \A\N\D \< xxxxxxxx".
QString TMySearch::editMask(int field) const {
    const SearchRowKind kind = rv::browse::searchRowKind(field);
    if (kind == SearchRowKind::Text) return {};
    // Fixed text is escaped: "<", ">" and the letters of "AND" are template characters.  Every
    // position may stay blank, so that a half-typed or untouched template still reaches the
    // cell and the stored level says what is wrong with it.
    const QString sep = QStringLiteral("\\") + QChar(context_.dates.separator());
    const QString value = kind == SearchRowKind::Number ? QStringLiteral("xxxxxxxxx")
                                                        : QStringLiteral("00") + sep + QStringLiteral("00") + sep +
                                                              QStringLiteral("0000");
    const QString upper = kind == SearchRowKind::Number ? QStringLiteral("xxxxxxxx") : value;
    switch (comparison(field)) {
        case RowComparison::Equal: return QStringLiteral("= ") + value;
        case RowComparison::Greater: return QStringLiteral("\\> ") + value;
        case RowComparison::Less: return QStringLiteral("\\< ") + value;
        case RowComparison::Range: return QStringLiteral("\\> ") + value + QStringLiteral(" \\A\\N\\D \\< ") + upper;
    }
    // Reached only if comparison holds a value outside the four cases; the row then edits as free
    // text.
    return {};
}

void TMySearch::setHeading() {
    // When the grid has no header item for the criteria column, one is made here; later calls
    // reuse it.
    auto* heading = SearchGrid->horizontalHeaderItem(kCriteriaColumn);
    if (!heading) {
        heading = new QTableWidgetItem;
        SearchGrid->setHorizontalHeaderItem(kCriteriaColumn, heading);
    }
    heading->setText(toQ(rv::browse::criteriaHeading(level_)));
}

void TMySearch::clearCriteriaColumn() {
    // Any open editor is committed and closed first, so it cannot write its old text over the
    // emptied cell afterwards.
    commitOpenEditor(SearchGrid);
    for (int row = 0; row < kFieldCount; ++row) SearchGrid->item(row, kCriteriaColumn)->setText(QString());
}

// Stores the grid as one new level of working_. Each cell must first pass storable; the first
// refused cell gets focus and nothing is stored. Otherwise storeLevel judges the whole level, and
// only Stored returns true. On NoCriteria or Invalid the user sees the message and the cells stay
// for correction. TooMany clears the whole working search back to level 1.
bool TMySearch::SaveFields() {
    commitOpenEditor(SearchGrid);  // an open editor gives its text to the cell first
    rv::browse::SearchLevelRows rows;
    for (int field = 1; field <= kFieldCount; ++field) {
        const QString text = SearchGrid->item(field - 1, kCriteriaColumn)->text();
        auto stored = storable(this, text);
        if (!stored) {
            SearchGrid->setCurrentCell(field - 1, kCriteriaColumn);
            SearchGrid->setFocus();
            return false;
        }
        rows.cell(field) = *stored;
        rows.comparison(field) = comparison(field);
    }
    const rv::browse::StoreResult result = rv::browse::storeLevel(working_, rows, context_.dates);
    switch (result.outcome) {
        case rv::browse::StoreOutcome::Stored: return true;
        case rv::browse::StoreOutcome::NoCriteria:
            prompt().error(this, toQ(result.message));
            SearchGrid->setFocus();
            return false;
        case rv::browse::StoreOutcome::Invalid:
            prompt().error(this, toQ(result.message));
            // result.row is a field number from 1, hence the −1 to reach its grid row.
            SearchGrid->setCurrentCell(result.row - 1, kCriteriaColumn);
            SearchGrid->setFocus();
            return false;
        case rv::browse::StoreOutcome::TooMany:
            prompt().error(this, toQ(result.message));
            ClearSearch();
            return false;
    }
    // Reached only for an outcome outside the four cases, which counts as a refusal.
    return false;
}

// Resets to a fresh start: empty cells, no stored levels, level 1 and Find More usable again. Row
// comparisons are kept.
void TMySearch::ClearSearch() {
    clearCriteriaColumn();
    working_.items.clear();
    level_ = 1;
    MoreButton->setEnabled(true);
    setHeading();
    SearchGrid->setFocus();
}

// Hands the working criteria to the search in force and reports whether it found records. The wait
// cursor is taken off on both paths, including when start throws; the exception then goes on to
// the caller unchanged.
bool TMySearch::Doit() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool found = false;
    try {
        found = context_.search.start(working_);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return found;
}

void TMySearch::OkButtonClick() {
    MoreButton->setEnabled(true);
    if (!SaveFields()) return;
    // Matches close the window as accepted. Otherwise the user is told, and the working criteria
    // and cells start over, so the next Ok begins at level 1.
    if (Doit()) {
        accept();
        return;
    }
    prompt().notice(this, QString::fromLatin1(rv::browse::kNoMatchesMessage));
    ClearSearch();
}

void TMySearch::MoreButtonClick() {
    // A refused level stays in the grid for correction; a stored one clears the cells for the next
    // level.
    if (SaveFields()) {
        clearCriteriaColumn();
        ++level_;
        setHeading();
        // Once the level reaches kMaxSearchLevels, Find More is off, so the last level can only be
        // stored by Ok.
        if (level_ >= rv::browse::kMaxSearchLevels) MoreButton->setEnabled(false);
    }
    SearchGrid->setFocus();
}

void TMySearch::ExitButtonClick() {
    MoreButton->setEnabled(true);
    // Exit closes the window as rejected without running a search.
    reject();
}

// Opens the options dialog of a row. Rows with a comparison choose among the comparison entries;
// free-text rows with a pick list choose a value to put in the cell.
void TMySearch::optionsClicked(int row) {
    const int field = row + 1;
    if (!hasOptions(field)) return;
    const QString name = toQ(context_.settings.displayNames[field]);
    if (rv::browse::searchRowKind(field) != SearchRowKind::Text) {
        // The dialog's entry index is the RowComparison value minus one, hence −1 here and +1 on
        // return.
        TSearchOptions options(name, TSearchOptions::comparisonEntries(), int(comparison(field)) - 1, context_.settings,
                               this);
        if (context_.place) context_.place(&options);
        // Cancel, or accepting without a selection, leaves the row untouched.
        if (options.exec() != QDialog::Accepted || options.chosen() < 0) return;
        const auto chosen = static_cast<RowComparison>(options.chosen() + 1);
        if (chosen != comparison(field)) {
            // comparisons_ is indexed by row, which is field − 1, as comparison() expects.
            comparisons_[size_t(row)] = chosen;
            // The old template's text does not fit the new one.
            SearchGrid->item(row, kCriteriaColumn)->setText(QString());
        }
        SearchGrid->setCurrentCell(row, kCriteriaColumn);
        SearchGrid->setFocus();
        return;
    }
    QStringList entries;
    // Entries come from searchPickList for this field, using the data lists and the program
    // folder.
    for (const std::string& e : rv::browse::searchPickList(field, context_.lists, context_.programDir)) entries << toQ(e);
    TSearchOptions options(name, entries, -1, context_.settings, this);
    if (context_.place) context_.place(&options);
    if (options.exec() != QDialog::Accepted) return;
    // Accepting with nothing selected keeps the cell's text; a chosen entry replaces it.
    if (options.chosen() >= 0) SearchGrid->item(row, kCriteriaColumn)->setText(entries[options.chosen()]);
    SearchGrid->setCurrentCell(row, kCriteriaColumn);
    SearchGrid->setFocus();
}

void TMySearch::SetColors() {
    // Only the window background and the grid take the search window's colours; the buttons are
    // not painted here.
    const rv::app::ColorSet& c = context_.settings.colors[rv::app::SearchWindowColors];
    paintBackground(this, c[rv::app::MainBackground]);
    paintBox(SearchGrid, c[rv::app::EditText], c[rv::app::EditBackground]);
}

}  // namespace rv::gui
