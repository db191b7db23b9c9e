#pragma once

#include "platform/strings.h"
#include "resources/pictures.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <span>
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

// The controls of one window by designer name. Array members are named as
// the designer writes them: "Picture4(3)".
class Controls {
public:
    QWidget* widget(std::string_view name) const;
    template <class T> T* get(std::string_view name) const { return qobject_cast<T*>(widget(name)); }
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
