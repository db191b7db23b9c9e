/*
 * Turns the mark picture rows of a layout table into three pools, indexed by the value of
 * MarkKind, and moves, shows and hides the widgets in them. markPoolRows checks the rows and gives
 * each pool's array name and size; the constructor rebuilds each member's name from those two and
 * looks up its widget, so a slot is both the control array index and the position in the vector.
 * Later lookups go through member, which gives null for a slot out of range: requireMembersFor
 * throws on that, place passes over it.
 */
#include "marks/mark_pools.h"

#include "platform/control_table.h"
#include "platform/twips.h"

#include <charconv>
#include <optional>
#include <string>

namespace quorvel {

namespace {

// The mark pictures of both windows: blue over Text2, maroon over the
// instructions' Label2.
std::optional<MarkKind> kindShownBy(resources::PictureName picture)
{
    struct MarkPicture {
        resources::PictureName picture;
        MarkKind kind;
    };
    constexpr MarkPicture kMarkPictures[] = {
        {"hook_blue.xpm", MarkKind::Hook},   {"hook_maroon.xpm", MarkKind::Hook},
        {"slash_blue.xpm", MarkKind::Slash}, {"slash_maroon.xpm", MarkKind::Slash},
        {"dot_blue.xpm", MarkKind::Dot},     {"dot_maroon.xpm", MarkKind::Dot},
    };
    for (const MarkPicture& m : kMarkPictures)
        if (m.picture == picture)
            return m.kind;
    return std::nullopt;
}

struct ArrayMember {
    std::string_view array;
    int index;
};

// "Picture3(2)" as array "Picture3" and index 2.
std::optional<ArrayMember> arrayMember(std::string_view name)
{
    const auto open = name.find('(');
    // At least one character must stand between the brackets: in "Picture3(2)" open is 8 and the
    // size 11, just enough, while "Picture3()" has 10 and is refused.
    if (open == std::string_view::npos || name.size() < open + 3 || name.back() != ')')
        return std::nullopt;
    int index = 0;
    const char* first = name.data() + open + 1;
    const char* last = name.data() + name.size() - 1;
    const auto [end, error] = std::from_chars(first, last, index);
    // from_chars stops at the first character that is no digit, so "(2x)" would pass as 2 without
    // the test of end.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return ArrayMember{name.substr(0, open), index};
}

[[noreturn]] void badPool(std::string_view row, const char* why)
{
    throw platform::MissingControl("mark picture " + std::string(row) + ": " + why);
}

} // namespace

// The array names returned are views into the rows' names and must not outlive them. A kind
// without rows gets an empty name and size 0.
std::array<MarkPoolRows, 3> markPoolRows(std::span<const platform::ControlRow> table)
{
    std::array<MarkPoolRows, 3> pools{};
    std::array<std::vector<bool>, 3> seen;
    for (const platform::ControlRow& row : table) {
        if (row.kind != platform::ControlKind::MarkPicture)
            continue;
        const std::optional<MarkKind> kind = kindShownBy(row.picture);
        if (!kind)
            badPool(row.name, "shows no mark");
        const std::optional<ArrayMember> member = arrayMember(row.name);
        // from_chars accepts a minus sign, and a negative index cast to size_t below would become
        // a huge slot.
        if (!member || member->index < 0)
            badPool(row.name, "is not a member of a control array");
        const auto k = static_cast<std::size_t>(*kind);
        if (pools[k].array.empty())
            pools[k].array = member->array;
        else if (pools[k].array != member->array)
            badPool(row.name, "shows the mark of another array");
        auto& taken = seen[k];
        const auto slot = static_cast<std::size_t>(member->index);
        // Rows may come in any order: slot 2 first grows the list to three, with 0 and 1 still
        // false until their own rows arrive.
        if (taken.size() <= slot)
            taken.resize(slot + 1, false);
        if (taken[slot])
            badPool(row.name, "appears twice");
        taken[slot] = true;
    }
    // Gaps can be told only after the last row; once none is left, the highest index plus one is
    // the member count.
    for (std::size_t k = 0; k < pools.size(); ++k) {
        for (std::size_t slot = 0; slot < seen[k].size(); ++slot)
            if (!seen[k][slot])
                badPool(platform::designerName(pools[k].array, int(slot)).toStdString(), "is missing from its array");
        pools[k].size = int(seen[k].size());
    }
    return pools;
}

MarkPools::MarkPools(const platform::Controls& controls, std::span<const platform::ControlRow> table)
{
    const std::array<MarkPoolRows, 3> rows = markPoolRows(table);
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (int i = 0; i < rows[k].size; ++i)
            pools_[k].push_back(controls.widget(platform::designerName(rows[k].array, i).toStdString()));
}

QWidget* MarkPools::member(MarkKind kind, int slot) const
{
    const auto& members = pool(kind);
    return slot >= 0 && slot < int(members.size()) ? members[std::size_t(slot)] : nullptr;
}

void MarkPools::requireMembersFor(std::span<const MarkPlacement> placements) const
{
    // In the order of MarkKind, whose value is the index.
    static constexpr const char* kKindNames[] = {"hook", "slash", "dot"};
    for (const MarkPlacement& p : placements)
        if (!member(p.kind, p.slot))
            throw platform::MissingControl("no " + std::string(kKindNames[static_cast<std::size_t>(p.kind)])
                                           + " mark picture " + std::to_string(p.slot) + " to place");
}

void MarkPools::hideAll()
{
    for (const auto& members : pools_)
        for (QWidget* w : members)
            w->setVisible(false);
}

void MarkPools::place(const MarkPlacement& placement)
{
    QWidget* w = member(placement.kind, placement.slot);
    if (!w)
        return;
    // Each move keeps the other coordinate; showing comes last, so a hidden picture never appears
    // at its old place.
    w->move(platform::twipsToPixels(placement.left), w->y());
    w->move(w->x(), platform::twipsToPixels(placement.top));
    w->setVisible(true);
}

} // namespace quorvel
