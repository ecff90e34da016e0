/*
 * Builds the About box on absolute coordinates inside a fixed 298x210 window: a sunken panel
 * holding the drawn cassette, the product name and the version, with a default "&Ok" below that
 * accepts. Placement is handed in as a function and runs once, on the first show. The free
 * functions show the box modally and register the Tips and About commands with the main window.
 */
#include "gui/help/TAboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "gui/common/MainHost.h"
#include "gui/help/PictureWindow.h"
#include "gui/help/TTipOfDay.h"

namespace rv::gui {

namespace {

// The program's picture: a video cassette.
QPixmap cassettePicture() {
    // Every coordinate falls inside the 56x40 picture, and the body is inset so its 1.5-pixel
    // outline is not clipped.
    return picturewindow::drawPicture(QSize(56, 40), [](QPainter& p) {
        p.setPen(QPen(QColor(16, 16, 16), 1.5));
        p.setBrush(QColor(48, 48, 56));
        p.drawRoundedRect(QRectF(1, 4, 54, 34), 3, 3);
        p.setBrush(QColor(232, 224, 200));
        p.drawRect(QRectF(8, 8, 40, 12));
        p.setPen(QPen(QColor(160, 32, 32), 1.5));
        p.drawLine(QPointF(11, 12), QPointF(45, 12));
        p.drawLine(QPointF(11, 16), QPointF(36, 16));
        p.setPen(QPen(QColor(16, 16, 16), 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QRectF(12, 23, 10, 10));
        p.drawEllipse(QRectF(34, 23, 10, 10));
        p.setBrush(QColor(90, 60, 30));
        p.drawRect(QRectF(22, 26, 12, 5));
    });
}

}  // namespace

TAboutBox::TAboutBox(std::function<void(QWidget*)> placement, QWidget* parent)
    : QDialog(parent), placement_(std::move(placement)) {
    picturewindow::setUp(this, QStringLiteral("TAboutBox"), QStringLiteral("About"), QSize(298, 210));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(8, 8, 282, 146);

    ProgramIcon = picturewindow::addPicture(Panel1, QStringLiteral("ProgramIcon"), cassettePicture(), QPoint(14, 16));
    // The heading starts at x 82, clear of the icon, which ends at x 70 (14 + 56).
    ProductName = picturewindow::addHeading(Panel1, QStringLiteral("ProductName"), QStringLiteral("Reelvane Videos 97"),
                                            QRect(82, 18, 192, 26));

    Version = new QLabel(QStringLiteral("Version 3.2"), Panel1);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setFont(picturewindow::arial(17, true));
    Version->setGeometry(82, 52, 192, 24);

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(109, 166, 80, 32);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show positions the dialog, so a box hidden and shown again keeps its place.
    if (placed_) return;
    placed_ = true;
    if (placement_) placement_(this);
    // Focus is set after placement so Enter or Space reaches the default button.
    Button1->setFocus();
}

void DoAbout(MainHost& main) {
    // The box lives on the stack for the modal exec, so the captured main reference outlives it.
    TAboutBox box([&main](QWidget* w) { main.PlaceDialog(w); }, main.widget());
    box.exec();
}

void installTipsAndAbout(MainHost& main) {
    main.provideCommand(QStringLiteral("MenuTips"), [&main] { DoTipOfDay(main); });
    main.provideCommand(QStringLiteral("MenuAbout"), [&main] { DoAbout(main); });
}

}  // namespace rv::gui
