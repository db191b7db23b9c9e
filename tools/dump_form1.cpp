// Prints the main window as the program builds it, for scripts that drive
// the real program (tests/desktop/form1.py) and tools that place text
// (tools/place_marks.py): the start-up that main() runs, on the offscreen
// platform, so no display is needed. One record a line, tab-separated:
//
//   control  NAME  LEFT  TOP  WIDTH  HEIGHT   in logical pixels of the client
//                                             area, through the layout
//                                             table's builder and its rounding
//   advance  CODE  WIDTH                      Text2's face, in logical pixels,
//                                             for each printable ASCII code

#include "app/form1.h"
#include "app/form1_layout.h"
#include "app/module1.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <iostream>
#include <memory>

int main(int, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    const auto app = quorvel::makeApplication(argv[0]);
    // Owned here: the window is never closed, and LeakSanitizer builds run this too.
    const std::unique_ptr<quorvel::Form1> form(quorvel::startUp(*app));

    for (const quorvel::platform::ControlRow& row : quorvel::form1Controls()) {
        const QWidget* control = form->controls().widget(row.name);
        const QRect r(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        std::cout << "control\t" << row.name << '\t' << r.x() << '\t' << r.y() << '\t' << r.width() << '\t'
                  << r.height() << '\n';
    }
    const QFontMetrics metrics(form->ui().Text2->font());
    for (char16_t c = u' '; c <= u'~'; ++c)
        std::cout << "advance\t" << int(c) << '\t' << metrics.horizontalAdvance(QChar(c)) << '\n';
    return std::cout.good() ? 0 : 1;
}
