#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace quorvel::test {

// -40 dBFS: a hundredth of full scale, 327.68 in 16-bit samples; a sample
// at least this loud is voice, not the silence around it.
constexpr int kVoicedSample = 328;

struct Wave {
    int rate = 0;
    QByteArray samples; // 16-bit little-endian mono PCM
};

// The fmt and data chunks of a 16-bit mono PCM wave file, walked chunk by
// chunk; nothing for any other file.
inline std::optional<Wave> readWave(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return std::nullopt;
    Wave wave;
    bool pcm16mono = false;
    for (qsizetype at = 12; at + 8 <= all.size();) {
        const QByteArray id = all.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(all.constData() + at + 4));
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= all.size()) {
            pcm16mono = qFromLittleEndian<quint16>(all.constData() + body) == 1 &&
                        qFromLittleEndian<quint16>(all.constData() + body + 2) == 1 &&
                        qFromLittleEndian<quint16>(all.constData() + body + 14) == 16;
            wave.rate = int(qFromLittleEndian<quint32>(all.constData() + body + 4));
        } else if (id == "data") {
            wave.samples = all.mid(body, std::min(size, all.size() - body));
        }
        at = body + size + (size & 1);
    }
    if (!pcm16mono || wave.rate <= 0)
        return std::nullopt;
    return wave;
}

} // namespace quorvel::test
