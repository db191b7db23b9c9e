#pragma once

#include <memory>

class QApplication;
class QString;

namespace quorvel {

class Form1;

// What every window relies on, made once before the first is built: the
// program's own faces from the directory (the application directory when
// the program starts), then the classic look, whose font is the window
// font, and the accessible descriptions of the classic controls. Returns
// whether the faces were found. The tests start through this
// same step.
bool initialise(QApplication& app, const QString& faceDirectory);

// The start-up procedure: initialise from the application directory, then
// the main window loaded and shown. From then on the application lives on
// events.
Form1* startUp(QApplication& app);

// Application-wide settings that must be made before the application
// object exists.
void prepareApplicationAttributes();

// The application object as the program makes it: the settings above
// first, then Qt given the program's name only, so that no argument can
// change what it does. Made once in a process; the program's main, the
// tools that dump the window and the start-up test all start so.
std::unique_ptr<QApplication> makeApplication(char* programName);

} // namespace quorvel
