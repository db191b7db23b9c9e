// The built recordings, read as wave files: each one starts its voice within
// 2 ms, so a "Say it" click is heard at once, and the recordings step cuts
// only lead-in silence, never the sentence or its end. The Polish is spoken
// from its real letters, prices and contractions as a reader says them, and a
// rebuild speaks only what changed, the way a file is made included, never
// over a recording copied in, with as many synthesisers as the build runs
// jobs.

#include "catalogue/phrase_catalogue.h"
#include "catalogue/spoken_forms.h"
#include "support/child_process.h"
#include "support/wave_file.h"

#include <QtTest>

#include <QCryptographicHash>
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

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The programs and the environment a run of make_recordings.sh has.
struct Tools {
    QString script = QUORVEL_SOURCE_DIR "/sound/make_recordings.sh";
    QString espeak = QUORVEL_ESPEAK;
    QString sox;
    QString festival; // empty: the script's default
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The build tool that runs the script, as a build of the program runs
    // it: "ninja", "make", or "cmake:GENERATOR" for cmake --build of a
    // project of that generator; empty for the script run by hand.
    QString tool;
    QStringList toolArguments;
};

// A word for sh, which runs a build tool's command.
QString quoted(QString word) { return "'" + word.replace("'", R"('\'')") + "'"; }

// Runs command (the program and its arguments) under tools.tool, from a
// build file of that tool in directory/tool, with tools.toolArguments.
std::optional<test::ChildRun> runUnderTool(const QString& directory, const QStringList& command, const Tools& tools,
                                           QString& failure)
{
    const QString dir = directory + "/tool";
    if (!QDir().mkpath(dir)) {
        failure = "cannot make " + dir;
        return std::nullopt;
    }
    QStringList words;
    for (const QString& word : command)
        words << quoted(word);
    const QString line = words.join(' ');
    const auto written = [&](const QString& path, const QString& text) {
        if (writeFile(path, text.toUtf8()))
            return true;
        failure = "cannot write " + path;
        return false;
    };
    if (tools.tool == "ninja") {
        if (!written(dir + "/build.ninja", "rule speak\n  command = " + QString(line).replace("$", "$$") +
                                               "\nbuild speak: speak\n"))
            return std::nullopt;
        return test::runChild("ninja", QStringList{"-C", dir} + tools.toolArguments, tools.environment, 120000, failure);
    }
    if (tools.tool == "make") {
        if (!written(dir + "/Makefile", ".PHONY: speak\nspeak:\n\t" + QString(line).replace("$", "$$") + "\n"))
            return std::nullopt;
        return test::runChild("make", QStringList{"-f", dir + "/Makefile"} + tools.toolArguments, tools.environment, 120000,
                              failure);
    }
    if (!tools.tool.startsWith("cmake:")) {
        failure = "no build tool " + tools.tool;
        return std::nullopt;
    }
    QString list;
    for (const QString& word : command)
        list += " [==[" + word + "]==]";
    if (!written(dir + "/CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(speak NONE)\n"
                                          "add_custom_target(speak ALL COMMAND" + list + " VERBATIM)\n"))
        return std::nullopt;
    const auto configured =
        test::runChild("cmake", {"-S", dir, "-B", dir + "/build", "-G", tools.tool.mid(6)}, tools.environment, 120000, failure);
    if (!configured || configured->exitCode != 0) {
        if (configured)
            failure = configured->describe();
        return std::nullopt;
    }
    return test::runChild("cmake", QStringList{"--build", dir + "/build"} + tools.toolArguments, tools.environment, 120000,
                          failure);
}

// Runs make_recordings.sh on the lines ("file<TAB>voice<TAB>text"), into
// directory, the way the build does: as recording records of the catalogue
// dump, between records of other kinds, which it passes over. What it
// prints goes to *output. When it fails, the warning before the test's
// failure says how.
bool speak(const QString& directory, const QStringList& lines, const Tools& tools, QString* output = nullptr)
{
    QByteArray list = "subject\t1\tFIRST\tPIERWSZY\t1\n";
    for (const QString& line : lines)
        list += "recording\t" + line.toUtf8() + "\nentry\t1\t1\tA sentence.\tZdanie.\tZdanie.\n";
    if (!writeFile(directory + "/list.txt", list)) {
        qWarning("cannot write %s/list.txt", qPrintable(directory));
        return false;
    }
    QStringList arguments{tools.script, directory + "/list.txt", directory, tools.espeak};
    if (!tools.sox.isEmpty() || !tools.festival.isEmpty())
        arguments << tools.sox;
    if (!tools.festival.isEmpty())
        arguments << tools.festival;
    QString failure;
    const auto run = tools.tool.isEmpty() ? test::runChild("sh", arguments, tools.environment, 120000, failure)
                                          : runUnderTool(directory, QStringList{"sh"} + arguments, tools, failure);
    if (run && output)
        *output = QString::fromUtf8(run->standardOutput);
    if (run && run->exitCode != 0)
        failure = run->describe();
    if (!failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    return failure.isEmpty();
}

bool speak(const QString& directory, const QStringList& lines, const QString& sox, QString* output = nullptr)
{
    Tools tools;
    tools.sox = sox;
    return speak(directory, lines, tools, output);
}

bool speak(const QString& directory, const QString& line, const QString& sox)
{
    return speak(directory, QStringList{line}, sox);
}

// Sets a file's modification time far back, so that a later rewrite shows.
bool ageFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime);
}

