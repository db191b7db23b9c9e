#pragma once

namespace quorvel {

// The three diacritic pictures laid over the ASCII Polish text.
enum class MarkKind { Hook, Slash, Dot };

// One mark to show in the main window: which pool member, and where its
// top-left corner goes, in twips of the window's client area.
struct MarkPlacement {
    MarkKind kind;
    int slot;
    int left;
    int top;

    friend bool operator==(const MarkPlacement&, const MarkPlacement&) = default;
};

} // namespace quorvel
