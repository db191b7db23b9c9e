#include "help/frm_instructions.h"

#include "help/instructions_layout.h"
#include "help/instructions_text.h"
#include "platform/accessibility.h"
#include "platform/classic_label.h"
#include "platform/key_bindings.h"
#include "platform/strings.h"
#include "platform/windows.h"
#include "platform/window_keys.h"
#include "resources/pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>

namespace quorvel {

namespace {

QString composed(std::span<const std::string_view> lines, const QString& separator)
{
    QString text;
    for (const std::string_view line : lines) {
        text += platform::toQString(line);
        text += separator;
    }
    return text;
}

} // namespace

InstructionsControls::InstructionsControls(const platform::Controls& controls)
    : Label1(controls.get<platform::ClassicLabel>("Label1")),
      Label2(controls.get<platform::ClassicLabel>("Label2"))
{
}

FrmInstructions::FrmInstructions(std::span<const platform::ControlRow> table)
    : controls_(platform::buildControls(this, table)),
      ui_(controls_),
      marks_(controls_, table)
{
    setObjectName(QStringLiteral("FrmInstructions"));
    setWindowTitle(QStringLiteral("Instructions"));
    setWindowIcon(resources::windowIcon());
    platform::setUpTopLevel(this, platform::BorderStyle::FixedSingle, kInstructionsWidth, kInstructionsHeight);
    // A dialog, so that a screen reader reads its texts as it opens.
    platform::setWindowRole(this, platform::WindowRole::Dialog);
    marks_.requireMembersFor(instructionsPlacements());
    // A dialog closes on Escape; a screen-reader user, who cannot see the
    // title bar's close box, would otherwise know only Alt+F4.
    auto* escape = new QShortcut(platform::keySequence(platform::keys::kCloseInstructions), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    platform::bindWindowKeys(this);
}

void FrmInstructions::load()
{
    // No parent, so no owner: either window can be in front, and closing
    // the main window leaves this one open.
    platform::centreOnScreen(this);
    returnTo_ = QApplication::activeWindow();
    show();

    const QString separator = QStringLiteral("\r\n");
    const QString english = composed(englishInstructionLines(), separator);
    const QString polish = composed(polishInstructionLines(), separator);
    ui_.Label1->setCaption(english);
    ui_.Label2->setCaption(polish);
    // A screen reader sees the plain letters only; it reads the Polish as the
    // marks make it, as Text2's description gives its sentence.
    const QString polishRead = platform::readableText(composed(polishInstructionLinesWithDiacritics(), separator));
    ui_.Label2->setAccessibleName(polishRead);
    ui_.Label2->setAccessibleDescription(polishRead);

    // Left first, then top. The marks are visible from the start, so the
    // placement's making them visible changes nothing.
    for (const MarkPlacement& placement : instructionsPlacements())
        marks_.place(placement);

    activateWindow();
}

// The window manager would give the keyboard to whichever window it picks,
// or to none; the learner goes on where Help was pressed.
void FrmInstructions::closeEvent(QCloseEvent* event)
{
    if (returnTo_ && returnTo_ != this && returnTo_->isVisible())
        returnTo_->activateWindow();
    QWidget::closeEvent(event);
}

} // namespace quorvel

// moc's code for frm_instructions.h is compiled with this file rather than in
// a unit of its own, which would parse Qt's headers once more.
#include "moc_frm_instructions.cpp"
