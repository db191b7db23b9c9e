#pragma once

#include "help/instructions_layout.h"
#include "marks/mark_pools.h"
#include "platform/classic_label.h"
#include "platform/control_table.h"

#include <QPointer>
#include <QWidget>

namespace quorvel {

// The controls of the instructions window that its load step fills,
// resolved once from the controls built from the layout table; a missing
// one, or one of another kind, throws platform::MissingControl.
struct InstructionsControls {
    explicit InstructionsControls(const platform::Controls& controls);

    platform::ClassicLabel* Label1; // English
    platform::ClassicLabel* Label2; // Polish
};

// The bilingual instructions window. Constructing it builds its controls
// from the layout table, throwing platform::MissingControl for a table that
// lacks one it works with or a mark it places; loading it shows it
// (modeless, without owner, centred), fills both labels, moves the marks
// into place and activates it. Escape and Ctrl+W close it, and Ctrl+Q every
// window; as it closes, the window that was active when it opened is
// activated again, so the keyboard is where it was before Help.
class FrmInstructions : public QWidget {
    Q_OBJECT
public:
    explicit FrmInstructions(std::span<const platform::ControlRow> table = instructionsControls());

    const platform::Controls& controls() const { return controls_; }
    // The controls the window works with, typed, and its mark pools: for
    // reading, not for rewiring.
    const InstructionsControls& ui() const { return ui_; }
    const MarkPools& marks() const { return marks_; }

    void load();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    platform::Controls controls_;
    InstructionsControls ui_;
    MarkPools marks_;
    // The window that was active when this one was loaded, whose focus
    // comes back as this one closes.
    QPointer<QWidget> returnTo_;
};

} // namespace quorvel
