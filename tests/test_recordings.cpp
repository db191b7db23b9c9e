// The built recordings, read as wave files: each one starts its voice within
// 2 ms, so a "Say it" click is heard at once, and the recordings step cuts
// only lead-in silence, never the sentence or its end.

#include "catalogue/phrase_catalogue.h"
#include "support/wave_file.h"

#include <QtTest>

#include <QtEndian>

#include <cstdlib>
#include <optional>

using namespace quorvel;
using quorvel::test::readWave;
using quorvel::test::Wave;

namespace {

constexpr double kMaxLeadInMs = 2.0;

qsizetype sampleCount(const Wave& wave) { return wave.samples.size() / 2; }

int sampleAt(const Wave& wave, qsizetype i)
{
    return qFromLittleEndian<qint16>(wave.samples.constData() + 2 * i);
}

// The index of the first sample above -40 dBFS, or -1.
qsizetype firstVoiced(const Wave& wave)
{
    for (qsizetype i = 0; i < sampleCount(wave); ++i)
        if (std::abs(sampleAt(wave, i)) >= test::kVoicedSample)
            return i;
    return -1;
}

// Runs sound/make_recordings.sh on one line, into directory.
bool speak(const QString& directory, const QString& line, const QString& sox)
{
    const QString list = directory + "/list.txt";
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(line.toUtf8() + "\n");
    file.close();
    QStringList arguments{QUORVEL_SOURCE_DIR "/sound/make_recordings.sh", list, directory, QUORVEL_ESPEAK};
    if (!sox.isEmpty())
        arguments << sox;
    QProcess process;
    process.start("sh", arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestRecordings : public QObject {
    Q_OBJECT
private slots:
    void voiceWithinTwoMilliseconds_data()
    {
        QTest::addColumn<QString>("file");
        const PhraseCatalogue catalogue;
        for (const PhraseEntry& entry : catalogue.entries())
            for (const std::string& name : {entry.englishWaveFile(), entry.polishWaveFile()})
                QTest::newRow(name.c_str() + 1) << QString::fromStdString(name.substr(1));
    }

    // What the build put into the application directory.
    void voiceWithinTwoMilliseconds()
    {
        QFETCH(QString, file);
        const QString path = QCoreApplication::applicationDirPath() + "/" + file;
        if (!QFile::exists(path) && QString(QUORVEL_ESPEAK).isEmpty())
            QSKIP("espeak-ng was not found at configure time, so the build made no recordings");
        const std::optional<Wave> wave = readWave(path);
        QVERIFY2(wave, qPrintable(file + " is missing or not a 16-bit mono PCM wave file"));
        const qsizetype voiced = firstVoiced(*wave);
        QVERIFY2(voiced >= 0, qPrintable(file + " has no sample above -40 dBFS"));
        const double leadInMs = 1000.0 * double(voiced) / wave->rate;
        QVERIFY2(leadInMs <= kMaxLeadInMs,
                 qPrintable(QString("%1: first sample above -40 dBFS after %2 ms").arg(file).arg(leadInMs)));
    }

    // The same sentence spoken with and without the trim: the trimmed file is
    // the untrimmed one from shortly before its voice to its very end.
    void trimCutsOnlyTheLeadIn()
    {
        if (QString(QUORVEL_ESPEAK).isEmpty() || QString(QUORVEL_SOX).isEmpty())
            QSKIP("needs espeak-ng and sox");
        QTemporaryDir plain, trimmed;
        // 4.3's Polish began with 49 ms of silence before the trim.
        const PhraseCatalogue catalogue;
        const QString line = "WP4_3.wav\tpl\t" + QString::fromUtf8(catalogue.entry(4, 3).polishWithDiacritics.data(),
                                                                  qsizetype(catalogue.entry(4, 3).polishWithDiacritics.size()));
        QVERIFY(speak(plain.path(), line, QString()));
        QVERIFY(speak(trimmed.path(), line, QUORVEL_SOX));
        const std::optional<Wave> before = readWave(plain.path() + "/WP4_3.wav");
        const std::optional<Wave> after = readWave(trimmed.path() + "/WP4_3.wav");
        QVERIFY(before && after);
        QCOMPARE(after->rate, before->rate);
        const qsizetype cut = sampleCount(*before) - sampleCount(*after);
        QVERIFY2(cut > 0, "nothing was trimmed");
        QCOMPARE(firstVoiced(*after), firstVoiced(*before) - cut);
        QVERIFY(firstVoiced(*after) >= 0);
        QVERIFY(before->samples.endsWith(after->samples));
    }

    // A file already in the directory that the list does not name, as a
    // user's own recording would be, is not touched.
    void leavesOtherFilesAlone()
    {
        if (QString(QUORVEL_ESPEAK).isEmpty() || QString(QUORVEL_SOX).isEmpty())
            QSKIP("needs espeak-ng and sox");
        QTemporaryDir directory;
        QFile own(directory.path() + "/WE6.wav");
        QVERIFY(own.open(QIODevice::WriteOnly));
        const QByteArray content(4096, '\0');
        own.write(content);
        own.close();
        QVERIFY(speak(directory.path(), "WE1.wav\ten-us\tHello.", QUORVEL_SOX));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), content);
    }
};

QTEST_GUILESS_MAIN(TestRecordings)
#include "test_recordings.moc"