QDateTime modified(const QString& path) { return QFileInfo(path).fileTime(QFileDevice::FileModificationTime); }

// A wave file of someone's own, as a user would copy one in: not anything
// espeak-ng says.
const QByteArray kOwnRecording = QByteArray("RIFF") + QByteArray(4092, '\x5a');

// The lines of the build that name one of the files, that is how often the
// build said it kept that file.
qsizetype linesNaming(const QString& output, const QString& file)
{
    qsizetype count = 0;
    for (const QString& line : output.split('\n'))
        count += line.contains(file) ? 1 : 0;
    return count;
}

// The English voice the build speaks with, when it is festival's.
QString festivalVoice()
{
    const QString voice = QUORVEL_ENGLISH_VOICE;
    return voice.startsWith("festival:") && !QString(QUORVEL_FESTIVAL).isEmpty() ? voice : QString();
}

// An executable shell script at path.
bool writeScript(const QString& path, const QString& text)
{
    return writeFile(path, ("#!/bin/sh\n" + text).toUtf8()) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// How a run of the script makes its files: each field one part of a
// recording's recipe, as a user or a developer changes it.
struct Recipe {
    bool sox = true;
    // What a stand-in for the program answers to --version, as a new
    // release of it would; empty for the real program alone.
    QString espeakVersion, soxVersion, festivalVersion;
    // An edit of make_recordings.sh, and text added to speak_festival.scm.
    QString scriptFrom, scriptTo, festivalScriptAdded;
    // A list line that takes the place of the one for the same file.
    QString line;
    // The records of the first run rewritten as records of two hashes, the
    // form before they held the making.
    bool twoHashRecords = false;
    // espeak-ng's data and festival's voice read from copies of their own
    // (a voice installed elsewhere), with text added to one file of the
    // copy, named by its path in it (none: the copy as it is), as in a new
    // version of the voice.
    struct Copy {
        bool made = false;
        QString file, added;
    };
    Copy espeakData, festivalVoice;
};

// A copy of the recordings' script and festival's, in a directory of its
// own, with stand-ins for the programs, for a run with any recipe.
class Workshop {
public:
    QString out() const { return root.path() + "/out"; }

    bool speak(const Recipe& recipe, const QStringList& lines, QString* output)
    {
        const QString sound = root.path() + "/sound", bin = root.path() + "/bin";
        if (!QDir().mkpath(sound) || !QDir().mkpath(bin) || !QDir().mkpath(out()))
            return false;
        QByteArray script = contentOf(QUORVEL_SOURCE_DIR "/sound/make_recordings.sh");
        if (!recipe.scriptFrom.isEmpty()) {
            if (!script.contains(recipe.scriptFrom.toUtf8())) {
                qWarning("make_recordings.sh holds no \"%s\" to change", qPrintable(recipe.scriptFrom));
                return false;
            }
            script.replace(recipe.scriptFrom.toUtf8(), recipe.scriptTo.toUtf8());
        }
        const QByteArray festivalScript =
            contentOf(QUORVEL_SOURCE_DIR "/sound/speak_festival.scm") + recipe.festivalScriptAdded.toUtf8();
        if (!writeFile(sound + "/make_recordings.sh", script) || !writeFile(sound + "/speak_festival.scm", festivalScript))
            return false;
        Tools tools;
        tools.script = sound + "/make_recordings.sh";
        tools.sox = recipe.sox ? QUORVEL_SOX : "";
        tools.festival = QString(QUORVEL_FESTIVAL).isEmpty() ? "festival" : QUORVEL_FESTIVAL;
        const auto standIn = [&](QString* program, const QString& name, const QString& version) {
            if (version.isEmpty() || program->isEmpty())
                return true;
            const QString path = bin + "/" + name;
            const bool written = writeScript(path, "[ \"$1\" = --version ] && { echo '" + version + "'; exit 0; }\nexec '" +
                                                       *program + "' \"$@\"\n");
            *program = path;
            return written;
        };
        if (!standIn(&tools.espeak, "espeak-ng", recipe.espeakVersion) || !standIn(&tools.sox, "sox", recipe.soxVersion) ||
            !standIn(&tools.festival, "festival", recipe.festivalVersion))
            return false;
        // espeak-ng reads the data under ESPEAK_DATA_PATH; festival finds
        // its voices on the voice-path that ~/.festivalvarsrc may set.
        const QString home = root.path() + "/home";
        if (recipe.espeakData.made) {
            const QString copy = root.path() + "/espeak/espeak-ng-data";
            if (!copyOf(espeakDataDirectory(), copy, recipe.espeakData))
                return false;
            tools.environment.insert("ESPEAK_DATA_PATH", root.path() + "/espeak");
        }
        if (recipe.festivalVoice.made) {
            // Festival finds a voice as VOICES/LANGUAGE/NAME.
            const QString voice = festivalVoice().section(':', 1);
            const QString directory = festivalVoiceDirectory(voice);
            const QString copy = home + "/voices/" + QFileInfo(QDir(directory).absolutePath()).dir().dirName() + "/" + voice;
            if (!copyOf(directory, copy, recipe.festivalVoice) ||
                !writeFile(home + "/.festivalvarsrc", ("(set! voice-path (list \"" + home + "/voices/\"))\n").toUtf8()))
                return false;
            tools.environment.insert("HOME", home);
        }
        QStringList all = lines;
        if (!recipe.line.isEmpty())
            for (QString& line : all)
                if (line.section('\t', 0, 0) == recipe.line.section('\t', 0, 0))
                    line = recipe.line;
        return ::speak(out(), all, tools, output);
    }

private:
    // A copy of directory at copy, made once, with copied.added added to
    // its file copied.file.
    static bool copyOf(const QString& directory, const QString& copy, const Recipe::Copy& copied)
    {
        if (QFileInfo::exists(copy))
            return true;
        if (directory.isEmpty() || !QDir().mkpath(QFileInfo(copy).path()))
            return false;
        QString failure;
        const auto cp = test::runChild("cp", {"-R", directory, copy}, 60000, failure);
        if (!cp || cp->exitCode != 0) {
            qWarning("cannot copy %s: %s", qPrintable(directory), qPrintable(cp ? cp->describe() : failure));
            return false;
        }
        if (copied.file.isEmpty())
            return true;
        QFile file(copy + "/" + copied.file);
        return file.exists() && file.open(QIODevice::Append) && file.write(copied.added.toUtf8()) == copied.added.size();
    }

    // The data directory that espeak-ng names in its --version.
    static QString espeakDataDirectory()
    {
        QString failure;
        const auto run = test::runChild(QUORVEL_ESPEAK, {"--version"}, 60000, failure);
        const QString version = run ? QString::fromUtf8(run->standardOutput).trimmed() : QString();
        if (!version.contains("Data at: "))
            qWarning("espeak-ng names no data directory: %s", qPrintable(run ? version : failure));
        return version.contains("Data at: ") ? version.section("Data at: ", 1) : QString();
    }

    // The directory festival loads the voice from, asked once a test run.
    static QString festivalVoiceDirectory(const QString& voice)
    {
        static QHash<QString, QString> asked;
        if (asked.contains(voice))
            return asked[voice];
        QString failure;
        const auto run = test::runChild(
            QUORVEL_FESTIVAL, {"-b", "(format t \"%s\\n\" (cdr (assoc '" + voice + " voice-locations)))"}, 60000, failure);
        const QString place = run ? QString::fromUtf8(run->standardOutput).trimmed() : QString();
        if (!QFileInfo(place).isDir()) {
            qWarning("festival names no directory of %s: %s", qPrintable(voice), qPrintable(run ? place : failure));
            return QString();
        }
        asked[voice] = place;
        return place;
    }

    QTemporaryDir root;
};

// The file names among lines.
QStringList filesOf(const QStringList& lines)
{
    QStringList files;
    for (const QString& line : lines)
        files << line.section('\t', 0, 0);
    return files;
}

} // namespace

