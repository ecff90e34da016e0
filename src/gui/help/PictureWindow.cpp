/*
 * Helpers for the fixed-size picture windows: they name and size a dialog, draw a small
 * transparent picture through a caller's paint function, and place that picture and a bold heading
 * at absolute positions on a panel.
 */
#include "gui/help/PictureWindow.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>

namespace rv::gui::picturewindow {

QFont arial(int pixels, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void setUp(QDialog* window, const QString& name, const QString& title, QSize size) {
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->setFixedSize(size);
    window->setFont(arial(17));
}

QPixmap drawPicture(QSize size, const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(size);
    // A fresh QPixmap's pixels are undefined, so it is cleared to transparent and the panel shows
    // around the drawn shape.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return pixmap;
}

QLabel* addPicture(QWidget* panel, const QString& name, const QPixmap& picture, QPoint topLeft) {
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    label->setPixmap(picture);
    // The label takes the pixmap's exact size at the given corner; it is placed by absolute
    // position, not by a layout.
    label->setGeometry(QRect(topLeft, picture.size()));
    return label;
}

QLabel* addHeading(QWidget* panel, const QString& name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setFont(arial(19, true));
    label->setGeometry(geometry);
    return label;
}

}  // namespace rv::gui::picturewindow
