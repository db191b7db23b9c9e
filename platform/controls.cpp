#include "platform/controls.h"

#include "platform/bevels.h"
#include "platform/text_lines.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <limits>

namespace quorvel::platform {

GraphicalButton::GraphicalButton(QWidget* parent) : QPushButton(parent) {}

void GraphicalButton::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void GraphicalButton::setFlatFace(bool flat)
{
    flatFace_ = flat;
    update();
}

const QStringList& GraphicalButton::captionLines()
{
    const int textWidth = width() - 8;
    if (textWidth != linesWidth_ || text() != linesText_) {
        lines_ = breakLines(text(), fontMetrics(), textWidth);
        linesText_ = text();
        linesWidth_ = textWidth;
    }
    return lines_;
}

void GraphicalButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool sunken = isDown() || isChecked();

    if (flatFace_) {
        painter.fillRect(rect(), palette().button());
        drawFrameRect(painter, rect(), palette().color(QPalette::WindowText));
    } else {
        drawButtonBevel(painter, rect(), palette(), sunken);
    }

    // Picture above caption, the pair centred as one block; a pressed face
    // moves its content one pixel down and right.
    const QFontMetrics metrics(font());
    const QStringList& lines = captionLines();
    const QSize pictureSize = picture_.isNull() ? QSize() : picture_.deviceIndependentSize().toSize();
    const int blockHeight = pictureSize.height() + int(lines.size()) * metrics.height();
    const QPoint shift = sunken ? QPoint(1, 1) : QPoint(0, 0);
    int y = (height() - blockHeight) / 2 + shift.y();
    if (!picture_.isNull()) {
        painter.drawPixmap(QPoint((width() - pictureSize.width()) / 2 + shift.x(), y), picture_);
        y += pictureSize.height();
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const QString& line : lines) {
        painter.drawText(QRect(shift.x(), y, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.height();
    }

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void GraphicalButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

PictureBox::PictureBox(Border border, QWidget* parent) : QWidget(parent), border_(border)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect inner = rect();
    if (border_ == Border::Sunken) {
        drawSunkenPanel(painter, rect(), palette());
        inner = rect().adjusted(2, 2, -2, -2);
    }
    painter.fillRect(inner, palette().button());
    painter.setClipRect(inner);
    painter.drawPixmap(inner.topLeft(), picture_);
}

CaptionFrame::CaptionFrame(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
}

void CaptionFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int top = fontMetrics().height() / 2;
    // Etched: a shadow ring, and a highlight ring one pixel further in and
    // down, over it.
    const QRect outer(0, top, width() - 1, height() - top - 1);
    drawFrameRect(painter, outer, palette().color(QPalette::Dark));
    drawFrameRect(painter, outer.translated(1, 1), palette().color(QPalette::Light));
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    // The classic edit box takes any length; Qt's default would stop at 32767.
    setMaxLength(std::numeric_limits<int>::max());
}

QString TextBox::readableText() const
{
    const QString shown = text();
    return readableLetters_.size() == shown.size() ? readableLetters_ : shown;
}

} // namespace quorvel::platform
