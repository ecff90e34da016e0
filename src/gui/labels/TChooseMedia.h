#pragma once
// "Choose Media Number": every video of the open table in stored record order (a second,
// read-only view of the same table file, without an index and without the search in force),
// with its media number and title.  Ok hands the selected row's media number to the grid
// cell the window was opened for; Cancel leaves it.  The second view closes with the window.

#include <QDialog>

#include <functional>
#include <memory>

#include "gui/labels/LabelContext.h"

class QPushButton;
class QTableView;

namespace rv::db {
class Table;
}

namespace rv::gui {

class TChooseMedia : public QDialog {
    Q_OBJECT
public:
    // `writeCell` receives the chosen media number for the remembered cell.
    TChooseMedia(const LabelContext& ctx, std::function<void(const QString&)> writeCell, QWidget* parent = nullptr);
    ~TChooseMedia() override;

    QTableView* MediaGrid = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void SetColors();

public slots:
    void done(int result) override;  // closes the second view

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkButtonClick();
    void sizeColumns();

    LabelContext ctx_;
    std::function<void(const QString&)> writeCell_;
    std::unique_ptr<rv::db::Table> view_;
    bool placed_ = false;
};

}  // namespace rv::gui
