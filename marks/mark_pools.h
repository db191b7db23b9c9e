#pragma once

#include "marks/mark_placement.h"

#include <QWidget>

#include <array>
#include <vector>

namespace quorvel {

namespace platform {
class Controls;
}

// The fixed, ordered set of picture controls of one kind in one window,
// indexed by slot.
using MarkPool = std::vector<QWidget*>;

// The three pools of mark pictures of one window: fixed sets of controls
// that are moved, shown and hidden, never created or destroyed on their own.
class MarkPools {
public:
    struct PoolNames {
        const char* hook;
        int hooks;
        const char* slash;
        int slashes;
        const char* dot;
        int dots;
    };

    MarkPools(const platform::Controls& controls, const PoolNames& names);

    QWidget* member(MarkKind kind, int slot) const;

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
