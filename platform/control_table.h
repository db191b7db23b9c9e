#pragma once

#include "platform/strings.h"
#include "resources/pictures.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::platform {

enum class ControlKind { CommandButton, TextBox, PictureBox, MarkPicture, Frame, Label };

// Colour fields left at this value take the window system's default.
inline constexpr std::uint32_t kDefaultColour = 0xFFFFFFFF;
inline constexpr int kNoTab = -1;

enum ControlOption : unsigned {
    NoOptions = 0,
    BoldFont = 1u << 0,
    FlatFace = 1u << 1,
    // Mark pictures in a window that shows them from the start.
    InitiallyVisible = 1u << 2,
};

// One control of a window as its designer laid it out: positions in twips
// relative to the container (empty: the window's client area).
struct ControlRow {
    std::string_view name;
    ControlKind kind;
    std::string_view container;
    int left;
    int top;
    int width;
    int height;
    std::string_view caption;
    // A picture of resources/pictures by file name, "us_flag_32.xpm",
    // checked while compiling; empty for none.
    resources::PictureName picture;
    int tab;
    std::uint32_t foreColour = kDefaultColour;
    std::uint32_t backColour = kDefaultColour;
    unsigned options = NoOptions;
};

// A window's code asked for a control its layout table does not hold, or
// holds as another kind. Thrown while the window is built, in every build
// type, so a typo or a changed row cannot leave a window half wired.
class MissingControl : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The controls of one window by designer name. Array members are named as
// the designer writes them: "Picture4(3)". A window resolves the controls
// it works with once, when it is built, into typed members; no lookup here
// ever returns null.
class Controls {
public:
    // Throws MissingControl for a name the table lacks.
    QWidget* widget(std::string_view name) const;
    // Throws MissingControl for a name the table lacks or a control that is
    // not a T.
    template <class T> T* get(std::string_view name) const
    {
        QWidget* w = widget(name);
        if (T* typed = qobject_cast<T*>(w))
            return typed;
        throw MissingControl(std::string(name) + " is a " + w->metaObject()->className() + ", not a "
                             + T::staticMetaObject.className());
    }
    void add(std::string_view name, QWidget* w) { byName_.insert(toQString(name), w); }

private:
    QHash<QString, QWidget*> byName_;
};

// Creates the controls in table order, so later rows stack above earlier
// siblings, and chains the keyboard focus by tab position. Frames, labels
// and rows without a tab position take no focus.
Controls buildControls(QWidget* window, std::span<const ControlRow> table);

QString designerName(std::string_view array, int index);

} // namespace quorvel::platform
