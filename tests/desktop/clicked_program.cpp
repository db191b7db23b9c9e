// The program as it starts (the same attributes and start-up step as
// main), driven from standard input where no pointer can be moved, as on a
// headless Wayland compositor: each line names a control (Command4e), which
// is clicked in whichever window holds it; "shown" is printed once the main
// window has been painted and "clicked NAME" once each click has been
// handled and the windows repainted.
#include "app/form1.h"
#include "app/module1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

QAbstractButton* control(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* button = window->findChild<QAbstractButton*>(name))
            return button;
    return nullptr;
}

void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int, char** argv)
{
    static int argc = 1;
    static char* args[] = {argv[0], nullptr};
    quorvel::prepareApplicationAttributes();
    QApplication app(argc, args);
    QWidget* form = quorvel::startUp(app);
    if (!QTest::qWaitForWindowExposed(form)) {
        say("the main window was never exposed");
        return 1;
    }
    QApplication::processEvents();
    say("shown");

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string name;
        if (!std::getline(std::cin, name)) {
            QApplication::quit();
            return;
        }
        QAbstractButton* button = control(QString::fromStdString(name));
        if (!button) {
            say("no control " + name);
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !QTest::qWaitForWindowExposed(window)) {
                say("a window was never exposed after clicking " + name);
                return;
            }
        QApplication::processEvents();
        say("clicked " + name);
    });
    return app.exec();
}
