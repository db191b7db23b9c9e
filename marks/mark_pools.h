#pragma once

#include "marks/mark_placement.h"

#include <QWidget>

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel {

namespace platform {
class Controls;
struct ControlRow;
}

// The fixed, ordered set of picture controls of one kind in one window,
// indexed by slot.
using MarkPool = std::vector<QWidget*>;

// One pool as a layout table lays it out: the designer's control array
// ("Picture3") and how many members it has.
struct MarkPoolRows {
    std::string_view array;
    int size = 0;
};

// The pools of a layout table, hooks, slashes and dots, from its mark
// picture rows: the picture a row shows says its kind, its name
// "Picture3(2)" its array and slot. Throws platform::MissingControl when a
// pool is not one array numbered from 0 without gaps.
std::array<MarkPoolRows, 3> markPoolRows(std::span<const platform::ControlRow> table);

// The three pools of mark pictures of one window: fixed sets of controls
// that are moved, shown and hidden, never created or destroyed on their own.
class MarkPools {
public:
    // The pools of the table's rows, each member resolved in the controls
    // built from that table.
    MarkPools(const platform::Controls& controls, std::span<const platform::ControlRow> table);

    QWidget* member(MarkKind kind, int slot) const;
    // Throws platform::MissingControl when a placement names a member the
    // pools lack: checked when a window is built, not when a click places
    // the mark.
    void requireMembersFor(std::span<const MarkPlacement> placements) const;
    int size(MarkKind kind) const { return int(pool(kind).size()); }

    // Every member invisible, hooks first, then slashes, then dots;
    // positions are left as they are.
    void hideAll();
    // Left, then top, then visible.
    void place(const MarkPlacement& placement);

private:
    const MarkPool& pool(MarkKind kind) const { return pools_[static_cast<std::size_t>(kind)]; }

    std::array<MarkPool, 3> pools_;
};

} // namespace quorvel
