/*
 * Adapts the open video table to the viewer grid. It subscribes to the table's events and maps
 * each configured column to a table field index once. Each cell request then finds the record at
 * that row and reads one value. For a large search the row count can start partial: refreshCount
 * takes a first screen, and completeRows adds the rest later, from a timer, a paint, a key,
 * fetchMore or a table event. Edits go through the table's edit, setString and post steps, after a
 * CP-1252 encoding check, with errors passed to the error handler.
 */
#include "gui/browse/VideoTableModel.h"

#include <QTimer>

#include "core/app/Cp1252.h"
#include "core/db/DatabaseError.h"
#include "core/db/Table.h"
#include "gui/common/Text.h"

namespace rv::gui {

using rv::db::Table;

VideoTableModel::VideoTableModel(Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
    // The id is kept for the destructor's unsubscribe, so no event reaches the captured this once
    // the model is gone.
    subscription_ = table_.subscribe([this](Table::Event e) { tableEvent(int(e)); });
    refreshCount();
}

VideoTableModel::~VideoTableModel() { table_.unsubscribe(subscription_); }

void VideoTableModel::refreshCount() {
    // A first screen's rows, more than the tallest grid shows.
    constexpr int kFirstRows = 48;
    // Cleared first so that every early return below leaves a final count, not a pending one.
    pending_ = false;
    if (!table_.isOpen()) {
        rows_ = 0;
        return;
    }
    if (table_.rowsComplete()) {
        rows_ = table_.rowCount();
        return;
    }
    // This asks for rows up to a first screen; if that alone made the table's rows complete, the
    // exact count replaces it just below.
    rows_ = table_.rowsFound(kFirstRows);
    pending_ = !table_.rowsComplete();
    if (!pending_) {
        rows_ = table_.rowCount();
        return;
    }
    // Without a paint to ask for them (the grid hidden), the rest come a moment later.
    constexpr int kLatestCompletionMs = 100;
    // The timer is tied to this object, so it never fires after the model is destroyed. If the
    // rows were completed meanwhile, completeRows returns at once.
    QTimer::singleShot(kLatestCompletionMs, this, &VideoTableModel::completeRows);
}

void VideoTableModel::completeRows() {
    // Guards repeated calls: the timer, a queued paint request, a key press and fetchMore can all
    // arrive for one pending count.
    if (!pending_) return;
    pending_ = false;
    int all = rows_;
    try {
        all = table_.isOpen() ? table_.rowCount() : 0;
    } catch (const rv::db::DatabaseError& e) {
        if (onError_) onError_(toQ(e.what()));
    }
    // Growth is reported as rows added after the known ones: with 48 known and 500 found, rows 48
    // to 499 are inserted. A smaller count, for example after the table closed, needs a full
    // reset.
    if (all > rows_) {
        beginInsertRows(QModelIndex(), rows_, all - 1);
        rows_ = all;
        endInsertRows();
    } else if (all != rows_) {
        beginResetModel();
        rows_ = all;
        endResetModel();
    }
    emit rowsCompleted();
}

void VideoTableModel::setColumns(std::vector<rv::browse::ViewerColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    tableFields_.clear();
    // Field indexes are resolved here once, so data() needs no lookup per cell. With the table
    // closed each index is -1, and that column's cells stay empty.
    for (const auto& c : columns_)
        tableFields_.push_back(table_.isOpen() ? table_.fieldIndex(rv::db::field(c.field).name) : -1);
    // Recounted inside the reset, so the view sees the columns and rows change together.
    refreshCount();
    endResetModel();
}

int VideoTableModel::fieldAt(int column) const {
    return column >= 0 && column < int(columns_.size()) ? columns_[size_t(column)].field : 0;
}

void VideoTableModel::setEditable(bool editable) {
    if (editable_ == editable) return;
    editable_ = editable;
    // flags() depends on editable_, so every cell is announced as changed for the view to ask for
    // its flags again.
    if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void VideoTableModel::tableEvent(int event) {
    // A move to a row past the first ones, or a count, found every row on the table's side.
    if (pending_ && table_.isOpen() && table_.rowsComplete()) completeRows();
    switch (Table::Event(event)) {
    case Table::Event::RecordMoved:
        if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);  // the row indicator moves
        emit currentRowChanged(currentRow());
        break;
    case Table::Event::DataChanged: {
        int before = rows_;
        refreshCount();
        // A changed count cannot be told as one range, so the model resets. An unchanged count
        // only repaints all cells and the row indicator.
        if (rows_ != before) {
            beginResetModel();
            endResetModel();
        } else if (rows_ > 0 && !columns_.empty()) {
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
            emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
        }
        emit currentRowChanged(currentRow());
        break;
    }
    case Table::Event::Reopened:
    case Table::Event::Closed:
        // The field layout may differ after a reopen: look the columns' fields up again.
        setColumns(columns_);
        emit currentRowChanged(currentRow());
        break;
    }
}

int VideoTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int VideoTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant VideoTableModel::data(const QModelIndex& index, int role) const {
    // Rows past rows_ and columns past the configured ones give no data.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= int(columns_.size())) return {};
    int tableField = tableFields_[size_t(index.column())];
    if (tableField < 0) return {};
    int field = columns_[size_t(index.column())].field;
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole) return {};
    // The painter asks every cell for a check state; only the check fields have one.
    if ((role == Qt::CheckStateRole) != isCheckField(field) && role != Qt::EditRole) return {};
    int recNo = table_.recNoAtRow(index.row());
    // A record number of 0 means no record is found for that row, and the cell shows nothing.
    if (recNo == 0) return {};
    std::string value = table_.valueAt(recNo, tableField);
    if (isCheckField(field)) {
        // Any stored value other than exactly "Yes" shows as unchecked. An EditRole request on a
        // check field gets nothing.
        if (role == Qt::CheckStateRole) return value == "Yes" ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::CheckStateRole) return {};
    return toQ(value);
}

