/*
 * Lists every record of the open table through a second, read-only Table opened on the same file.
 * MediaModel reads cells on demand by moving that view to the row asked for. Ok takes the current
 * row's media number from the model and passes it to writeCell. done() closes the view however the
 * window ends, and placement, column sizing and colours happen once, at the first show.
 */
#include "gui/labels/TChooseMedia.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/app/Settings.h"
#include "core/db/Table.h"
#include "gui/common/Colors.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"

namespace rv::gui {

namespace {

// These numbers index settings.displayNames for the two headings only; the data columns are found
// by field name in the view.
constexpr int kMediaNumField = 19;
constexpr int kTitleField = 1;

// The two columns over the second view, rows read when shown.
class MediaModel final : public QAbstractTableModel {
public:
    // Columns and row count are read once here; a null or closed view leaves both columns at -1
    // and zero rows, so the grid is empty but still titled.
    MediaModel(rv::db::Table* view, const rv::app::Settings& settings, QObject* parent)
        : QAbstractTableModel(parent), view_(view) {
        if (view_ && view_->isOpen()) {
            columns_[0] = view_->fieldIndex("MediaNum");
            columns_[1] = view_->fieldIndex("Title");
            rows_ = view_->recordCount();
        }
        titles_[0] = toQ(settings.displayNames[kMediaNumField]);
        titles_[1] = toQ(settings.displayNames[kTitleField]);
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return section >= 0 && section < 2 ? titles_[section] : QString();
        // Vertical headings count from 1, e.g. section 0 shows 1.
        return section + 1;
    }
    // Each cell costs a move of the view's cursor to that row; a missing field, a closed view or a
    // failed move gives an empty string.
    QString text(int row, int column) const {
        const int c = columns_[column];
        if (c < 0 || !view_ || !view_->isOpen() || !view_->moveToRow(row)) return {};
        return toQ(view_->asString(c));
    }

private:
    rv::db::Table* view_;
    int columns_[2] = {-1, -1};
    int rows_ = 0;
    QString titles_[2];
};

}  // namespace

TChooseMedia::TChooseMedia(const LabelContext& ctx, std::function<void(const QString&)> writeCell, QWidget* parent)
    : QDialog(parent), ctx_(ctx), writeCell_(std::move(writeCell)) {
    setObjectName(QStringLiteral("TChooseMedia"));
    setWindowTitle(QStringLiteral("Choose Media Number"));
    setModal(true);

    // The second view: the same file, read-only, no index, so the rows come in record order.
    if (ctx_.table) {
        view_ = std::make_unique<rv::db::Table>();
        // If opening fails the view is dropped and the error shown, but the window still opens
        // with an empty grid, and Ok then writes nothing.
        try {
            view_->setPath(ctx_.table->path());
            view_->setReadOnly(true);
            // No index and no order keep rows in record order, so a grid row number is the same
            // row moveToRow reaches.
            view_->setIndexName("");
            view_->open();
            view_->orderBy("");
        } catch (const std::exception& e) {
            view_.reset();
            prompt().error(this, toQ(e.what()));
        }
    }

    MediaGrid = new QTableView(this);
    MediaGrid->setObjectName(QStringLiteral("MediaGrid"));
    // The model is parented to the grid and is deleted with it; it keeps only a raw pointer to the
    // view.
    MediaGrid->setModel(new MediaModel(view_.get(), *ctx_.settings, MediaGrid));
    MediaGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MediaGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MediaGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MediaGrid->verticalHeader()->hide();
    sizeColumns();
    MediaGrid->setMinimumSize(420, 240);
    // Selecting the first row lets Ok choose something without a click.
    if (MediaGrid->model()->rowCount() > 0) MediaGrid->selectRow(0);

    auto* buttons = okCancelRow(this, OkButton, CancelButton);
    connect(OkButton, &QPushButton::clicked, this, &TChooseMedia::OkButtonClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MediaGrid, 1);
    layout->addLayout(buttons);
    resize(520, 340);
}

TChooseMedia::~TChooseMedia() = default;

void TChooseMedia::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_) return;
    placed_ = true;
    ctx_.place(this);
    // Sizing is repeated here because the placement may have changed the grid's font.
    sizeColumns();  // in the font the placement gave the grid
    SetColors();
    MediaGrid->setFocus();
}

void TChooseMedia::sizeColumns() {
    // Media number 10 characters wide, title 60.
    const QFontMetrics metrics(MediaGrid->font());
    MediaGrid->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    MediaGrid->horizontalHeader()->setMinimumHeight(metrics.height() + 6);
    // For example, an average character width of 7 gives columns of 78 and 428 pixels.
    const int ch = metrics.averageCharWidth();
    MediaGrid->setColumnWidth(0, 10 * ch + 8);
    MediaGrid->setColumnWidth(1, 60 * ch + 8);
}

void TChooseMedia::OkButtonClick() {
    const QModelIndex current = MediaGrid->currentIndex();
    // Ok writes only with an open view, a current cell and a writer; otherwise it just accepts,
    // leaving the cell as it was.
    if (view_ && current.isValid() && writeCell_)
        writeCell_(static_cast<MediaModel*>(MediaGrid->model())->text(current.row(), 0));
    accept();
}

void TChooseMedia::done(int result) {
    // done() runs for Ok, Cancel and closing the window alike, so the view is always closed here.
    if (view_) view_->close();
    QDialog::done(result);
}

void TChooseMedia::SetColors() {
    const rv::app::ColorSet& c = ctx_.settings->colors[rv::app::ReportWindowColors];
    paintBackground(this, c[rv::app::MainBackground]);
    paintBox(MediaGrid, c[rv::app::ListBoxText], c[rv::app::ListBoxBackground]);
}

}  // namespace rv::gui
