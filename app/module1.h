#pragma once

class QApplication;

namespace quorvel {

class Form1;

// The start-up procedure: the faces and the classic look, then the main
// window loaded and shown. From then on the application lives on events.
Form1* startUp(QApplication& app);

// Qt options the program must not take from a command line of its own.
void prepareApplicationAttributes();

} // namespace quorvel
