/*
 * Edits the face and spine label geometry as twelve text boxes, two groups of six. edits() fixes
 * one order that FormShow uses to fill the boxes from dimsTexts, that Ok uses to read them back,
 * and that a readDims problem uses to pick the box to focus. On valid input both geometries go
 * into the settings and the program configuration is saved at once.
 */
#include "gui/labels/TLabelDims.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/Paths.h"
#include "core/app/Session.h"
#include "gui/common/Colors.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"

namespace rv::gui {

namespace {

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Each dimension text is limited to 14 characters.
    e->setMaxLength(14);
    return e;
}

}  // namespace

TLabelDims::TLabelDims(const LabelContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TLabelDims"));
    setWindowTitle(QStringLiteral("Dimensions (in inches)"));
    setModal(true);

    FaceGroup = new QGroupBox(QStringLiteral("Face Labels"), this);
    SpineGroup = new QGroupBox(QStringLiteral("Spine Labels"), this);
    FaceTopMargin = edit("FaceTopMargin", FaceGroup);
    FaceLeftMargin = edit("FaceLeftMargin", FaceGroup);
    FaceWidth = edit("FaceWidth", FaceGroup);
    FaceHeight = edit("FaceHeight", FaceGroup);
    FaceGap = edit("FaceGap", FaceGroup);
    FaceCount = edit("FaceCount", FaceGroup);
    SpineTopMargin = edit("SpineTopMargin", SpineGroup);
    SpineLeftMargin = edit("SpineLeftMargin", SpineGroup);
    SpineWidth = edit("SpineWidth", SpineGroup);
    SpineHeight = edit("SpineHeight", SpineGroup);
    SpineGap = edit("SpineGap", SpineGroup);
    SpineCount = edit("SpineCount", SpineGroup);

    // The six rows get the same captions in both groups, except the gap caption passed in.
    const auto fill = [](QGroupBox* group, const QString& gapCaption, std::array<QLineEdit*, 6> boxes) {
        auto* form = new QFormLayout(group);
        const QString captions[6] = {QStringLiteral("Top Margin"),   QStringLiteral("Left Margin"),
                                     QStringLiteral("Label Width"),  QStringLiteral("Label Height"),
                                     gapCaption,                     QStringLiteral("Labels Per Page")};
        for (int i = 0; i < 6; ++i) form->addRow(new QLabel(captions[i], group), boxes[static_cast<std::size_t>(i)]);
    };
    fill(FaceGroup, QStringLiteral("Horizontal Gap"), {FaceTopMargin, FaceLeftMargin, FaceWidth, FaceHeight, FaceGap, FaceCount});
    fill(SpineGroup, QStringLiteral("Vertical Gap"),
         {SpineTopMargin, SpineLeftMargin, SpineWidth, SpineHeight, SpineGap, SpineCount});

    auto* buttons = okCancelRow(this, OkButton, CancelButton);
    connect(OkButton, &QPushButton::clicked, this, &TLabelDims::OkButtonClick);

    auto* groups = new QHBoxLayout;
    groups->addWidget(FaceGroup);
    groups->addWidget(SpineGroup);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addStretch(1);  // a scaled window keeps its groups compact
    layout->addLayout(buttons);
}

// This order must match the indices of DimsTexts and of problem->edit; reordering it would fill
// the wrong boxes and focus the wrong edit on an error.
std::array<QLineEdit*, rv::labels::kDimsEditCount> TLabelDims::edits() const {
    return {FaceTopMargin, FaceLeftMargin, FaceWidth, FaceHeight, FaceGap, FaceCount,
            SpineTopMargin, SpineLeftMargin, SpineWidth, SpineHeight, SpineGap, SpineCount};
}

void TLabelDims::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TLabelDims::FormShow() {
    if (!placed_) {
        placed_ = true;
        ctx_.place(this);
        SetColors();
    }
    // The boxes are refilled from the settings at each show, so text left by a cancelled visit is
    // discarded.
    const rv::labels::DimsTexts texts = rv::labels::dimsTexts(*ctx_.settings);
    const auto boxes = edits();
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setText(toQ(texts[i]));
    FaceTopMargin->setFocus();
}

void TLabelDims::OkButtonClick() {
    rv::labels::DimsTexts texts;
    const auto boxes = edits();
    for (std::size_t i = 0; i < boxes.size(); ++i) texts[i] = fromQ(boxes[i]->text());
    const rv::labels::DimsResult r = rv::labels::readDims(texts);
    // On a problem the window stays open with the focus on the offending box, and nothing is
    // stored.
    if (r.problem) {
        prompt().error(this, QString::fromLatin1(r.problem->message));
        boxes[static_cast<std::size_t>(r.problem->edit)]->setFocus();
        return;
    }
    // Both geometries are stored before saving; a failed save only shows a message, keeps the new
    // geometry in memory, and still accepts.
    rv::labels::setUserGeometry(*ctx_.settings, rv::labels::LabelKind::Face, r.face);
    rv::labels::setUserGeometry(*ctx_.settings, rv::labels::LabelKind::Spine, r.spine);
    // With no save function set, nothing is written and no message appears.
    if (ctx_.saveProgramSettings && !ctx_.saveProgramSettings())
        prompt().error(this, toQ(rv::app::settingsNotWrittenMessage(rv::app::programConfigFile())));
    accept();
}

void TLabelDims::SetColors() {
    const rv::app::ColorSet& c = ctx_.settings->colors[rv::app::ReportWindowColors];
    paintBackground(this, c[rv::app::MainBackground]);
    for (QGroupBox* g : {FaceGroup, SpineGroup}) paintText(g, c[rv::app::MinorTitle]);
    // findChildren also finds the captions the fill lambda created inside the groups.
    for (QLabel* label : findChildren<QLabel*>()) paintText(label, c[rv::app::MinorTitle]);
    for (QLineEdit* e : edits()) paintBox(e, c[rv::app::EditText], c[rv::app::EditBackground]);
}

}  // namespace rv::gui
