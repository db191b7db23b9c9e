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

QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Each picture is decoded once however many controls of a window show it:
// the seventeen marks of the main window share three bitmaps.
class PictureCache {
public:
    QPixmap pictureFor(const ControlSpec& spec)
    {
        if (spec.picture.empty())
            return {};
        const QString name = toQString(spec.picture);
        auto it = decoded_.find(name);
        if (it == decoded_.end())
            it = decoded_.insert(name, resources::picture(spec.picture));
        return *it;
    }

private:
    QHash<QString, QPixmap> decoded_;
};

QWidget* create(const ControlSpec& spec, QWidget* parent, PictureCache& pictures)
{
    switch (spec.kind) {
    case ControlKind::CommandButton: {
        auto* button = new GraphicalButton(parent);
        button->setText(toQString(spec.caption));
        button->setPicture(pictures.pictureFor(spec));
        if (spec.backColour != kDefaultColour)
            button->setBackColour(classicColour(spec.backColour));
        button->setFlatFace(spec.options & FlatFace);
        return button;
    }
    case ControlKind::TextBox: {
        auto* box = new TextBox(parent);
        if (spec.foreColour != kDefaultColour) {
            QPalette p = box->palette();
            p.setColor(QPalette::Text, classicColour(spec.foreColour));
            box->setPalette(p);
        }
        return box;
    }
    case ControlKind::PictureBox:
    case ControlKind::MarkPicture: {
        const auto border = spec.kind == ControlKind::PictureBox ? PictureBox::Border::Sunken : PictureBox::Border::None;
        auto* picture = new PictureBox(border, parent);
        picture->setPicture(pictures.pictureFor(spec));
        return picture;
    }
    case ControlKind::Frame: {
        auto* frame = new CaptionFrame(parent);
        if (spec.backColour != kDefaultColour) {
            QPalette p = frame->palette();
            p.setColor(QPalette::Window, classicColour(spec.backColour));
            frame->setPalette(p);
        }
        return frame;
    }
    case ControlKind::Label: {
        // Every label of this program has the fixed single border.
        auto* label = new ClassicLabel(ClassicLabel::Border::FixedSingle, parent);
        label->setCaption(toQString(spec.caption));
        if (spec.foreColour != kDefaultColour)
            label->setForeColour(classicColour(spec.foreColour));
        if (spec.backColour != kDefaultColour)
            label->setBackColour(classicColour(spec.backColour));
        return label;
    }
    }
    return nullptr;
}

bool takesFocus(const ControlSpec& spec)
{
    return spec.tab != kNoTab && spec.kind != ControlKind::Frame && spec.kind != ControlKind::Label;
}

// Buttons and text boxes take the focus when clicked as well as by Tab;
// picture boxes only by Tab.
Qt::FocusPolicy focusPolicy(const ControlSpec& spec)
{
    if (!takesFocus(spec))
        return Qt::NoFocus;
    switch (spec.kind) {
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
    return byName_.value(toQString(name), nullptr);
}

QString designerName(std::string_view array, int index)
{
    return QStringLiteral("%1(%2)").arg(toQString(array)).arg(index);
}

Controls buildControls(QWidget* window, std::span<const ControlSpec> table)
{
    Controls controls;
    PictureCache pictures;
    std::vector<std::pair<int, QWidget*>> focusChain;
    for (const ControlSpec& spec : table) {
        QWidget* parent = spec.container.empty() ? window : controls.widget(spec.container);
        Q_ASSERT(parent);
        QWidget* w = create(spec, parent, pictures);
        w->setObjectName(toQString(spec.name));
        w->setFont((spec.options & BoldFont) ? boldWindowFont() : windowFont());
        w->setGeometry(twipsRect(spec.left, spec.top, spec.width, spec.height));
        if (spec.kind == ControlKind::MarkPicture && !static_cast<PictureBox*>(w)->picture().isNull())
            w->resize(static_cast<PictureBox*>(w)->picture().deviceIndependentSize().toSize());
        if (spec.kind == ControlKind::MarkPicture)
            w->setVisible(spec.options & InitiallyVisible);
        w->setFocusPolicy(focusPolicy(spec));
        // A mark lying over a text box must not swallow the click that
        // places the text cursor there.
        if (spec.kind == ControlKind::MarkPicture)
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (takesFocus(spec))
            focusChain.emplace_back(spec.tab, w);
        controls.add(spec.name, w);
    }
    std::stable_sort(focusChain.begin(), focusChain.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusChain.size(); ++i)
        QWidget::setTabOrder(focusChain[i - 1].second, focusChain[i].second);
    return controls;
}

} // namespace quorvel::platform
