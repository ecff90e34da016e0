/*
 * Shows eight check boxes for the label items and the label font, filled from the settings when
 * built and again at each show. The font is changed in the settings as soon as the font dialog
 * answers, always at 10 points. done() copies the eight check boxes back into the settings
 * whatever the result, so closing the window keeps the choices just as Ok does.
 */
#include "gui/labels/TLabelOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/Settings.h"
#include "core/db/FieldCatalog.h"
#include "gui/common/Colors.h"
#include "gui/common/Placement.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"

namespace rv::gui {

namespace {

// The label font keeps 10 points whatever the dialog answers.
constexpr int kLabelFontSize = 10;

}  // namespace

TLabelOptions::TLabelOptions(const LabelContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TLabelOptions"));
    setWindowTitle(QStringLiteral("Label Options"));
    setModal(true);

    ItemsGroup = new QGroupBox(QStringLiteral("Items To Include"), this);
    // Boxes start without text; fill() gives them the fields' display names.
    const auto box = [this](const char* name) {
        auto* b = new QCheckBox(ItemsGroup);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    MediaNum = box("MediaNum");
    Title = box("Title");
    Rating = box("Rating");
    StartCounter = box("StartCounter");
    StopCounter = box("StopCounter");
    YearReleased = box("YearReleased");
    PlayTime = box("PlayTime");
    Category = box("Category");
    auto* items = new QVBoxLayout(ItemsGroup);
    // This is the display order; fill() names each box explicitly, so its own order does not
    // matter.
    for (QCheckBox* b : {MediaNum, Title, Rating, StartCounter, StopCounter, YearReleased, PlayTime, Category})
        items->addWidget(b);

    FontGroup = new QGroupBox(QStringLiteral("Font To Use"), this);
    FontToUse = new QLineEdit(FontGroup);
    FontToUse->setObjectName(QStringLiteral("FontToUse"));
    // Read-only: the font only changes through New.
    FontToUse->setReadOnly(true);
    NewButton = new QPushButton(QStringLiteral("&New"), FontGroup);
    NewButton->setObjectName(QStringLiteral("NewButton"));
    connect(NewButton, &QPushButton::clicked, this, &TLabelOptions::NewButtonClick);
    auto* font = new QHBoxLayout(FontGroup);
    font->addWidget(FontToUse, 1);
    font->addWidget(NewButton);

    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    // Ok just accepts; there is no Cancel, because done() stores the boxes on every close.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ItemsGroup);
    layout->addWidget(FontGroup);
    layout->addStretch(1);  // a scaled window keeps its groups compact
    layout->addWidget(OkButton, 0, Qt::AlignHCenter);
    // Filling here gives the boxes their captions and states before the first show.
    fill();
}

void TLabelOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TLabelOptions::FormShow() {
    // Refilled at each show, so flags or font changed elsewhere since the last visit appear.
    fill();
    if (!placed_) {
        placed_ = true;
        ctx_.place(this);
        SetColors();
    }
}

void TLabelOptions::fill() {
    const rv::app::Settings& s = *ctx_.settings;
    const struct {
        QCheckBox* box;
        int field;  // catalogue number of the item's field
        bool on;
    } items[] = {{Title, 1, s.labelShowsTitle},           {Rating, 13, s.labelShowsRating},
                 {StartCounter, 21, s.labelShowsStartCounter}, {StopCounter, 22, s.labelShowsStopCounter},
                 {YearReleased, 11, s.labelShowsYear},     {PlayTime, 12, s.labelShowsPlayTime},
                 {MediaNum, 19, s.labelShowsMediaNumber},  {Category, 14, s.labelShowsCategory}};
    // Each entry pairs a box with its displayNames index and its flag; e.g. Rating is captioned
    // displayNames[13] and checked from labelShowsRating.
    for (const auto& item : items) {
        item.box->setText(toQ(s.displayNames[item.field]));
        item.box->setChecked(item.on);
    }
    showFont();
}

void TLabelOptions::showFont() {
    const rv::app::FontSpec& f = ctx_.settings->reportLabelFont;
    // For example, size 10 with name "Serif" shows "10pt Serif".
    FontToUse->setText(QString::number(f.size) + QStringLiteral("pt ") + toQ(f.name));
}

void TLabelOptions::NewButtonClick() {
    rv::app::FontSpec& label = ctx_.settings->reportLabelFont;
    rv::app::FontSpec initial = label;
    // The font dialog opens at 10 points whatever size was stored.
    initial.size = kLabelFontSize;
    if (auto chosen = prompt().chooseFont(this, toQFont(initial))) {
        // The chosen font keeps the label's existing colour and is forced back to 10 points; the
        // settings change now, and closing the window does not undo it.
        label = toFontSpec(*chosen, label.color);
        label.size = kLabelFontSize;
        showFont();
    }
}

// The window may close by Ok or by closing it; all eight flags are written either way.
void TLabelOptions::done(int result) {
    rv::app::Settings& s = *ctx_.settings;
    s.labelShowsMediaNumber = MediaNum->isChecked();
    s.labelShowsTitle = Title->isChecked();
    s.labelShowsRating = Rating->isChecked();
    s.labelShowsStartCounter = StartCounter->isChecked();
    s.labelShowsStopCounter = StopCounter->isChecked();
    s.labelShowsYear = YearReleased->isChecked();
    s.labelShowsPlayTime = PlayTime->isChecked();
    s.labelShowsCategory = Category->isChecked();
    QDialog::done(result);
}

void TLabelOptions::SetColors() {
    const rv::app::ColorSet& c = ctx_.settings->colors[rv::app::ReportWindowColors];
    paintBackground(this, c[rv::app::MainBackground]);
    for (QGroupBox* g : {ItemsGroup, FontGroup}) paintText(g, c[rv::app::MinorTitle]);
    // findChildren finds all eight boxes, which are children of ItemsGroup.
    for (QCheckBox* b : findChildren<QCheckBox*>()) paintTextAndBackground(b, c[rv::app::CheckText], c[rv::app::CheckBackground]);
    paintBox(FontToUse, c[rv::app::EditText], c[rv::app::EditBackground]);
}

}  // namespace rv::gui
