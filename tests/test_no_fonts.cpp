// Without its font files beside the executable the program still starts
// and works, drawing with a fallback face.

#include "app/form1.h"
#include "app/module1.h"
#include "support/form1_fixture.h"
#include "support/instructions_fixture.h"
#include "platform/fonts.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

// Starts the program on an empty font directory, then takes one form through a phrase, playback
// and the help window, all drawn with the substitute face.
class TestNoFonts : public QObject {
    Q_OBJECT

private slots:
    void startsAndWorksWithAFallbackFace()
    {
        const QTemporaryDir emptyDirectory;
        // A false result is expected here, and the rest of the test shows it is not fatal.
        QVERIFY(!initialise(*qApp, emptyDirectory.path()));
        // QFontInfo gives the face actually matched; QFont::family() would only repeat the
        // requested name.
        QVERIFY(QFontInfo(platform::windowFont()).family() != QLatin1String("Quorvel Sans"));

        test::ShownForm1 form(test::Speech::Recorded);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        QCOMPARE(form.ui().Text2->text(), QStringLiteral("Moj zlew kuchenny jest zapchany. Co jest zepsute z tym odplywem?"));
        QTest::mouseClick(form.ui().Command102, Qt::LeftButton);
        // One path after two clicks: choosing the phrase played nothing by itself.
        QCOMPARE(form.played.paths.size(), std::size_t(1));
        test::clickHelp(form);
        const QList<FrmInstructions*> windows = test::instructionWindows();
        // Must precede front(), which is undefined on an empty list; a failed QCOMPARE returns at
        // once.
        QCOMPARE(windows.size(), 1);
        QWidget* help = windows.front();
        QVERIFY(help && help->isVisible());
        form.grab(); // draws without the faces
        help->close();
    }
};

QTEST_MAIN(TestNoFonts)
#include "test_no_fonts.moc"
