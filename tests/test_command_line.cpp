// The command line and the missing display: the decision as data, then the
// built program started with each argument list and environment, its exit
// code and what it printed on each stream.

#include "app/command_line.h"
#include "support/child_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <string>
#include <vector>

using namespace quorvel;

// Lets the enum travel through a test column and QFETCH. The macro has to stand at global scope,
// outside any namespace, and ahead of the first use.
Q_DECLARE_METATYPE(quorvel::CommandLineRequest)

namespace {

// Path of the built program, defined by the build as a string literal, which QStringLiteral
// requires.
const QString kProgram = QStringLiteral(QUORVEL_PROGRAM);

// The program's environment: the test's own without any display or
// platform, then NAME=VALUE for each entry of set.
QProcessEnvironment environmentWith(const QStringList& set)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed before the new entries go in, so that a row can set them again. Left in place, the
    // desktop the tests run on would lend its display to the rows that expect none.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Splits at the first equals sign: the name is what precedes it, the value all that follows,
    // further equals signs included. DISPLAY= therefore sets an empty value, which differs from
    // leaving the variable out.
    for (const QString& entry : set)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    return environment;
}

// The view points into bytes, so the caller's array must outlive the result. The flag is separate
// because a variable set to nothing and one not set both have zero bytes, yet must arrive as
// different values.
std::optional<std::string_view> optionalView(const QByteArray& bytes, bool set)
{
    if (!set)
        return std::nullopt;
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The first cell of every row of the README's Keyboard table.
QStringList readmeKeys()
{
    QFile readme(QStringLiteral(QUORVEL_SOURCE_DIR "/README.md"));
    // qFatal ends the whole test run: going on with an empty list would hide that the README was
    // not found.
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(readme.fileName()));
    QStringList keys;
    bool inKeyboard = false;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        // A heading of any level switches the flag, so the section ends at the next line that
        // starts with #. The heading must match to the letter, without trailing spaces.
        if (line.startsWith(QLatin1Char('#'))) {
            inKeyboard = line == QLatin1String("### Keyboard");
            continue;
        }
        if (!inKeyboard || !line.startsWith(QLatin1Char('|')))
            continue;
        // The line starts with a bar, so piece 0 is the empty text before it and piece 1 is the
        // first cell. A row like | Esc | closes | would give Esc.
        const QString cell = line.section(QLatin1Char('|'), 1, 1).trimmed();
        // Leaves out the table's heading row and the dashes beneath it. The heading cell must
        // therefore read key in lower case, and the separator cell must begin with a dash.
        if (cell != QLatin1String("key") && !cell.startsWith(QLatin1Char('-')))
            keys << cell;
    }
    return keys;
}

} // namespace

