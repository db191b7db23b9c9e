#include "app/module1.h"

#include <QApplication>

int main(int, char** argv)
{
    // The program takes no command line (makeApplication).
    const auto app = quorvel::makeApplication(argv[0]);
    quorvel::startUp(*app);
    return app->exec();
}
