#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace quorvel::platform {

// A command button in the classic "graphical" style: its own back colour,
// the picture centred above the caption, the caption word-wrapped and
// centred below it. Enter presses a focused button as Space does, as on the
// classic system.
class GraphicalButton : public QPushButton {
    Q_OBJECT
public:
    explicit GraphicalButton(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    // A flat face: a one-pixel frame instead of the raised bevel.
    void setFlatFace(bool flat);
    bool flatFace() const { return flatFace_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const QStringList& captionLines();

    QPixmap picture_;
    bool flatFace_ = false;
    // The caption as broken for the current text, font and width.
    QStringList lines_;
    QString linesText_;
    int linesWidth_ = -1;
};

// A picture box: the bitmap drawn unscaled from the top-left of the inner
// area and clipped by it, either inside a two-pixel sunken border or
// borderless and sized to the bitmap. It paints every pixel it covers.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Border { None, Sunken };

    explicit PictureBox(Border border, QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    Border border() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A plain widget is not repainted when its focus changes.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Border border_;
    QPixmap picture_;
};

// A frame with an empty caption: an etched rectangle around its children,
// its top edge at half the font's height as if a caption stood there.
class CaptionFrame : public QFrame {
    Q_OBJECT
public:
    explicit CaptionFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A single-line text box with no length limit.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    // The box's text as a screen reader should read it, letter for letter
    // (the plain letters with the marks drawn over them made real); empty,
    // or of another length than the text, to read the text as it is.
    void setReadableLetters(const QString& letters) { readableLetters_ = letters; }
    QString readableText() const;

protected:
    // Tab selects the box's text as it enters, and Qt tells of that
    // selection before it tells of the focus: Orca 43 reads the selected
    // sentence for it, and again as it presents the focus with the text
    // selected. Only the focus tells of it.
    void focusInEvent(QFocusEvent* event) override;

private:
    QString readableLetters_;
};

} // namespace quorvel::platform