// parse and hasDisplayToOpen call the functions directly; the other tests start the built program
// as a child process. Those need kProgram to exist, and the version rows also need
// QUORVEL_PROJECT_VERSION in the test's environment.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLineRequest>("request");
        // The argument that was turned down, empty for every accepted list.
        QTest::addColumn<QString>("refused");
        using R = CommandLineRequest;
        QTest::newRow("none") << QStringList{} << R::OpenWindow << QString();
        QTest::newRow("--help") << QStringList{"--help"} << R::Help << QString();
        QTest::newRow("-h") << QStringList{"-h"} << R::Help << QString();
        QTest::newRow("--version") << QStringList{"--version"} << R::Version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << R::Version << QString();
        // Among accepted options the first one wins, whatever follows it.
        QTest::newRow("first option decides") << QStringList{"--version", "--help"} << R::Version << QString();
        QTest::newRow("help twice") << QStringList{"-h", "--help"} << R::Help << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << R::Refused << "--bogus";
        // An accepted option does not end the reading: a bad argument anywhere in the list
        // outweighs it.
        QTest::newRow("unknown after help") << QStringList{"--help", "--bogus"} << R::Refused << "--bogus";
        QTest::newRow("first of two refused") << QStringList{"-x", "--bogus"} << R::Refused << "-x";
        QTest::newRow("stray argument") << QStringList{"notes.txt"} << R::Refused << "notes.txt";
        QTest::newRow("stray after version") << QStringList{"-v", "1"} << R::Refused << "1";
        // Both words would be refused, and the first is the one reported. Options that Qt itself
        // knows get no special treatment.
        QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << R::Refused << "-platform";
        QTest::newRow("Qt's -style") << QStringList{"-style", "fusion"} << R::Refused << "-style";
        QTest::newRow("Qt's -style=") << QStringList{"-style=fusion"} << R::Refused << "-style=fusion";
        QTest::newRow("Qt's -reverse") << QStringList{"-reverse"} << R::Refused << "-reverse";
        // Options match as whole words, so neither two letters behind one dash nor a value after
        // an equals sign is taken apart.
        QTest::newRow("bundled short options") << QStringList{"-hv"} << R::Refused << "-hv";
        QTest::newRow("--help with a value") << QStringList{"--help=all"} << R::Refused << "--help=all";
        QTest::newRow("letter case") << QStringList{"--HELP"} << R::Refused << "--HELP";
        QTest::newRow("end of options") << QStringList{"--"} << R::Refused << "--";
        QTest::newRow("dash") << QStringList{"-"} << R::Refused << "-";
        // Here the refused text is empty just as for an accepted list, so a caller has to look at
        // request to learn that something was refused.
        QTest::newRow("empty") << QStringList{""} << R::Refused << "";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLineRequest, request);
        QFETCH(QString, refused);
        // Holds the bytes that the views below point into. The views are made after the last
        // push_back, because a growing vector moves its strings and would leave earlier views
        // dangling.
        std::vector<std::string> utf8;
        for (const QString& argument : arguments)
            utf8.push_back(argument.toStdString());
        const std::vector<std::string_view> views(utf8.begin(), utf8.end());
        const CommandLine line = parseCommandLine(views);
        QCOMPARE(line.request, request);
        QCOMPARE(QString::fromStdString(line.refused), refused);
    }

    // Each column is the variable's value, or null for a variable not set.
    void hasDisplayToOpen_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<bool>("hasDisplay");
        // A default-constructed QByteArray is null, while QByteArray("") is empty but not null.
        // The rows rely on that difference to tell an unset variable from an empty one.
        const QByteArray unset;
        QTest::newRow("nothing") << unset << unset << unset << false;
        QTest::newRow("X") << unset << QByteArray(":0") << unset << true;
        QTest::newRow("Wayland") << unset << unset << QByteArray("wayland-0") << true;
        QTest::newRow("both") << unset << QByteArray(":1") << QByteArray("wayland-1") << true;
        // A variable that is set but empty counts as no display.
        QTest::newRow("empty DISPLAY") << unset << QByteArray("") << unset << false;
        QTest::newRow("empty WAYLAND_DISPLAY") << unset << unset << QByteArray("") << false;
        QTest::newRow("offscreen") << QByteArray("offscreen") << unset << unset << true;
        QTest::newRow("minimal") << QByteArray("minimal") << unset << unset << true;
        // Options after the colon do not stop the platform from counting as one that needs no
        // display.
        QTest::newRow("vnc with options") << QByteArray("vnc:size=800x600") << unset << unset << true;
        QTest::newRow("linuxfb") << QByteArray("linuxfb") << unset << unset << true;
        QTest::newRow("xcb") << QByteArray("xcb") << unset << unset << false;
        QTest::newRow("wayland") << QByteArray("wayland") << unset << unset << false;
        QTest::newRow("wayland-egl") << QByteArray("wayland-egl") << unset << unset << false;
        // The list is separated by semicolons. One entry that can do without a display is enough,
        // as the next row shows, where a space before the name does no harm.
        QTest::newRow("list of two that need one") << QByteArray("wayland;xcb") << unset << unset << false;
        QTest::newRow("list falling back to offscreen") << QByteArray("xcb; offscreen") << unset << unset << true;
        QTest::newRow("empty platform") << QByteArray("") << unset << unset << false;
        QTest::newRow("xcb with DISPLAY") << QByteArray("xcb") << QByteArray(":0") << unset << true;
    }
    void hasDisplayToOpen()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(bool, hasDisplay);
        // isNull and not isEmpty, so that an empty value still counts as set. The views refer to
        // the three local arrays, which live until the function returns.
        const DisplayEnvironment environment{optionalView(qpaPlatform, !qpaPlatform.isNull()),
                                             optionalView(display, !display.isNull()),
                                             optionalView(waylandDisplay, !waylandDisplay.isNull())};
        // The qualification is needed: this slot has the same name and would otherwise hide the
        // function under test.
        QCOMPARE(quorvel::hasDisplayToOpen(environment), hasDisplay);
    }

    // The built program, to its end. An output column that is a regular
    // expression must match the whole stream.
    void programEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each entry is NAME=VALUE, added to an environment cleared of display and platform. The
        // rows expect exit code 0 for help and version, 2 for a refused argument and 1 for a
        // missing display.
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("standardOutput");
        QTest::addColumn<QString>("standardError");
        // The expected version comes from the test's own environment. When the variable is not
        // set, the expected line is just the program name and a space.
        const QString version = QStringLiteral("quorvel %1\n").arg(qEnvironmentVariable("QUORVEL_PROJECT_VERSION"));
        // The brackets and the bar are escaped because the column is a pattern. The tail accepts
        // any further lines, provided the last ends in a newline; what they say is tested in
        // helpListsTheOptionsAndTheReadmeKeys.
        const QString help = QStringLiteral("Usage: quorvel \\[--help \\| --version\\]\n(.*\n)*");
        const QStringList none, x11{"DISPLAY=:0"}, offscreen{"QT_QPA_PLATFORM=offscreen"};
        const QString noDisplay = QStringLiteral(
            "quorvel: no display to open: neither DISPLAY \\(X11\\) nor WAYLAND_DISPLAY \\(Wayland\\) is set\n");

        QTest::newRow("--help") << QStringList{"--help"} << x11 << 0 << help << "";
        QTest::newRow("-h") << QStringList{"-h"} << x11 << 0 << help << "";
        // Help has to work without a display, so it must be answered before the display is looked
        // for.
        QTest::newRow("--help without a display") << QStringList{"--help"} << none << 0 << help << "";
        // Escaped because the dots in a version number would otherwise match any character.
        QTest::newRow("--version") << QStringList{"--version"} << x11 << 0 << QRegularExpression::escape(version) << "";
        QTest::newRow("-v") << QStringList{"-v"} << x11 << 0 << QRegularExpression::escape(version) << "";
        QTest::newRow("-v without a display") << QStringList{"-v"} << none << 0 << QRegularExpression::escape(version)
                                              << "";
        QTest::newRow("--version --help") << QStringList{"--version", "--help"} << x11 << 0
                                          << QRegularExpression::escape(version) << "";

        // Adds the newline before escaping, so the pattern demands exactly one complete line and
        // nothing after it.
        const auto refused = [](const QString& line) { return QRegularExpression::escape(line + "\n"); };
        QTest::newRow("--bogus") << QStringList{"--bogus"} << x11 << 2 << ""
                                 << refused("quorvel: unknown option '--bogus' (try 'quorvel --help')");
        // With both a bad argument and no display, the argument is reported: code 2, not 1.
        QTest::newRow("--bogus without a display")
            << QStringList{"--bogus"} << none << 2 << "" << refused("quorvel: unknown option '--bogus' (try 'quorvel --help')");
        QTest::newRow("--help --bogus") << QStringList{"--help", "--bogus"} << x11 << 2 << ""
                                        << refused("quorvel: unknown option '--bogus' (try 'quorvel --help')");
        QTest::newRow("stray argument") << QStringList{"notes.txt"} << x11 << 2 << ""
                                        << refused("quorvel: unexpected argument 'notes.txt' (try 'quorvel --help')");
        QTest::newRow("two stray arguments") << QStringList{"a", "b"} << x11 << 2 << ""
                                             << refused("quorvel: unexpected argument 'a' (try 'quorvel --help')");
        QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << none << 2 << ""
                                        << refused("quorvel: unknown option '-platform' (try 'quorvel --help')");
        // The offscreen platform is given so that a window could open; the refusal is then due to
        // the argument alone.
        QTest::newRow("Qt's -style") << QStringList{"-style", "fusion"} << offscreen << 2 << ""
                                     << refused("quorvel: unknown option '-style' (try 'quorvel --help')");
        QTest::newRow("Qt's -qwindowtitle") << QStringList{"-qwindowtitle", "X"} << offscreen << 2 << ""
                                            << refused("quorvel: unknown option '-qwindowtitle' (try 'quorvel --help')");
        QTest::newRow("Qt's -reverse") << QStringList{"-reverse"} << offscreen << 2 << ""
                                       << refused("quorvel: unknown option '-reverse' (try 'quorvel --help')");
        // The argument holds a real newline, while the expected message holds a backslash and the
        // letter n, so the error stays on one line.
        QTest::newRow("a newline stays on the line")
            << QStringList{"-a\nb"} << x11 << 2 << "" << refused("quorvel: unknown option '-a\\nb' (try 'quorvel --help')");
        // An empty argument has no leading dash, so it is called unexpected rather than an unknown
        // option, with nothing between the quotes.
        QTest::newRow("empty argument") << QStringList{""} << x11 << 2 << ""
                                        << refused("quorvel: unexpected argument '' (try 'quorvel --help')");

        QTest::newRow("no display") << QStringList{} << none << 1 << "" << noDisplay;
        QTest::newRow("empty DISPLAY") << QStringList{} << QStringList{"DISPLAY="} << 1 << "" << noDisplay;
        // Naming a platform that needs a display does not replace the display: the program's own
        // message is expected, and nothing else on either stream.
        QTest::newRow("xcb without DISPLAY") << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb"} << 1 << ""
                                             << noDisplay;
        QTest::newRow("wayland without WAYLAND_DISPLAY")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland"} << 1 << "" << noDisplay;
    }
    void programEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QString, standardOutput);
        QFETCH(QString, standardError);
        QString failure;
        const auto run = test::runChild(kProgram, arguments, environmentWith(environment), 30000, failure);
        QVERIFY2(run, qPrintable(failure));
        QVERIFY2(run->exitCode == exitCode, qPrintable(run->describe()));
        // Anchoring at both ends makes the pattern cover the whole stream. An empty pattern then
        // matches only an empty stream, which is how the rows demand silence.
        const auto matchesWhole = [](const QString& pattern, const QByteArray& printed) {
            return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(QString::fromUtf8(printed)).hasMatch();
        };
        QVERIFY2(matchesWhole(standardOutput, run->standardOutput),
                 qPrintable("standard output: " + QString::fromUtf8(run->standardOutput)));
        QVERIFY2(matchesWhole(standardError, run->standardError),
                 qPrintable("standard error: " + QString::fromUtf8(run->standardError)));
    }

    // The usage: the program, what it is, both options and a Keys section
    // with exactly the keys of the README's Keyboard table, in its order.
    void helpListsTheOptionsAndTheReadmeKeys()
    {
        QString failure;
        // Run without a display, as the help must not depend on one.
        const auto run = test::runChild(kProgram, {QStringLiteral("--help")}, environmentWith({}), 30000, failure);
        QVERIFY2(run, qPrintable(failure));
        QCOMPARE(run->exitCode, 0);
        const QStringList lines = QString::fromUtf8(run->standardOutput).split(QLatin1Char('\n'));
        // value() gives an empty string past the end, so output that is too short fails the
        // comparison instead of reading out of range.
        QCOMPARE(lines.value(0), QStringLiteral("Usage: quorvel [--help | --version]"));
        QVERIFY2(lines.value(1).contains(QLatin1String("phrasebook")), qPrintable(lines.value(1)));
        QVERIFY(lines.contains(QLatin1String("Options:")));
        // Searching with an expression needs the whole line to match. Above 0 rules out both the
        // -1 of no match and the usage line itself; the \S demands a description after the gap.
        QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^  -h, --help  +\\S.*"))) > 0);
        QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^  -v, --version  +\\S.*"))) > 0);

        const qsizetype keysAt = lines.indexOf(QLatin1String("Keys:"));
        QVERIFY2(keysAt > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        QStringList printed;
        // The section lasts as long as lines are indented by two spaces; a blank line or the end
        // of the output closes it. The bound is tested before the line is read.
        for (qsizetype i = keysAt + 1; i < lines.size() && lines[i].startsWith(QLatin1String("  ")); ++i)
            printed << lines[i];
        const QStringList keys = readmeKeys();
        // Without this, an empty table and an empty Keys section would agree with each other and
        // pass.
        QVERIFY2(!keys.isEmpty(), "the README has no Keyboard table");
        // Equal sizes are required before the loop, which uses one index for both lists.
        QCOMPARE(printed.size(), keys.size());
        // Compares by position, so the order counts as well. The key is escaped because a
        // character such as + has a meaning in an expression.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // Key names, then at least two spaces, then what the key does.
            const QRegularExpression row(QStringLiteral("^  %1  +\\S.*").arg(QRegularExpression::escape(keys[i])));
            QVERIFY2(row.match(printed[i]).hasMatch(), qPrintable(keys[i] + " | " + printed[i]));
        }
    }

    // Without arguments, and with a platform that needs no display, the
    // window opens and the program lives on its events until it is ended.
    void opensTheWindowWithoutArguments_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"};
        // With DISPLAY removed xcb has nothing to connect to, so the second name in the list has
        // to carry the start.
        QTest::newRow("xcb, then offscreen") << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"};
    }
    void opensTheWindowWithoutArguments()
    {
        QFETCH(QStringList, environment);
        QProcess program;
        // SDL's dummy driver lets the program start on a machine without a sound device.
        program.setProcessEnvironment(environmentWith(environment + QStringList{"SDL_AUDIODRIVER=dummy"}));
        program.start(kProgram, {});
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        // Still running after two seconds counts as success, so each passing row takes that long.
        const bool ended = program.waitForFinished(2000);
        // The child is ended and waited for before the check, since a failing QVERIFY2 returns
        // from the function at once.
        if (!ended) {
            program.kill();
            program.waitForFinished(10000);
        }
        QVERIFY2(!ended, qPrintable(QStringLiteral("it ended with code %1: %2")
                                        .arg(program.exitCode())
                                        .arg(QString::fromLocal8Bit(program.readAllStandardError()))));
    }
};

// Creates a QCoreApplication without any GUI, so the test itself runs on a machine with no
// display.
QTEST_GUILESS_MAIN(TestCommandLine)

#include "test_command_line.moc"
