// Which wave file a "Say it" button asks for: the box's text looked up in the
// catalogue, checked as the exact paths handed to the player.

#include "browse/subject_cursors.h"
#include "catalogue/phrase_catalogue.h"
#include "sound/sound_lookup.h"
#include "support/recording_sink.h"

#include <QtTest>

#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace quorvel;

// Runs two data-driven tests over one shared catalogue. A fixed table covers near-miss texts,
// wrong-language boxes and odd directories, and a generated one covers the catalogue entry by
// entry. Both go through pathsPlayed, which gives the lookup a recording sink in place of a player
// and returns the paths it received with the call's own count. The metatype declarations let the
// custom types travel through QTest's data columns.
Q_DECLARE_METATYPE(quorvel::Language)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Built on first use and kept until the program ends, so the entry references taken from it below
// stay valid.
const PhraseCatalogue& catalogue()
{
    static const PhraseCatalogue instance;
    return instance;
}

// What a box shows after `clicks` clicks on one subject's buttons, found the
// way the window finds it: the subject cursor, then the catalogue.
std::string shownAfter(int subject, int clicks, Language language)
{
    // New cursors on each call, so a row's clicks count from the start whatever other rows did.
    SubjectCursors cursors(subjectEntryCounts());
    // Stays 0 if there are no clicks, while the catalogue's numbering in these rows starts at 1,
    // so callers pass at least one click.
    int entry = 0;
    for (int i = 0; i < clicks; ++i)
        entry = cursors.advance(subject).entry;
    const PhraseEntry& e = catalogue().entry(subject, entry);
    return std::string(language == Language::English ? e.english : e.polish);
}

constexpr auto E = Language::English;
constexpr auto P = Language::Polish;

const std::string kDir = "/opt/quorvel";
const std::string k61English = "My kitchen sink is clogged! What is wrong with the drain?";
const std::string k61Polish = "Moj zlew kuchenny jest zapchany. Co jest zepsute z tym odplywem?";
// The two spaces after the question mark are part of the catalogue text. A row below repeats the
// sentence with one space and expects no path.
const std::string k51English = "Excuse me, how much does it cost?  It costs $50. That is too expensive!";
const std::string k121English = "Excuse me, what time is it? It's quarter after two.";

// One row of the lookup table. An empty `played` means the sink must receive nothing and the count
// must be 0.
struct Case {
    const char* name;
    Language language;
    std::string box;
    std::string directory;
    std::vector<std::string> played;
};

// Expected paths are the directory, a backslash, WE or WP, the subject number, then _entry for
// entries after the first: 12.6 in Polish ends in \WP12_6.wav, 10.1 in English in \WE10.wav. The
// backslash is added even after a directory that already ends in a separator.
std::vector<Case> cases()
{
    return {
        {"empty Text1 before any subject click", E, "", kDir, {}},
        {"empty Text2 before any subject click", P, "", kDir, {}},
        {"6.1 English", E, k61English, kDir, {kDir + "\\WE6.wav"}},
        {"6.1 Polish", P, k61Polish, kDir, {kDir + "\\WP6.wav"}},
        {"HOUSING once, English", E, shownAfter(6, 1, E), kDir, {kDir + "\\WE6.wav"}},
        {"HOUSING twice, English", E, shownAfter(6, 2, E), kDir, {kDir + "\\WE6_2.wav"}},
        {"HOUSING twice, Polish", P, shownAfter(6, 2, P), kDir, {kDir + "\\WP6_2.wav"}},
        {"HOUSING five times shows 6.1 again, English", E, shownAfter(6, 5, E), kDir, {kDir + "\\WE6.wav"}},
        {"HOUSING five times shows 6.1 again, Polish", P, shownAfter(6, 5, P), kDir, {kDir + "\\WP6.wav"}},
        {"6.1 with its first letter in lower case", E, "m" + k61English.substr(1), kDir, {}},
        {"6.1 with a space added at its end", E, k61English + " ", kDir, {}},
        {"6.1 Polish with a space added at its start", P, " " + k61Polish, kDir, {}},
        {"5.1 with both spaces after the question mark", E, k51English, kDir, {kDir + "\\WE5.wav"}},
        {"5.1 with one space after the question mark", E,
         "Excuse me, how much does it cost? It costs $50. That is too expensive!", kDir, {}},
        {"12.1 typed while 6.1 is shown", E, k121English, kDir, {kDir + "\\WE12.wav"}},
        {"an English text in Text2", P, k61English, kDir, {}},
        {"a Polish text in Text1", E, k61Polish, kDir, {}},
        {"12.6, the last entry", P, shownAfter(12, 6, P), kDir, {kDir + "\\WP12_6.wav"}},
        {"10.1 has no _1 suffix", E, shownAfter(10, 1, E), kDir, {kDir + "\\WE10.wav"}},
        {"program in the root directory", E, k61English, "/", {"/\\WE6.wav"}},
        {"Windows root directory keeps both backslashes", P, k61Polish, "C:\\", {"C:\\\\WP6.wav"}},
        {"directory taken as given, spaces and all", E, k61English, "/home/a b/./quorvel",
         {"/home/a b/./quorvel\\WE6.wav"}},
    };
}

