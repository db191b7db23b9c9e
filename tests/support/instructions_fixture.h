#pragma once

#include "app/form1.h"
#include "help/frm_instructions.h"

#include <QApplication>
#include <QList>
#include <QtTest>

namespace quorvel::test {

// The instructions windows that are open now.
inline QList<FrmInstructions*> instructionWindows()
{
    QList<FrmInstructions*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* instructions = qobject_cast<FrmInstructions*>(w))
            windows << instructions;
    return windows;
}

inline void clickHelp(Form1& form)
{
    QTest::mouseClick(form.ui().Command103, Qt::LeftButton);
}

// Opens the instructions through the main window's Help/Pomoc button and
// waits until they are on screen and active; null when not exactly one
// window opened, or it did not become active.
inline FrmInstructions* openThroughHelp(Form1& form)
{
    clickHelp(form);
    const QList<FrmInstructions*> windows = instructionWindows();
    if (windows.size() != 1)
        return nullptr;
    if (!QTest::qWaitForWindowActive(windows.front()))
        return nullptr;
    return windows.front();
}

} // namespace quorvel::test