Q_DECLARE_METATYPE(Recipe)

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
        const QString line = "WP4_3.wav\tespeak-ng:pl\t" + fromView(catalogue.entry(4, 3).polishWithDiacritics);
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
        QVERIFY(speak(directory.path(), "WE1.wav\tespeak-ng:en-us\tHello.", QUORVEL_SOX));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), content);
    }

    // Copy a file in, change another sentence and a third file goes missing:
    // the rebuild speaks the changed and the missing one, leaves the copied
    // file as it is, and does not even rewrite the file whose sentence stayed.
    void rebuildSpeaksOnlyWhatChanged()
    {
        if (QString(QUORVEL_ESPEAK).isEmpty())
            QSKIP("needs espeak-ng");
        QTemporaryDir directory;
        const QString dir = directory.path();
        const QString same = "WE1.wav\tespeak-ng:en-us\tHello.";
        const QString copied = "WE1_2.wav\tespeak-ng:en-us\tGood morning.";
        const QString missing = "WE1_3.wav\tespeak-ng:en-us\tGood night.";
        QVERIFY(speak(dir, {same, copied, missing, "WP1.wav\tespeak-ng:pl\tDzień dobry."}, QUORVEL_SOX));
        const QByteArray sameBefore = contentOf(dir + "/WE1.wav");
        const QByteArray missingBefore = contentOf(dir + "/WE1_3.wav");
        const QByteArray changedBefore = contentOf(dir + "/WP1.wav");
        QVERIFY(!sameBefore.isEmpty() && !missingBefore.isEmpty() && !changedBefore.isEmpty());

        QVERIFY(writeFile(dir + "/WE1_2.wav", kOwnRecording));
        QVERIFY(QFile::remove(dir + "/WE1_3.wav"));
        QVERIFY(ageFile(dir + "/WE1.wav") && ageFile(dir + "/WE1_2.wav"));
        const QDateTime aged = modified(dir + "/WE1.wav");
        QString output;
        QVERIFY(speak(dir, {same, copied, missing, "WP1.wav\tespeak-ng:pl\tDobry wieczór."}, QUORVEL_SOX, &output));

        QCOMPARE(contentOf(dir + "/WE1_2.wav"), kOwnRecording);
        QCOMPARE(modified(dir + "/WE1_2.wav"), aged);
        QCOMPARE(contentOf(dir + "/WE1.wav"), sameBefore);
        QCOMPARE(modified(dir + "/WE1.wav"), aged);
        QCOMPARE(contentOf(dir + "/WE1_3.wav"), missingBefore);
        const QByteArray changedAfter = contentOf(dir + "/WP1.wav");
        QVERIFY2(!changedAfter.isEmpty() && changedAfter != changedBefore, "the changed sentence was not spoken anew");
        QCOMPARE(linesNaming(output, "WE1_2.wav"), 1);
        QCOMPARE(linesNaming(output, "WE1.wav"), 0);
        QVERIFY(QDir(dir).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // A file copied in under the name of the sentence that changed is kept,
    // and the build says so, once; a later build that changes nothing keeps
    // it too.
    void keepsAFileCopiedInUnderAChangedSentence()
    {
        if (QString(QUORVEL_ESPEAK).isEmpty())
            QSKIP("needs espeak-ng");
        QTemporaryDir directory;
        const QString dir = directory.path();
        QVERIFY(speak(dir, {"WE3.wav\tespeak-ng:en-us\tWhere would you go?", "WP3.wav\tespeak-ng:pl\tDokąd?"},
                      QUORVEL_SOX));
        QVERIFY(writeFile(dir + "/WE3.wav", kOwnRecording));
        // The first run after the change, and one more that changes nothing.
        for (int run = 0; run < 2; ++run) {
            QString output;
            QVERIFY(speak(dir, {"WE3.wav\tespeak-ng:en-us\tWhere would you like to go first?", "WP3.wav\tespeak-ng:pl\tDokąd?"},
                          QUORVEL_SOX, &output));
            QCOMPARE(contentOf(dir + "/WE3.wav"), kOwnRecording);
            QCOMPARE(linesNaming(output, "WE3.wav"), 1);
            QVERIFY2(output.contains("did not make"), qPrintable(output));
        }
    }

    // A change to one part of the recipe between two builds: the second
    // build speaks again exactly the files that part shapes, and a third
    // speaks nothing. Two files are a user's: one copied over a file the
    // build made, one put there before the first build; neither is touched,
    // and each build names each once.
    void recipeChangeSpeaksExactlyWhatItShapes_data()
    {
        QTest::addColumn<Recipe>("before");
        QTest::addColumn<Recipe>("after");
        QTest::addColumn<QStringList>("spokenAgain");
        // Whether they are spoken again for the way they are made, which the
        // build says, rather than for their sentence.
        QTest::addColumn<bool>("remade");
        const QStringList all{"WE1.wav", "WE2.wav", "WP1.wav"}, espeak{"WE1.wav", "WP1.wav"}, festival{"WE2.wav"};
        Recipe trimmed, untrimmed;
        untrimmed.sox = false;
        const auto with = [](Recipe recipe, auto change) {
            change(recipe);
            return recipe;
        };
        const auto trimRule = [](Recipe& r) {
            r.scriptFrom = "v > 0.01";
            r.scriptTo = "v > 0.02";
        };
        QTest::newRow("nothing changed") << trimmed << trimmed << QStringList() << false;
        QTest::newRow("sox installed") << untrimmed << trimmed << all << true;
        QTest::newRow("sox removed") << trimmed << untrimmed << all << true;
        QTest::newRow("a new sox") << trimmed << with(trimmed, [](Recipe& r) { r.soxVersion = "sox: SoX v99.0"; }) << all << true;
        QTest::newRow("a new espeak-ng") << trimmed << with(trimmed, [](Recipe& r) { r.espeakVersion = "eSpeak NG 99.0"; })
                                         << espeak << true;
        QTest::newRow("a new festival") << trimmed << with(trimmed, [](Recipe& r) { r.festivalVersion = "festival 99.0"; })
                                        << festival << true;
        QTest::newRow("the trim rule") << trimmed << with(trimmed, trimRule) << all << true;
        QTest::newRow("the trim rule, without sox") << untrimmed << with(untrimmed, trimRule) << QStringList() << false;
        QTest::newRow("festival's rate") << trimmed << with(trimmed, [](Recipe& r) {
            r.scriptFrom = "rate=22050";
            r.scriptTo = "rate=16000";
        }) << festival << true;
        QTest::newRow("speak_festival.scm")
            << trimmed << with(trimmed, [](Recipe& r) { r.festivalScriptAdded = "(set! batch_rate batch_rate)\n"; }) << festival
            << true;
        QTest::newRow("a text") << trimmed << with(trimmed, [](Recipe& r) { r.line = "WE1.wav\tespeak-ng:en-us\tHello there."; })
                                << QStringList{"WE1.wav"} << false;
        QTest::newRow("a voice") << trimmed << with(trimmed, [](Recipe& r) { r.line = "WE1.wav\tespeak-ng:en-gb\tHello."; })
                                 << QStringList{"WE1.wav"} << false;
        const auto espeakCopy = [](QString file) {
            return [file](Recipe& r) { r.espeakData = {true, file, "// a new version of the voice\n"}; };
        };
        QTest::newRow("espeak-ng's Polish voice") << trimmed << with(trimmed, espeakCopy("lang/zlw/pl")) << QStringList{"WP1.wav"}
                                                 << true;
        QTest::newRow("espeak-ng's English dictionary")
            << trimmed << with(trimmed, [](Recipe& r) { r.espeakData = {true, "en_dict", QString(QChar(0))}; })
            << QStringList{"WE1.wav"} << true;
        QTest::newRow("espeak-ng's phoneme data")
            << trimmed << with(trimmed, [](Recipe& r) { r.espeakData = {true, "phondata", QString(QChar(0))}; }) << espeak << true;
        QTest::newRow("espeak-ng's data elsewhere, the same") << trimmed << with(trimmed, espeakCopy("")) << QStringList()
                                                             << false;
        const QString voiceFile = "festvox/" + festivalVoice().section(':', 1) + ".scm";
        QTest::newRow("festival's voice")
            << trimmed << with(trimmed, [voiceFile](Recipe& r) { r.festivalVoice = {true, voiceFile, ";; a new version\n"}; })
            << festival << true;
        QTest::newRow("festival's voice elsewhere, the same")
            << trimmed << with(trimmed, [](Recipe& r) { r.festivalVoice = {true, "", ""}; }) << QStringList() << false;
        QTest::newRow("records of two hashes") << trimmed << with(trimmed, [](Recipe& r) { r.twoHashRecords = true; }) << all
                                               << true;
    }

    void recipeChangeSpeaksExactlyWhatItShapes()
    {
        QFETCH(Recipe, before);
        QFETCH(Recipe, after);
        QFETCH(QStringList, spokenAgain);
        QFETCH(bool, remade);
        if (QString(QUORVEL_ESPEAK).isEmpty() || QString(QUORVEL_SOX).isEmpty())
            QSKIP("needs espeak-ng and sox");
        // Without festival's voice, its file WE2.wav is left out.
        const QString voice = festivalVoice();
        if (voice.isEmpty() && after.festivalVoice.made)
            QSKIP("needs festival's voice");
        QStringList lines{"WE1.wav\tespeak-ng:en-us\tHello.", "WP1.wav\tespeak-ng:pl\tDzień dobry.",
                          "WE3.wav\tespeak-ng:en-us\tGood night."};
        if (!voice.isEmpty())
            lines << "WE2.wav\t" + voice + "\tGood morning.";
        if (voice.isEmpty())
            spokenAgain.removeAll("WE2.wav");
        lines << "WE4.wav\t" + (voice.isEmpty() ? "espeak-ng:en-us" : voice) + "\tThank you.";
        const QStringList own{"WE3.wav", "WE4.wav"};

        Workshop workshop;
        const QString out = workshop.out();
        QVERIFY(QDir().mkpath(out) && writeFile(out + "/WE4.wav", kOwnRecording));
        QString output;
        QVERIFY(workshop.speak(before, lines, &output));
        QCOMPARE(linesNaming(output, "WE4.wav"), 1);
        QVERIFY(writeFile(out + "/WE3.wav", kOwnRecording));
        if (after.twoHashRecords)
            for (const QString& file : filesOf(lines)) {
                const QList<QByteArray> record = contentOf(out + "/" + file + ".spoken").trimmed().split(' ');
                if (record.size() == 3)
                    QVERIFY(writeFile(out + "/" + file + ".spoken", record[0] + " " + record[2] + "\n"));
            }

        // The second build speaks what the change shapes, the third nothing.
        for (int build = 2; build <= 3; ++build) {
            const QStringList expected = build == 2 ? spokenAgain : QStringList();
            for (const QString& file : filesOf(lines))
                QVERIFY(ageFile(out + "/" + file));
            const QDateTime aged = modified(out + "/WE1.wav");
            QVERIFY(workshop.speak(after, lines, &output));
            QStringList rewritten;
            for (const QString& file : filesOf(lines))
                if (modified(out + "/" + file) != aged)
                    rewritten << file;
            rewritten.sort();
            QCOMPARE(rewritten, expected);
            for (const QString& file : own) {
                QCOMPARE(contentOf(out + "/" + file), kOwnRecording);
                QCOMPARE(linesNaming(output, file), 1);
            }
            if (remade && !expected.isEmpty())
                QVERIFY2(output.contains(QString("Spoke %1 recording(s)").arg(expected.size())), qPrintable(output));
            else
                QVERIFY2(!output.contains("Spoke"), qPrintable(output));
            // Each file spoken with sox begins at its voice, also in a tree
            // first built without it.
            if (after.sox && after.scriptFrom.isEmpty())
                for (const QString& file : expected) {
                    const std::optional<Wave> wave = readWave(out + "/" + file);
                    QVERIFY2(wave && firstVoiced(*wave) >= 0 && 1000.0 * double(firstVoiced(*wave)) / wave->rate <= kMaxLeadInMs,
                             qPrintable(file + " begins with more than its voice"));
                }
        }
    }

    // As many synthesisers run at once as the build runs jobs: make's -j
    // from MAKEFLAGS, the -j of the ninja that runs the script or Ninja's
    // default, cmake --build's --parallel through either, or
    // CMAKE_BUILD_PARALLEL_LEVEL without a build tool, else one a
    // processor. Stand-ins for espeak-ng and festival count how many of
    // them speak at once, and each holds until the count of them started
    // reaches the jobs, so that a script that runs as many does so at once.
    void followsTheBuildsJobCount_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("jobs"); // 0: one a processor; -1: Ninja's default
        const QStringList none;
        QTest::newRow("make -j3") << QStringList{"MAKELEVEL=1", "MAKEFLAGS=s -j3 --jobserver-auth=3,4"} << "" << none << 3;
        QTest::newRow("make, one job") << QStringList{"MAKELEVEL=0", "MAKEFLAGS="} << "" << none << 1;
        QTest::newRow("make -j, no limit") << QStringList{"MAKELEVEL=1", "MAKEFLAGS= -j"} << "" << none << 0;
        QTest::newRow("make -j2 over CMAKE_BUILD_PARALLEL_LEVEL")
            << QStringList{"MAKELEVEL=1", "MAKEFLAGS=k -j2 --jobserver-auth=3,4", "CMAKE_BUILD_PARALLEL_LEVEL=3"} << "" << none
            << 2;
        QTest::newRow("CMAKE_BUILD_PARALLEL_LEVEL=2, no build tool") << QStringList{"CMAKE_BUILD_PARALLEL_LEVEL=2"} << ""
                                                                    << none << 2;
        QTest::newRow("neither") << QStringList() << "" << none << 0;
        QTest::newRow("ninja -j2") << none << "ninja" << QStringList{"-j2"} << 2;
        QTest::newRow("ninja -j 3") << none << "ninja" << QStringList{"-j", "3"} << 3;
        QTest::newRow("ninja -vj2 over CMAKE_BUILD_PARALLEL_LEVEL=3")
            << QStringList{"CMAKE_BUILD_PARALLEL_LEVEL=3"} << "ninja" << QStringList{"-vj2"} << 2;
        QTest::newRow("ninja, its default") << none << "ninja" << none << -1;
        QTest::newRow("make -j2") << none << "make" << QStringList{"-j2"} << 2;
        QTest::newRow("make -j 3") << none << "make" << QStringList{"-j", "3"} << 3;
        QTest::newRow("make without -j") << none << "make" << none << 1;
        QTest::newRow("cmake --build --parallel 3, Ninja") << none << "cmake:Ninja" << QStringList{"--parallel", "3"} << 3;
        QTest::newRow("cmake --build, CMAKE_BUILD_PARALLEL_LEVEL=2, Ninja")
            << QStringList{"CMAKE_BUILD_PARALLEL_LEVEL=2"} << "cmake:Ninja" << none << 2;
        QTest::newRow("cmake --build --parallel 2, Unix Makefiles") << none << "cmake:Unix Makefiles"
                                                                    << QStringList{"--parallel", "2"} << 2;
    }

    void followsTheBuildsJobCount()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(int, jobs);
        if (QString(QUORVEL_ESPEAK).isEmpty())
            QSKIP("needs espeak-ng");
        const QString toolProgram = tool.startsWith("cmake:") ? "cmake" : tool;
        if (!toolProgram.isEmpty() && QStandardPaths::findExecutable(toolProgram).isEmpty())
            QSKIP(qPrintable("needs " + toolProgram));
        if (jobs <= 0) {
            QString failure;
            const auto nproc = test::runChild("nproc", {}, 10000, failure);
            QVERIFY2(nproc && nproc->exitCode == 0, qPrintable(failure));
            const int processors = nproc->standardOutput.trimmed().toInt();
            QVERIFY(processors > 0);
            // Ninja 1.11's own rule, kept here as the oracle: two jobs on one
            // processor, three on two, else two more than the processors.
            jobs = jobs == 0 ? processors : processors <= 1 ? 2 : processors == 2 ? 3 : processors + 2;
        }
        QTemporaryDir directory;
        const QString dir = directory.path();
        const QString voice = festivalVoice();
        Tools tools;
        tools.festival = voice.isEmpty() ? "" : QUORVEL_FESTIVAL;
        // Twice as many files as jobs, so that a script running more at
        // once shows it. A script running fewer leaves the stand-ins
        // waiting to the deadline, which only ends the test sooner.
        QStringList lines, counted;
        const qint64 deadline = QDateTime::currentSecsSinceEpoch() + 60;
        for (QString* program : {&tools.espeak, &tools.festival}) {
            if (program->isEmpty())
                continue;
            const QString name = program == &tools.espeak ? "espeak" : "festival";
            const QString counts = dir + "/" + name + ".counts";
            QVERIFY(QDir().mkpath(counts + "/running") && QDir().mkpath(counts + "/started"));
            // A stand-in counts the runs that speak (espeak-ng's -w,
            // festival's --script) and hands any other question, such as a
            // version or a voice's data, to the program.
            QVERIFY(writeScript(dir + "/" + name,
                                QString("case \" $* \" in *\" -w \"* | *\" --script \"*) ;; *) exec '%1' \"$@\" ;; esac\n"
                                        "d='%2'\n"
                                        "running=$(mktemp -d \"$d/running/XXXXXX\")\n"
                                        "ls \"$d/running\" | wc -l >>\"$d/at-once\"\n"
                                        "mktemp \"$d/started/XXXXXX\" >/dev/null\n"
                                        "while [ \"$(ls \"$d/started\" | wc -l)\" -lt %3 ] && [ \"$(date +%s)\" -lt %4 ]; do\n"
                                        "    sleep 0.01\n"
                                        "done\n"
                                        "'%1' \"$@\"\n"
                                        "status=$?\n"
                                        "rmdir \"$running\"\n"
                                        "exit $status\n")
                                    .arg(*program, counts)
                                    .arg(jobs)
                                    .arg(deadline)));
            *program = dir + "/" + name;
            counted << name;
            for (int i = 1; i <= 2 * jobs; ++i)
                lines << QString("%1%2.wav\t%3\tNumber %2.").arg(name).arg(i).arg(name == "espeak" ? "espeak-ng:en-us" : voice);
        }
        for (const char* name : {"MAKELEVEL", "MAKEFLAGS", "CMAKE_BUILD_PARALLEL_LEVEL"})
            tools.environment.remove(name);
        for (const QString& variable : environment)
            tools.environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        tools.tool = tool;
        tools.toolArguments = arguments;
        QVERIFY(speak(dir, lines, tools));
        for (const QString& file : filesOf(lines))
            QVERIFY2(readWave(dir + "/" + file), qPrintable(file + " was not spoken"));
        for (const QString& name : counted) {
            int most = 0;
            for (const QByteArray& count : contentOf(dir + "/" + name + ".counts/at-once").split('\n'))
                most = std::max(most, count.trimmed().toInt());
            QVERIFY2(most == jobs, qPrintable(QString("%1 %2 ran at once, not %3").arg(most).arg(name).arg(jobs)));
        }
    }

    // The catalogue dump writes a backslash, tab or line break in a text as
    // \\, \t or \n; the script speaks the text itself, and keys its record
    // to it, so a record written before the dump escaped anything still
    // matches. The oracle is the documented form of the record's first
    // hash: sha256 of "VOICE<TAB>TEXT<LF>".
    void recordingTextsAreUnescaped_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Hello." << "Hello.";
        QTest::newRow("a backslash") << R"(Back\\slash.)" << R"(Back\slash.)";
        QTest::newRow("a tab and a line break") << R"(One,\ttwo,\nthree.)" << "One,\ttwo,\nthree.";
        QTest::newRow("escapes printf would read") << R"(\\c\\0101\\x41)" << R"(\c\0101\x41)";
    }

    void recordingTextsAreUnescaped()
    {
        QFETCH(QString, written);
        QFETCH(QString, text);
        if (QString(QUORVEL_ESPEAK).isEmpty())
            QSKIP("needs espeak-ng");
        QTemporaryDir directory;
        QVERIFY(speak(directory.path(), "WE1.wav\tespeak-ng:en-us\t" + written, QString()));
        const QByteArray wanted =
            QCryptographicHash::hash(("espeak-ng:en-us\t" + text + "\n").toUtf8(), QCryptographicHash::Sha256).toHex();
        const QList<QByteArray> record = contentOf(directory.path() + "/WE1.wav.spoken").trimmed().split(' ');
        QCOMPARE(record.size(), 3);
        QCOMPARE(record[0], wanted);
    }

    // The Polish recordings are spoken from what a reader says: the real
    // letters (espeak-ng says "Byl ... mily" from the plain ones where "Był
    // ... miły" has /w/, and drops the nasal of "imię") and the prices as
    // dollars. Spoken from its spoken text the way the build speaks it
    // (voice, then trim), each is the very sound of the built file, and the
    // sound of the wrong text is not.
    void polishSaidAsWritten_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("plainLetters");
        const PhraseCatalogue catalogue;
        const PhraseEntry* richest = &catalogue.entries().front();
        for (const PhraseEntry& entry : catalogue.entries())
            // Every Polish diacritic letter is two bytes in UTF-8, one more
            // than its plain letter.
            if (entry.polishWithDiacritics.size() - entry.polish.size() >
                richest->polishWithDiacritics.size() - richest->polish.size())
                richest = &entry;
        QTest::addRow("%d.%d from its diacritics, not the plain letters", richest->subject, richest->entry)
            << richest->subject << richest->entry << true;
        QTest::newRow("5.1 fifty dollars, not \"dolar pięćdziesiąt\"") << 5 << 1 << false;
        QTest::newRow("5.3 twenty dollars, not \"dolar dwadzieścia\"") << 5 << 3 << false;
    }

    void polishSaidAsWritten()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        QFETCH(bool, plainLetters);
        if (QString(QUORVEL_ESPEAK).isEmpty())
            QSKIP("espeak-ng was not found at configure time, so the build made no recordings");
        const PhraseCatalogue catalogue;
        const PhraseEntry& e = catalogue.entry(subject, entry);
        const QString wrong = fromView(plainLetters ? e.polish : e.polishWithDiacritics);
        QVERIFY(!plainLetters || e.polishWithDiacritics.size() - e.polish.size() >= 8);
        const QString file = QString::fromStdString(e.polishWaveFile().substr(1));
        const QString built = QFileInfo(QCoreApplication::applicationDirPath() + "/" + file).canonicalFilePath();
        QVERIFY2(!built.isEmpty(), qPrintable(file + " was not built"));
        // A real recording copied in over the build's says what it says.
        const QList<QByteArray> record = contentOf(built + ".spoken").trimmed().split(' ');
        const QByteArray content = QCryptographicHash::hash(contentOf(built), QCryptographicHash::Sha256).toHex();
        if (record.size() != 3 || record[2] != content)
            QSKIP(qPrintable(file + " is a recording copied in, not one the build made"));

        QTemporaryDir right, other;
        const QString spoken = QString::fromStdString(spokenText(e, Language::Polish));
        QVERIFY(speak(right.path(), file + "\tespeak-ng:pl\t" + spoken, QUORVEL_SOX));
        QVERIFY(speak(other.path(), file + "\tespeak-ng:pl\t" + wrong, QUORVEL_SOX));
        const std::optional<Wave> builtWave = readWave(built);
        const std::optional<Wave> rightWave = readWave(right.path() + "/" + file);
        const std::optional<Wave> wrongWave = readWave(other.path() + "/" + file);
        QVERIFY(builtWave && rightWave && wrongWave);
        QVERIFY2(rightWave->samples != wrongWave->samples, "the two texts make no difference to espeak-ng");
        QVERIFY2(builtWave->samples != wrongWave->samples, qPrintable(file + " says \"" + wrong + "\""));
        QCOMPARE(builtWave->rate, rightWave->rate);
        QVERIFY2(builtWave->samples == rightWave->samples, qPrintable(file + " is not the sound of \"" + spoken + "\""));
    }

    // What a listener hears in the English price recordings, written down by
    // a speech recogniser (pocketsphinx's US English model): a number of
    // dollars, where "$50" read as written is "dollar fifty".
    void englishPricesHeardAsDollars_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("heard");
        QTest::newRow("5.1") << "WE5.wav" << "fifty dollars";
        QTest::newRow("5.3") << "WE5_3.wav" << "twenty dollars";
    }

    void englishPricesHeardAsDollars()
    {
        QFETCH(QString, file);
        QFETCH(QString, heard);
        if (QString(QUORVEL_POCKETSPHINX).isEmpty() || QString(QUORVEL_SOX).isEmpty())
            QSKIP("needs pocketsphinx and sox");
        const QString built = QCoreApplication::applicationDirPath() + "/" + file;
        QVERIFY2(QFile::exists(built), qPrintable(file + " was not built"));
        QTemporaryDir directory;
        // The model hears 16 kHz; a little silence first lets it settle
        // before the first word, and without sox's dither (-D) the file is
        // heard the same way every run.
        const QString sixteen = directory.path() + "/16k.wav";
        QCOMPARE(QProcess::execute(QUORVEL_SOX, {"-D", built, "-r", "16000", "-c", "1", "-b", "16", sixteen, "pad", "0.3", "0.3"}), 0);
        const QString model = "/usr/share/pocketsphinx/model/en-us";
        QString failure;
        const auto recogniser =
            test::runChild(QUORVEL_POCKETSPHINX, {"-infile", sixteen, "-hmm", model + "/en-us", "-lm", model + "/en-us.lm.bin",
                                                  "-dict", model + "/cmudict-en-us.dict", "-logfn", "/dev/null"},
                           120000, failure);
        QVERIFY2(recogniser, qPrintable(failure));
        QVERIFY2(recogniser->exitCode == 0, qPrintable(recogniser->describe()));
        const QString words = QString::fromUtf8(recogniser->standardOutput).simplified();
        QVERIFY2(words.contains(heard), qPrintable(file + " was heard as \"" + words + "\""));
    }

    // What every recording says: a reader's form, with no "$" that
    // espeak-ng would read "dollar fifty" and no spaced apostrophe ("I 've",
    // said "I vee").
    void spokenTextsReadAsAReaderSaysThem_data()
    {
        QTest::addColumn<QString>("spoken");
        const PhraseCatalogue catalogue;
        for (const PhraseEntry& entry : catalogue.entries()) {
            QTest::newRow(entry.englishWaveFile().c_str() + 1) << QString::fromStdString(spokenText(entry, Language::English));
            QTest::newRow(entry.polishWaveFile().c_str() + 1) << QString::fromStdString(spokenText(entry, Language::Polish));
        }
    }

    void spokenTextsReadAsAReaderSaysThem()
    {
        QFETCH(QString, spoken);
        QVERIFY2(!spoken.contains('$'), qPrintable(spoken));
        QVERIFY2(!spoken.contains(" '"), qPrintable(spoken));
        QVERIFY(!spoken.trimmed().isEmpty());
    }

    // Each spoken form stands in for text that its entry holds exactly once,
    // so none of them is silently lost when a sentence is rewritten, and the
    // recording differs from the shown text only there.
    void spokenFormsReplaceWhatTheTextHolds_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < qsizetype(spokenForms().size()); ++i) {
            const SpokenForm& form = spokenForms()[std::size_t(i)];
            QTest::addRow("%d.%d %s %s", form.subject, form.entry, form.language == Language::English ? "en" : "pl",
                          std::string(form.shown).c_str()) << int(i);
        }
    }

    void spokenFormsReplaceWhatTheTextHolds()
    {
        QFETCH(int, index);
        const SpokenForm& form = spokenForms()[std::size_t(index)];
        const PhraseCatalogue catalogue;
        const PhraseEntry& entry = catalogue.entry(form.subject, form.entry);
        const QString shown = fromView(form.language == Language::English ? entry.english : entry.polishWithDiacritics);
        QCOMPARE(shown.count(fromView(form.shown)), 1);
        QString expected = shown;
        expected.replace(fromView(form.shown), fromView(form.spoken));
        QCOMPARE(QString::fromStdString(spokenText(entry, form.language)), expected);
    }

    // The two price entries say a number of dollars in both languages.
    void pricesAreSaidAsDollars_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("polish");
        QTest::newRow("5.1") << 1 << "50 dollars" << "50 dolarów";
        QTest::newRow("5.3") << 3 << "20 dollars" << "20 dolarów";
    }

    void pricesAreSaidAsDollars()
    {
        QFETCH(int, entry);
        QFETCH(QString, english);
        QFETCH(QString, polish);
        const PhraseCatalogue catalogue;
        const PhraseEntry& e = catalogue.entry(5, entry);
        QVERIFY(QString::fromStdString(spokenText(e, Language::English)).contains(english));
        QVERIFY(QString::fromStdString(spokenText(e, Language::Polish)).contains(polish));
        QVERIFY(fromView(e.english).contains('$') && fromView(e.polish).contains('$'));
    }
};

QTEST_GUILESS_MAIN(TestRecordings)
#include "test_recordings.moc"
