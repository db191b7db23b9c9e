// The program started as main starts it: the application attributes, the
// application, then startUp, and what that leaves set up. And the sound
// path of a speech click, taken from the executable's directory whatever
// the working directory is.

#include "app/form1.h"
#include "app/module1.h"
#include "platform/classic_style.h"
#include "platform/fonts.h"
#include "support/form1_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void startsAsMainStartsIt()
    {
        const QPointer<Form1> form = startUp(*qApp);
        QVERIFY(form);

        // The program's own face, for the application and the controls.
        const QString family = QString::fromLatin1(platform::kFontFamily);
        QCOMPARE(QFontInfo(QApplication::font()).family(), family);
        QCOMPARE(QApplication::font().pixelSize(), 13);
        for (QWidget* control : std::initializer_list<QWidget*>{form->ui().Text2, form->ui().englishSubject[5], form->ui().Command101})
            QCOMPARE(QFontInfo(control->font()).family(), family);

        // The classic style and palette. An independent oracle: the
        // classic standard scheme's colours, typed in.
        QVERIFY(qobject_cast<platform::ClassicStyle*>(QApplication::style()));
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(palette.color(QPalette::Button), QColor(192, 192, 192));
        QCOMPARE(palette.color(QPalette::Base), QColor(255, 255, 255));
        QCOMPARE(palette.color(QPalette::WindowText), QColor(0, 0, 0));
        QCOMPARE(palette.color(QPalette::Light), QColor(255, 255, 255));
        QCOMPARE(palette.color(QPalette::Midlight), QColor(223, 223, 223));
        QCOMPARE(palette.color(QPalette::Dark), QColor(128, 128, 128));
        QCOMPARE(palette.color(QPalette::Shadow), QColor(0, 0, 0));
        QCOMPARE(palette.color(QPalette::Highlight), QColor(0, 0, 128));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::ButtonText), QColor(128, 128, 128));

        // The window built, shown and centred.
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QVERIFY(form->ui().Text2);
        QVERIFY(form->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QRect screen = form->screen()->geometry();
        const QRect outer = form->frameGeometry();
        QVERIFY(qAbs(outer.left() - screen.left() - (screen.right() - outer.right())) <= 1);
        QVERIFY(qAbs(outer.top() - screen.top() - (screen.bottom() - outer.bottom())) <= 1);

        // Closing the main window disposes of it.
        QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
        form->close();
        QTRY_VERIFY(form.isNull());
    }

    // The recordings lie beside the executable: a speech click plays from
    // there, not from the working directory.
    void soundsComeFromTheExecutablesDirectory()
    {
        const QString before = QDir::currentPath();
        const QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        QVERIFY(QDir::currentPath() != QCoreApplication::applicationDirPath());

        test::ShownForm1 form(test::Speech::Recorded);
        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        QTest::mouseClick(form.ui().Command102, Qt::LeftButton);
        QVERIFY(QDir::setCurrent(before));

        const std::vector<std::string> expected{QCoreApplication::applicationDirPath().toStdString() + "\\WP6.wav"};
        QCOMPARE(form.played.paths, expected);
    }
};

// The same steps as the program's main, then the tests instead of the
// event loop.
int main(int argc, char** argv)
{
    const auto app = quorvel::makeApplication(argv[0]);
    TestStartUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_start_up.moc"
