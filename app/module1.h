#pragma once

class QApplication;

namespace quorvel {

class Form1;

// The start-up procedure: the faces and the classic look, then the main
// window loaded and shown. From then on the application lives on events.
Form1* startUp(QApplication& app);

// Application-wide settings that must be made before the application
// object exists.
void prepareApplicationAttributes();

} // namespace quorvel