QVariant VideoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < int(columns_.size()))
            return toQ(columns_[size_t(section)].title);
        return {};
    }
    // The row indicator: a pointer at the current record.
    if (role == Qt::DisplayRole) return section == currentRow() ? QStringLiteral("\u25B6") : QString();
    return {};
}

Qt::ItemFlags VideoTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editing needs both the option and a writable table. Check fields become checkable instead of
    // editable, which matches the roles setData accepts for them.
    if (editable_ && table_.isWritable()) {
        if (isCheckField(fieldAt(index.column()))) f |= Qt::ItemIsUserCheckable;
        else f |= Qt::ItemIsEditable;
    }
    return f;
}

bool VideoTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !editable_ || index.column() >= int(columns_.size())) return false;
    int field = fieldAt(index.column());
    int tableField = tableFields_[size_t(index.column())];
    if (tableField < 0) return false;
    std::string text;
    if (isCheckField(field)) {
        if (role != Qt::CheckStateRole) return false;
        // Only Qt::Checked stores "Yes"; a partially checked state stores "No".
        text = value.toInt() == Qt::Checked ? "Yes" : "No";
    } else {
        if (role != Qt::EditRole) return false;
        std::string bad;
        // The value is stored in CP-1252. A character with no CP-1252 form refuses the whole edit,
        // and the error message names the text that failed.
        auto stored = rv::app::utf8ToCp1252(value.toString().toStdString(), &bad);
        if (!stored) {
            if (onError_) onError_(QString::fromStdString(rv::app::unencodableMessage(bad)));
            return false;
        }
        text = *stored;
    }
    // A record begun with the navigator's "+" is what the current row's typing fills in;
    // typing in any other row posts that record first, as leaving it does.
    const bool intoInsert = table_.state() == Table::State::Insert && index.row() == currentRow();
    // When the move to the row fails, nothing is written and the edit is refused.
    if (!intoInsert && !moveToRow(index.row())) return false;
    try {
        // An insert already accepts values, so edit() is called only for an existing record.
        if (!intoInsert) table_.edit();
        table_.setString(tableField, text);
        table_.post();
    } catch (const rv::db::DatabaseError& e) {
        // Only the Edit state is cancelled; an insert begun with the navigator stays as it is.
        if (table_.state() == Table::State::Edit) table_.cancel();
        if (onError_) onError_(toQ(e.what()));
        return false;
    }
    return true;
}

// With the table closed this gives -1, which headerData and the grid's row following treat as no
// row.
int VideoTableModel::currentRow() const { return table_.isOpen() ? table_.currentRow() : -1; }

bool VideoTableModel::moveToRow(int row) { return table_.isOpen() && table_.moveToRow(row); }

}  // namespace rv::gui
