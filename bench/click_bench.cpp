// Subject click to repaint: the time from a click on a subject button until
// the window has painted the new entry, its marks included. Prints the
// median and the 95th percentile over many clicks of every subject.
#include "app/form1.h"
#include "app/module1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    const auto app = quorvel::makeApplication(argv[0]);
    quorvel::Form1* form = quorvel::startUp(*app);
    if (!QTest::qWaitForWindowExposed(form))
        return 1;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;

    std::vector<double> ms;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (int s = 1; s <= 12; ++s) {
            const auto& row = round % 2 ? form->ui().polishSubject : form->ui().englishSubject;
            QWidget* button = row.at(std::size_t(s - 1));
            timer.start();
            QTest::mouseClick(button, Qt::LeftButton);
            // The paint the click asked for, done now rather than on the
            // next turn of the event loop.
            form->repaint();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("subject click to repaint: median %.3f ms, 95th percentile %.3f ms over %zu clicks\n",
                ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.size());
    return 0;
}
