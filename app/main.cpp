#include "app/form1.h"
#include "platform/classic_look.h"
#include "platform/fonts.h"

#include <QApplication>

namespace {

// The start-up procedure: load the main window, show it, and leave the
// rest to its events.
void startUp()
{
    auto* form = new quorvel::Form1();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
}

} // namespace

int main(int, char** argv)
{
    // The program takes no command line: Qt gets the program name only, so
    // no argument can change what it does.
    static int argc = 1;
    static char* args[] = {argv[0], nullptr};
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, args);
    quorvel::platform::loadApplicationFonts(QCoreApplication::applicationDirPath());
    quorvel::platform::applyClassicLook(app);
    startUp();
    return app.exec();
}
