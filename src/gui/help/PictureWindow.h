#pragma once
// What the About box and the Tip of the Day window share in their make-up: a fixed-size
// window in Arial whose panel shows a small drawn picture at its top left and a bold heading
// beside it.

#include <QFont>
#include <QPixmap>

#include <functional>

class QDialog;
class QLabel;
class QPainter;
class QWidget;

namespace rv::gui::picturewindow {

// Arial at a size in pixels.
QFont arial(int pixels, bool bold = false);

// Names the window and gives it its title, its fixed size and Arial 17 pixels for its texts.
void setUp(QDialog* window, const QString& name, const QString& title, QSize size);

// A transparent picture of `size`, painted antialiased by `paint`.
QPixmap drawPicture(QSize size, const std::function<void(QPainter&)>& paint);

// The label `name` on `panel` showing `picture` with its top left corner at `topLeft`.
QLabel* addPicture(QWidget* panel, const QString& name, const QPixmap& picture, QPoint topLeft);

// The heading `name` on `panel`: `text` in bold Arial 19 pixels.
QLabel* addHeading(QWidget* panel, const QString& name, const QString& text, QRect geometry);

}  // namespace rv::gui::picturewindow
