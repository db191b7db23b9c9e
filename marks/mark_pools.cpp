#include "marks/mark_pools.h"

#include "platform/control_table.h"
#include "platform/twips.h"

namespace quorvel {

MarkPools::MarkPools(const platform::Controls& controls, const PoolNames& names)
{
    const auto fill = [&](MarkKind kind, const char* array, int count) {
        auto& members = pools_[static_cast<std::size_t>(kind)];
        for (int i = 0; i < count; ++i)
            members.push_back(controls.widget(platform::designerName(array, i).toStdString()));
    };
    fill(MarkKind::Hook, names.hook, names.hooks);
    fill(MarkKind::Slash, names.slash, names.slashes);
    fill(MarkKind::Dot, names.dot, names.dots);
}

QWidget* MarkPools::member(MarkKind kind, int slot) const
{
    const auto& members = pool(kind);
    return slot >= 0 && slot < int(members.size()) ? members[std::size_t(slot)] : nullptr;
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
    w->move(platform::twipsToPixels(placement.left), w->y());
    w->move(w->x(), platform::twipsToPixels(placement.top));
    w->setVisible(true);
}

} // namespace quorvel
