#pragma once

#include "marks/mark_pools.h"
#include "platform/control_table.h"

#include <QWidget>

namespace quorvel {

// The bilingual instructions window. Constructing it loads it: the controls
// are built from the layout table and the load step runs at once, showing
// the window (modeless, without owner, centred), filling both labels,
// moving the marks into place and activating it.
class FrmInstructions : public QWidget {
    Q_OBJECT
public:
    FrmInstructions();

    const platform::Controls& controls() const { return controls_; }

private:
    void load();

    platform::Controls controls_;
    MarkPools marks_;
};

} // namespace quorvel
