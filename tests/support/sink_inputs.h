#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

namespace quorvel::test {

// The sink inputs that a process plays at the PulseAudio server at the
// address (as PULSE_SERVER gives it), by index: its streams there,
// whoever else plays to the server. Each stream a server makes takes the
// next index, so two indices tell how many streams it made between them.
// Nothing when pactl (pulseaudio-utils) fails. popen rather than QProcess,
// which would leave a thread and descriptors of its own in a process that
// counts its own.
inline std::optional<std::vector<int>> sinkInputs(const QString& server, qint64 pid)
{
    const QByteArray command = "LC_ALL=C pactl --server='" + server.toLocal8Bit() + "' list sink-inputs 2>/dev/null";
    FILE* pactl = ::popen(command.constData(), "re");
    if (!pactl)
        return std::nullopt;
    const QByteArray owner = "application.process.id = \"" + QByteArray::number(pid) + '"';
    std::vector<int> indices;
    int index = -1;
    char line[4096];
    while (std::fgets(line, sizeof line, pactl)) {
        const QByteArray text = QByteArray(line).trimmed();
        if (text.startsWith("Sink Input #"))
            index = text.mid(12).toInt();
        else if (text == owner && index >= 0)
            indices.push_back(index);
    }
    if (::pclose(pactl) != 0)
        return std::nullopt;
    return indices;
}

} // namespace quorvel::test
