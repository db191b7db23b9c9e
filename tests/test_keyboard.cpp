// The whole window by keyboard alone: Tab reaches every button in the tab
// order, and Space or Enter presses the focused one, with the same results
// as a mouse click.

#include "app/form1.h"
#include "support/app_setup.h"
#include "support/form1_fixture.h"

#include <QLineEdit>
#include <QtTest>

using namespace quorvel;

namespace {

void tabTo(const char* name)
{
    for (int i = 0; i < 60 && QApplication::focusWidget()->objectName() != QLatin1String(name); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpApplication(); }

    void housingFourTimesThenSayItInPolish_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }

    void housingFourTimesThenSayItInPolish()
    {
        QFETCH(int, key);
        test::ShownForm1 byKeyboard(test::Speech::Recorded);
        const std::vector<std::string>& played = byKeyboard.played.paths;
        QVERIFY(QTest::qWaitForWindowActive(&byKeyboard));
        byKeyboard.ui().englishSubject[0]->setFocus();

        tabTo("Command6e");
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            // Enter, like a click, animates the press before it fires.
            QTRY_COMPARE(byKeyboard.cursors().cursor(6), i + 1);
        }
        tabTo("Command102");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(played.size(), std::size_t(1));

        // The same by mouse.
        test::ShownForm1 byMouse(test::Speech::Recorded);
        const std::vector<std::string>& heard = byMouse.played.paths;
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(byMouse.ui().englishSubject[5], Qt::LeftButton);
        QTest::mouseClick(byMouse.ui().Command102, Qt::LeftButton);

        QCOMPARE(played, heard);
        QVERIFY(played.front().ends_with("\\WP6_4.wav"));
        QCOMPARE(byKeyboard.ui().Text1->text(), byMouse.ui().Text1->text());
        QCOMPARE(byKeyboard.ui().Text2->text(), byMouse.ui().Text2->text());
        QCOMPARE(byKeyboard.ui().Picture1->isVisible(), false);
        QCOMPARE(byMouse.ui().Picture1->isVisible(), false);
        // Picture3(0), Picture3(1) and Picture4(0).
        const std::pair<MarkKind, int> marks[] = {{MarkKind::Hook, 0}, {MarkKind::Hook, 1}, {MarkKind::Slash, 0}};
        for (const auto& [kind, slot] : marks) {
            QVERIFY(byKeyboard.marks().member(kind, slot)->isVisible());
            QCOMPARE(byKeyboard.marks().member(kind, slot)->pos(), byMouse.marks().member(kind, slot)->pos());
        }
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
