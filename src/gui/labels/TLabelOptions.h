#pragma once
// "Label Options": which items a label shows (the eight label item flags, captioned with the
// fields' display names) and the label font.  The font dialog keeps the size at 10 points;
// the layouts set their own sizes.  The flags are stored however the window closes.

#include <QDialog>

#include "gui/labels/LabelContext.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rv::gui {

class TLabelOptions : public QDialog {
    Q_OBJECT
public:
    explicit TLabelOptions(const LabelContext& ctx, QWidget* parent = nullptr);

    QGroupBox* ItemsGroup = nullptr;
    QCheckBox* MediaNum = nullptr;
    QCheckBox* Title = nullptr;
    QCheckBox* Rating = nullptr;
    QCheckBox* StartCounter = nullptr;
    QCheckBox* StopCounter = nullptr;
    QCheckBox* YearReleased = nullptr;
    QCheckBox* PlayTime = nullptr;
    QCheckBox* Category = nullptr;
    QGroupBox* FontGroup = nullptr;
    QLineEdit* FontToUse = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* OkButton = nullptr;

    void SetColors();

public slots:
    void done(int result) override;  // stores the check boxes, whichever way the window closes

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void fill();
    void NewButtonClick();
    void showFont();

    LabelContext ctx_;
    bool placed_ = false;
};

}  // namespace rv::gui
