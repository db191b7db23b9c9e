// Whatever a user does to the boxes and buttons, the window neither stalls
// nor changes more than it should: a megabyte pasted into either box, text
// in other alphabets, a thousand speech clicks in a row through the real
// sound device (SDL's dummy driver here), a click that must not wait for
// its sound, and a machine without the sound libraries.
//
// Run with --without-sound-library: the child that the last test starts,
// where loading libsndfile or SDL2 fails; it runs the WithoutSoundLibrary
// tests.

#include "app/form1.h"
#include "sound/sound_device.h"
#include "support/app_setup.h"
#include "support/child_process.h"
#include "support/form1_fixture.h"

#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

using namespace quorvel;

Q_DECLARE_METATYPE(quorvel::Language)

class TestRobustness : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpApplication(); }

    void aMegabytePastedIntoEitherBox_data()
    {
        QTest::addColumn<Language>("language");
        QTest::newRow("Text1") << Language::English;
        QTest::newRow("Text2") << Language::Polish;
    }

    void aMegabytePastedIntoEitherBox()
    {
        QFETCH(Language, language);
        test::ShownForm1 form(test::Speech::Recorded);
        const std::vector<std::string>& played = form.played.paths;
        QTest::mouseClick(form.ui().englishSubject[2], Qt::LeftButton);
        const QPoint markBefore = form.marks().member(MarkKind::Slash, 7)->pos();

        QString megabyte;
        megabyte.reserve(1 << 20);
        while (megabyte.size() < (1 << 20))
            megabyte += QStringLiteral("Moj zlew kuchenny jest zapchany. ");
        megabyte.truncate(1 << 20);
        QApplication::clipboard()->setText(megabyte);
        auto* edit = test::textBox(form, language);
        edit->setFocus();
        edit->selectAll();
        edit->paste();
        QCOMPARE(edit->text().size(), qsizetype(1 << 20));
        QCoreApplication::processEvents();

        QTest::mouseClick(test::sayButton(form, language), Qt::LeftButton);
        QVERIFY(played.empty());
        QVERIFY(form.marks().member(MarkKind::Slash, 7)->isVisible());
        QCOMPARE(form.marks().member(MarkKind::Slash, 7)->pos(), markBefore);

        QTest::mouseClick(form.ui().polishSubject[2], Qt::LeftButton);
        QCOMPARE(edit->text().toStdString(),
                 std::string(language == Language::English ? form.catalogue().entry(3, 2).english : form.catalogue().entry(3, 2).polish));
    }

    void lettersOfOtherAlphabetsMatchNothing()
    {
        test::ShownForm1 form(test::Speech::Recorded);
        const std::vector<std::string>& played = form.played.paths;
        auto* text2 = form.ui().Text2;
        for (const QString& typed : {QStringLiteral("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?"),
                                     QStringLiteral("Как дела?"), QStringLiteral("\u0000\uFFFF\U0001F600")}) {
            text2->setText(typed);
            QTest::mouseClick(form.ui().Command102, Qt::LeftButton);
        }
        QVERIFY(played.empty());
    }

    void aThousandSpeechClicksInARow()
    {
        // Every path is still played through the real sound device.
        test::ShownForm1 form(test::Speech::RecordedAndPlayed);
        const std::vector<std::string>& played = form.played.paths;
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        const QString english = form.ui().Text1->text();
        std::vector<std::string> expected;
        const std::string directory = QCoreApplication::applicationDirPath().toStdString();
        for (int i = 0; i < 1000; ++i) {
            QTest::mouseClick(i % 2 ? form.ui().Command101 : form.ui().Command102, Qt::LeftButton);
            expected.push_back(directory + (i % 2 ? "\\WE6.wav" : "\\WP6.wav"));
        }
        QCOMPARE(played.size(), expected.size());
        for (std::size_t i = 0; i < played.size(); ++i)
            QVERIFY2(played[i] == expected[i], qPrintable(QString("click %1 played %2").arg(i + 1).arg(QString::fromStdString(played[i]))));
        QCOMPARE(form.ui().Text1->text(), english);
        QCOMPARE(form.cursors().cursor(6), 1);
        QVERIFY(form.marks().member(MarkKind::Slash, 1)->isVisible());
    }

    // The classic call is made asynchronous: the click hands the sound over
    // and returns while it still plays, so the window answers meanwhile.
    void aSpeechClickReturnsWhileItsSoundPlays_data()
    {
        QTest::addColumn<Language>("language");
        QTest::newRow("Command101") << Language::English;
        QTest::newRow("Command102") << Language::Polish;
    }

    void aSpeechClickReturnsWhileItsSoundPlays()
    {
        QFETCH(Language, language);
        sound::closeSoundDevice(); // silent, whatever ran before
        Form1 form;
        form.show();
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        QVERIFY(!sound::soundIsPlaying());
        QTest::mouseClick(test::sayButton(form, language), Qt::LeftButton);
        QVERIFY(sound::soundIsPlaying()); // the recordings of 6.1 last seconds
        sound::closeSoundDevice();
    }

    // On a machine without libsndfile, libpulse or SDL2: a child whose
    // library path finds an empty file of that name first, so that loading
    // it fails.
    void withoutTheSoundLibrary_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("no libsndfile") << "libsndfile.so.1";
        QTest::newRow("no libpulse") << "libpulse.so.0";
        // SDL plays where no server answers, as here.
        QTest::newRow("no SDL2") << "libSDL2-2.0.so.0";
    }

    void withoutTheSoundLibrary()
    {
        QFETCH(QString, library);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile fake(dir.filePath(library));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_LIBRARY_PATH", dir.path());
        // Were the library loaded after all, this file would be written.
        env.insert("SDL_AUDIODRIVER", "disk");
        env.insert("SDL_DISKAUDIOFILE", dir.filePath("played.raw"));
        QString failure;
        const auto child =
            test::runChild(QCoreApplication::applicationFilePath(), {"--without-sound-library"}, env, 60000, failure);
        QVERIFY2(child, qPrintable("the window without " + library + ": " + failure));
        QVERIFY2(child->exitCode == 0, qPrintable(child->describe()));
        QVERIFY(!QFile::exists(dir.filePath("played.raw")));
    }
};

// In the child, where a sound library cannot be loaded.
class WithoutSoundLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpApplication(); }

    void speechIsSilentAndTheRestOfTheWindowWorks()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        sound::prepareSoundDevice(); // as after the first paint
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        for (QWidget* button : {form.ui().Command101, form.ui().Command102, form.ui().Command102}) {
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!sound::soundIsPlaying(), 5000);
        }
        // The classic call, waiting for the sound's end, says so too.
        QVERIFY(!sound::sndPlaySound(QCoreApplication::applicationDirPath().toStdString() + "\\WP6.wav",
                                        sound::SND_NODEFAULT));
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        QCOMPARE(form.cursors().cursor(6), 2);
        QCOMPARE(form.ui().Text1->text().toStdString(), std::string(form.catalogue().entry(6, 2).english));
        QCOMPARE(form.ui().Text2->text().toStdString(), std::string(form.catalogue().entry(6, 2).polish));
        QTest::mouseClick(form.ui().polishSubject[2], Qt::LeftButton);
        QCOMPARE(form.ui().Text2->text().toStdString(), std::string(form.catalogue().entry(3, 1).polish));
        QVERIFY(form.isVisible());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--without-sound-library") == 0) {
        WithoutSoundLibrary test;
        return QTest::qExec(&test, 1, argv);
    }
    TestRobustness test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_robustness.moc"
