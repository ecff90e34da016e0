/*
 * Shows the Tip of the Day dialog and keeps the "Show Tips at Startup" choice in the settings it
 * is given. On its first show it places itself, loads the checkbox from the settings and shows a
 * random tip; "&Next Tip" steps from the tip number held in tip_. Every way of closing runs
 * FormClose, which writes the checkbox back to the settings once. DoTipOfDay runs the dialog
 * modally over the main window.
 */
#include "gui/help/TTipOfDay.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include "core/help/Tips.h"
#include "gui/common/MainHost.h"
#include "gui/common/Text.h"
#include "gui/help/PictureWindow.h"

namespace rv::gui {

namespace {

// The window's small picture: a lit bulb.
QPixmap bulbPicture() {
    return picturewindow::drawPicture(QSize(40, 48), [](QPainter& p) {
        p.setPen(QPen(QColor(128, 96, 0), 1.5));
        p.setBrush(QColor(255, 232, 64));
        QPainterPath glass;
        glass.addEllipse(QRectF(6, 2, 28, 28));
        p.drawPath(glass);
        p.setBrush(QColor(160, 160, 160));
        p.setPen(QPen(QColor(64, 64, 64), 1));
        p.drawRect(QRectF(13, 30, 14, 10));
        p.drawLine(QPointF(13, 33.5), QPointF(27, 33.5));
        p.drawLine(QPointF(13, 37), QPointF(27, 37));
        p.setBrush(QColor(64, 64, 64));
        p.drawRect(QRectF(16, 40, 8, 4));
        p.setPen(QPen(QColor(255, 255, 255), 2));
        p.drawArc(QRectF(11, 7, 14, 14), 100 * 16, 70 * 16);
    });
}

}  // namespace

TTipOfDay::TTipOfDay(rv::app::Settings& settings, std::function<void(QWidget*)> placement, QWidget* parent)
    : QDialog(parent), settings_(settings), placement_(std::move(placement)) {
    picturewindow::setUp(this, QStringLiteral("TTipOfDay"), QStringLiteral("Tip of the Day"), QSize(475, 241));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 459, 176);
    // Without auto-fill the white palette would not be painted behind the panel's children.
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);

    Image1 = picturewindow::addPicture(Panel1, QStringLiteral("Image1"), bulbPicture(), QPoint(14, 14));
    Label1 = picturewindow::addHeading(Panel1, QStringLiteral("Label1"), QStringLiteral("Did you know?"), QRect(70, 20, 370, 26));

    TipComment = new QLabel(Panel1);
    TipComment->setObjectName(QStringLiteral("TipComment"));
    TipComment->setFont(picturewindow::arial(15));
    TipComment->setWordWrap(true);
    TipComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TipComment->setGeometry(70, 60, 372, 104);

    ShowTips = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    ShowTips->setObjectName(QStringLiteral("ShowTips"));
    ShowTips->setGeometry(10, 200, 220, 24);

    NextTipButton = new QPushButton(QStringLiteral("&Next Tip"), this);
    NextTipButton->setObjectName(QStringLiteral("NextTipButton"));
    NextTipButton->setGeometry(258, 196, 100, 32);
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setGeometry(367, 196, 100, 32);
    CloseButton->setDefault(true);

    connect(NextTipButton, &QPushButton::clicked, this, &TTipOfDay::NextTipButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TTipOfDay::CloseButtonClick);
    // Focus moves from Close to Next Tip to the checkbox, the reverse of their placement on
    // screen.
    setTabOrder(CloseButton, NextTipButton);
    setTabOrder(NextTipButton, ShowTips);
}

void TTipOfDay::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // Guarded by placed_, so the settings and a new tip are loaded only on the first show.
    FormShow();
}

void TTipOfDay::FormShow() {
    if (placement_) placement_(this);
    ShowTips->setChecked(settings_.showTips);
    showTip(rv::help::randomTip());
    // Focus on the default Close button lets Enter dismiss the dialog.
    CloseButton->setFocus();
}

void TTipOfDay::showTip(int number) {
    // tip_ keeps the number actually shown, which NextTipButtonClick steps on from.
    tip_ = rv::help::nextTip(number - 1);  // brought into 1..24
    TipComment->setText(toQ(rv::help::tipText(tip_)));
}

void TTipOfDay::NextTipButtonClick() { showTip(rv::help::nextTip(tip_)); }

void TTipOfDay::FormClose() {
    // closeEvent and done can both run for one closing; the flag keeps it to a single store.
    if (stored_) return;
    stored_ = true;
    // The configuration file keeps it when the program writes its settings.
    settings_.showTips = ShowTips->isChecked();
}

void TTipOfDay::closeEvent(QCloseEvent* event) {
    // A title-bar close arrives here; for the buttons and Escape the store happens in done.
    FormClose();
    QDialog::closeEvent(event);
}

void TTipOfDay::done(int result) {
    // Escape and the title bar's close both end here as well as the Close button.
    FormClose();
    QDialog::done(result);
}

void DoTipOfDay(MainHost& main) {
    // The dialog keeps a reference to main's settings, which outlive it because it only lives
    // during the modal exec.
    TTipOfDay window(main.settings(), [&main](QWidget* w) { main.PlaceDialog(w); }, main.widget());
    window.exec();
}

}  // namespace rv::gui
