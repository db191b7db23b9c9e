// The yardstick: the least a Qt Widgets program with a window can do, one
// line edit in a plain window, ended at its first paint.
#include "first_paint.h"

#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->move(10, 10);
    window.resize(661, 423);
    QuitAfterFirstPaint quit(&window);
    window.show();
    return app.exec();
}
