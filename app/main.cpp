#include "app/module1.h"

#include <QApplication>

int main(int, char** argv)
{
    // The program takes no command line: Qt is given the program name only,
    // so no argument can change what it does.
    static int argc = 1;
    static char* args[] = {argv[0], nullptr};
    quorvel::prepareApplicationAttributes();
    QApplication app(argc, args);
    quorvel::startUp(app);
    return app.exec();
}
