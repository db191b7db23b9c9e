#pragma once

class QApplication;

namespace quorvel::platform {

// Qt's own "Windows" style, its edges drawn in whole pixels, with the
// classic standard scheme as a fixed palette: the marks are opaque pictures
// with white surrounds, so the text boxes must be white whatever the
// desktop theme says.
void applyClassicLook(QApplication& app);

} // namespace quorvel::platform
