#include "app/command_line.h"
#include "app/module1.h"

#include <QApplication>

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    // Answered before Qt exists: Qt is given no argument (makeApplication),
    // and neither help, the version nor a refusal needs a display.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (const auto exit = quorvel::earlyExit(arguments, quorvel::displayEnvironment())) {
        std::FILE* stream = exit->toStandardError ? stderr : stdout;
        std::fwrite(exit->text.data(), 1, exit->text.size(), stream);
        // Help or a version that could not be written is no success.
        return std::fflush(stream) == 0 || exit->code != 0 ? exit->code : 1;
    }
    const auto app = quorvel::makeApplication(argv[0]);
    quorvel::startUp(*app);
    return app->exec();
}