// QCOMPARE on string lists reports the first index that differs, with both values.
QStringList asList(const std::vector<std::string>& paths)
{
    QStringList list;
    for (const std::string& path : paths)
        list << QString::fromStdString(path);
    return list;
}

// The paths handed to the sink, and the count the call returns.
std::pair<QStringList, std::size_t> pathsPlayed(Language language, std::string_view box, std::string_view directory)
{
    // A new sink per call, so the list holds this lookup's paths alone.
    test::RecordingSink played;
    const std::size_t handed = playMatchingEntries(catalogue(), language, box, directory, played.sink());
    return {asList(played.paths), handed};
}

} // namespace

class TestSoundLookup : public QObject {
    Q_OBJECT
private slots:
    void lookup_data()
    {
        // The columns must keep the order and exact types of the values streamed into each row
        // below, and their names must match the QFETCH calls in lookup().
        QTest::addColumn<Language>("language");
        QTest::addColumn<std::string>("box");
        QTest::addColumn<std::string>("directory");
        QTest::addColumn<std::vector<std::string>>("played");
        for (const Case& c : cases())
            QTest::newRow(c.name) << c.language << c.box << c.directory << c.played;
    }

    void lookup()
    {
        QFETCH(Language, language);
        QFETCH(std::string, box);
        QFETCH(std::string, directory);
        QFETCH(std::vector<std::string>, played);

        const auto [paths, handed] = pathsPlayed(language, box, directory);
        QCOMPARE(paths, asList(played));
        // Checks the returned count separately, since the sink could get the right paths while the
        // call reports another number.
        QCOMPARE(handed, played.size());
    }

    // Every entry, both languages: its own text, and nothing else, plays
    // its own file.
    void everyEntryFindsItsOwnFile_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<int>("entry");
        for (const PhraseEntry& e : catalogue().entries())
            QTest::addRow("%d.%d", e.subject, e.entry) << e.subject << e.entry;
    }

    // The directory is just "d" and is joined to the file name with no separator, so the name must
    // bring its own leading backslash, as in d\WE6.wav. The whole list is compared, so a second
    // path fails the row too.
    void everyEntryFindsItsOwnFile()
    {
        QFETCH(int, subject);
        QFETCH(int, entry);
        const PhraseEntry& e = catalogue().entry(subject, entry);
        for (const Language language : {E, P}) {
            const bool english = language == E;
            const std::string file = english ? e.englishWaveFile() : e.polishWaveFile();
            QCOMPARE(pathsPlayed(language, english ? e.english : e.polish, "d").first, asList({"d" + file}));
        }
    }
};

// Creates no application object. That is enough for plain text lookups, but a test needing widgets
// or an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestSoundLookup)
#include "test_sound_lookup.moc"
