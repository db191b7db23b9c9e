// The yardstick: the least a Qt Widgets program with a window can do, one
// line edit in a plain window, ended at its first paint.
//
// With --idle SECONDS it stays up instead and says what it spent in that
// many seconds of waiting, as the sound benchmark does for the program.
#include "first_paint.h"
#include "idle_cost.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->move(10, 10);
    window.resize(661, 423);
    if (argc == 3 && std::strcmp(argv[1], "--idle") == 0) {
        window.show();
        const IdleCost cost = idleCost(std::atoi(argv[2]));
        std::printf("bare window idle %s s: %ld context switches, %.1f ms CPU\n", argv[2], cost.contextSwitches, cost.cpuMs);
        return 0;
    }
    QuitAfterFirstPaint quit(&window);
    window.show();
    return app.exec();
}
