#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel::test {

// A child process that ended by itself, and what it printed.
struct ChildRun {
    QString command; // the program and its arguments, to name it by
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    // Both streams, standard output first.
    QByteArray output() const { return standardOutput + standardError; }

    // Its exit code and output, for a test whose child did not exit as it
    // should have.
    QString describe() const;
};

// A message that says what a child did and shows what it printed.
inline QString withOutput(const QString& what, const QByteArray& output)
{
    QByteArray printed = output;
    while (printed.endsWith('\n'))
        printed.chop(1);
    if (printed.isEmpty())
        return what + ", printing nothing";
    return what + "; it printed:\n" + QString::fromLocal8Bit(printed);
}

inline QString ChildRun::describe() const
{
    return withOutput(QStringLiteral("%1 exited with code %2").arg(command).arg(exitCode), output());
}

// Runs the program to its end, no longer than timeoutMs. Nothing, with the
// reason in failure, when it did not start, did not end in time (it is then
// killed and reaped, so nothing outlives the test) or crashed: a test that
// fails on that says which program did what, and what it printed.
inline std::optional<ChildRun> runChild(const QString& program, const QStringList& arguments,
                                        const QProcessEnvironment& environment, int timeoutMs, QString& failure)
{
    const QString command = (QStringList{program} + arguments).join(QLatin1Char(' '));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    if (!child.waitForFinished(timeoutMs)) {
        if (child.error() == QProcess::FailedToStart) {
            failure = QStringLiteral("%1 did not start: %2").arg(command, child.errorString());
            return std::nullopt;
        }
        child.kill();
        child.waitForFinished();
        failure = withOutput(QStringLiteral("%1 did not end within %2 s and was killed").arg(command).arg(timeoutMs / 1000.0),
                             child.readAllStandardOutput() + child.readAllStandardError());
        return std::nullopt;
    }
    const QByteArray standardOutput = child.readAllStandardOutput(), standardError = child.readAllStandardError();
    if (child.exitStatus() != QProcess::NormalExit) {
        // On Unix, QProcess gives a crashed child's signal as its exit code.
        failure = withOutput(QStringLiteral("%1 crashed (signal %2)").arg(command).arg(child.exitCode()),
                             standardOutput + standardError);
        return std::nullopt;
    }
    return ChildRun{command, child.exitCode(), standardOutput, standardError};
}

// The same, in the test's own environment.
inline std::optional<ChildRun> runChild(const QString& program, const QStringList& arguments, int timeoutMs,
                                        QString& failure)
{
    return runChild(program, arguments, QProcessEnvironment::systemEnvironment(), timeoutMs, failure);
}

} // namespace quorvel::test
