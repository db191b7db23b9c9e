#include "platform/control_table.h"

#include "platform/classic_label.h"
#include "platform/colours.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "resources/pictures.h"

#include <algorithm>
#include <vector>

namespace quorvel::platform {

namespace {

// Each picture is decoded once however many controls of a window show it:
// the seventeen marks of the main window share three bitmaps.
class PictureCache {
public:
    QPixmap pictureFor(const ControlRow& row)
    {
        if (row.picture.isNone())
            return {};
        auto it = decoded_.find(row.picture.index());
        if (it == decoded_.end())
            it = decoded_.insert(row.picture.index(), resources::picture(row.picture));
        return *it;
    }

private:
    QHash<int, QPixmap> decoded_;
};

// A row's colour, unless it is left at the default, as the palette role the
// control paints that part of itself with.
void setColour(QWidget* w, QPalette::ColorRole role, std::uint32_t value)
{
    if (value == kDefaultColour)
        return;
    QPalette p = w->palette();
    p.setColor(role, classicColour(value));
    w->setPalette(p);
}

QWidget* create(const ControlRow& row, QWidget* parent, PictureCache& pictures)
{
    switch (row.kind) {
    case ControlKind::CommandButton: {
        auto* button = new GraphicalButton(parent);
        button->setText(toQString(row.caption));
        button->setPicture(pictures.pictureFor(row));
        setColour(button, QPalette::Button, row.backColour);
        button->setFlatFace(row.options & FlatFace);
        return button;
    }
    case ControlKind::TextBox: {
        auto* box = new TextBox(parent);
        setColour(box, QPalette::Text, row.foreColour);
        return box;
    }
    case ControlKind::PictureBox:
    case ControlKind::MarkPicture: {
        const auto border = row.kind == ControlKind::PictureBox ? PictureBox::Border::Sunken : PictureBox::Border::None;
        auto* picture = new PictureBox(border, parent);
        picture->setPicture(pictures.pictureFor(row));
        return picture;
    }
    case ControlKind::Frame: {
        auto* frame = new CaptionFrame(parent);
        setColour(frame, QPalette::Window, row.backColour);
        return frame;
    }
    case ControlKind::Label: {
        // Every label of this program has the fixed single border.
        auto* label = new ClassicLabel(ClassicLabel::Border::FixedSingle, parent);
        label->setCaption(toQString(row.caption));
        setColour(label, QPalette::WindowText, row.foreColour);
        setColour(label, QPalette::Window, row.backColour);
        return label;
    }
    }
    return nullptr;
}

bool takesFocus(const ControlRow& row)
{
    return row.tab != kNoTab && row.kind != ControlKind::Frame && row.kind != ControlKind::Label;
}

// Buttons and text boxes take the focus when clicked as well as by Tab;
// picture boxes only by Tab.
Qt::FocusPolicy focusPolicy(const ControlRow& row)
{
    if (!takesFocus(row))
        return Qt::NoFocus;
    switch (row.kind) {
    case ControlKind::CommandButton:
    case ControlKind::TextBox:
        return Qt::StrongFocus;
    default:
        return Qt::TabFocus;
    }
}

} // namespace

QWidget* Controls::widget(std::string_view name) const
{
    QWidget* w = byName_.value(toQString(name), nullptr);
    if (!w)
        throw MissingControl("the window has no control " + std::string(name));
    return w;
}

QString designerName(std::string_view array, int index)
{
    return QStringLiteral("%1(%2)").arg(toQString(array)).arg(index);
}

Controls buildControls(QWidget* window, std::span<const ControlRow> table)
{
    Controls controls;
    PictureCache pictures;
    std::vector<std::pair<int, QWidget*>> focusChain;
    const QFont regular = windowFont();
    const QFont bold = boldWindowFont();
    for (const ControlRow& row : table) {
        // A container must come before what it holds.
        QWidget* parent = row.container.empty() ? window : controls.widget(row.container);
        QWidget* w = create(row, parent, pictures);
        w->setObjectName(toQString(row.name));
        w->setFont((row.options & BoldFont) ? bold : regular);
        w->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
        if (row.kind == ControlKind::MarkPicture && !static_cast<PictureBox*>(w)->picture().isNull())
            w->resize(static_cast<PictureBox*>(w)->picture().deviceIndependentSize().toSize());
        if (row.kind == ControlKind::MarkPicture)
            w->setVisible(row.options & InitiallyVisible);
        w->setFocusPolicy(focusPolicy(row));
        // A mark lying over a text box must not swallow the click that
        // places the text cursor there.
        if (row.kind == ControlKind::MarkPicture)
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (takesFocus(row))
            focusChain.emplace_back(row.tab, w);
        controls.add(row.name, w);
    }
    std::stable_sort(focusChain.begin(), focusChain.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusChain.size(); ++i)
        QWidget::setTabOrder(focusChain[i - 1].second, focusChain[i].second);
    return controls;
}

} // namespace quorvel::platform
