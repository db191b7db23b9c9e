// The program's own start-up, ended at its first paint.
#include "app/form1.h"
#include "app/module1.h"
#include "first_paint.h"

#include <QApplication>

int main(int, char** argv)
{
    const auto app = quorvel::makeApplication(argv[0]);
    QuitAfterFirstPaint quit(quorvel::startUp(*app));
    return app->exec();
}
