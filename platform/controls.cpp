#include "platform/controls.h"

#include "platform/accessibility.h"
#include "platform/bevels.h"
#include "platform/classic_style.h"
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

    // The focus, on a picture whatever its colours: a dotted ring inside
    // the border, or, on a picture too small to hold one (a mark of 5 by 3
    // pixels), the whole picture, each pixel black or white as stands out
    // from the pixel it covers.
    if (hasFocus()) {
        painter.setClipping(false);
        const QImage shown = picture_.toImage();
        const qreal ratio = picture_.devicePixelRatio();
        const QColor face = palette().button().color();
        const auto cover = [&](int x, int y) {
            const QPoint source((QPointF(x - inner.left(), y - inner.top()) * ratio).toPoint());
            const QColor under = shown.valid(source) && qAlpha(shown.pixel(source)) >= 128 ? shown.pixelColor(source) : face;
            painter.fillRect(QRect(x, y, 1, 1), blackOrWhiteOn(under));
        };
        constexpr int kSmallestRing = 9;
        const bool small = inner.width() < kSmallestRing || inner.height() < kSmallestRing;
        const QRect ring = small ? inner : inner.adjusted(1, 1, -1, -1);
        for (int y = ring.top(); y <= ring.bottom(); ++y)
            for (int x = ring.left(); x <= ring.right(); ++x) {
                const bool onEdge = x == ring.left() || x == ring.right() || y == ring.top() || y == ring.bottom();
                if (small || (onEdge && (x + y) % 2 == 0))
                    cover(x, y);
            }
    }
}

void PictureBox::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void PictureBox::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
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

void TextBox::focusInEvent(QFocusEvent* event)
{
    takeFocusQuietly([&] { QLineEdit::focusInEvent(event); });
}

QString TextBox::readableText() const
{
    const QString shown = text();
    return readableLetters_.size() == shown.size() ? readableLetters_ : shown;
}

} // namespace quorvel::platform

// moc's code for controls.h is compiled with this file rather than in a unit
// of its own, which would parse Qt's headers once more.
#include "moc_controls.cpp"
