#include "app/module1.h"

#include "app/form1.h"
#include "platform/accessibility.h"
#include "platform/classic_look.h"
#include "platform/fonts.h"
#include "platform/scale_factors.h"
#include "sound/sound_device.h"
#include "platform/windows.h"

#include <QApplication>

namespace quorvel {

void prepareApplicationAttributes()
{
    // 120 and 168 dpi screens then get ratios of 1 and 2, never 1.25 or
    // 1.75, at which no pixel font can stay crisp; a factor set through
    // Qt's variables is taken whole the same way.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    platform::takeScaleFactorsWhole();
    // Lets the desktop match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
    // The version of project() in the top CMakeLists, the one version the
    // package and the metainfo also carry.
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
}

std::unique_ptr<QApplication> makeApplication(char* programName)
{
    prepareApplicationAttributes();
    // QApplication keeps these for its whole life.
    static int argc = 1;
    static char* argv[] = {programName, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

bool initialise(QApplication& app, const QString& faceDirectory)
{
    const bool ownFaces = platform::loadApplicationFonts(faceDirectory);
    platform::applyClassicLook(app);
    // Before any control exists, so that none is described the default way.
    platform::installAccessibility();
    return ownFaces;
}

Form1* startUp(QApplication& app)
{
    initialise(app, QCoreApplication::applicationDirPath());
    auto* form = new Form1();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    platform::afterFirstPaint(form, sound::prepareSoundDevice);
    return form;
}

} // namespace quorvel
