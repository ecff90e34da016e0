#pragma once
// "Dimensions (in inches)": the user-defined label sheet, face and spine.  Ok checks the
// twelve edits in order (core/labels/LabelSheet.h readDims), shows the first problem and
// puts the focus on its edit; when all are valid the geometry is stored and the program
// configuration file written at once.  Cancel changes nothing.

#include <QDialog>

#include <array>

#include "core/labels/LabelSheet.h"
#include "gui/labels/LabelContext.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rv::gui {

class TLabelDims : public QDialog {
    Q_OBJECT
public:
    explicit TLabelDims(const LabelContext& ctx, QWidget* parent = nullptr);

    QGroupBox* FaceGroup = nullptr;
    QGroupBox* SpineGroup = nullptr;
    QLineEdit* FaceTopMargin = nullptr;
    QLineEdit* FaceLeftMargin = nullptr;
    QLineEdit* FaceWidth = nullptr;
    QLineEdit* FaceHeight = nullptr;
    QLineEdit* FaceGap = nullptr;
    QLineEdit* FaceCount = nullptr;
    QLineEdit* SpineTopMargin = nullptr;
    QLineEdit* SpineLeftMargin = nullptr;
    QLineEdit* SpineWidth = nullptr;
    QLineEdit* SpineHeight = nullptr;
    QLineEdit* SpineGap = nullptr;
    QLineEdit* SpineCount = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The twelve edits in the order they are checked.
    std::array<QLineEdit*, rv::labels::kDimsEditCount> edits() const;

    void SetColors();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void OkButtonClick();

    LabelContext ctx_;
    bool placed_ = false;
};

}  // namespace rv::gui
