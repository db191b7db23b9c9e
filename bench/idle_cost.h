#pragma once

#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

// What a process spends while it waits for the user: its context switches
// (every wake-up is one) and its processor time, over `seconds` of its own
// event loop, all its threads together, those that end meanwhile included.
struct IdleCost {
    long contextSwitches = 0;
    double cpuMs = 0;
};

inline IdleCost idleCost(int seconds)
{
    const auto total = [](const rusage& u) {
        return IdleCost{u.ru_nvcsw + u.ru_nivcsw, (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1000.0
                                                      + (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1000.0};
    };
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    getrusage(RUSAGE_SELF, &after);
    const IdleCost from = total(before), to = total(after);
    return {to.contextSwitches - from.contextSwitches, to.cpuMs - from.cpuMs};
}
