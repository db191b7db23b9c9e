#pragma once

#include <QStringList>
#include <QWidget>

namespace quorvel::platform {

// A label as the classic system draws one: opaque, its caption left-aligned
// from the top-left corner inside the border, a new line at every CR LF and,
// where a line is wider than the label, at a space. The fixed single border
// is the two-pixel sunken edge, and the text starts right inside it with no
// further margin, so the caption's letters stand where the classic label put
// them and marks laid over them by position meet their letters.
class ClassicLabel : public QWidget {
    Q_OBJECT
public:
    enum class Border { None, FixedSingle };

    explicit ClassicLabel(Border border, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    Border border() const { return border_; }

    // The inner area the caption is drawn in and broken to.
    QRect textRect() const;
    // The caption's lines as drawn, one per line height from the top.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Border border_;
    QString caption_;
};

} // namespace quorvel::platform
