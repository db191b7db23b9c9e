// The whole window by keyboard alone: Tab reaches every button in the tab
// order, and Space or Enter presses the focused one, with the same results
// as a mouse click.

#include "app/form1.h"
#include "support/app_setup.h"
#include "support/form1_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <cmath>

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

    // The keyboard focus can be seen on every kind of stop, in a colour that
    // stands out 3:1 from the pixel it replaces: the grey subject buttons,
    // whose dotted rectangle was #7F7F7F on #808080, the arrows and the
    // marks, which showed none. The top buttons keep the classic rectangle,
    // the inverse of their face.
    void focusCanBeSeen_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("classicInverse");
        QTest::newRow("grey subject button") << "Command6e" << false;
        QTest::newRow("top button") << "Command101" << true;
        QTest::newRow("arrow") << "Picture1" << false;
        QTest::newRow("mark of 6.1") << "Picture4(0)" << false;
    }

    void focusCanBeSeen()
    {
        QFETCH(QString, control);
        QFETCH(bool, classicInverse);
        test::ShownForm1 form;
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ui().englishSubject[5]->click();
        form.ui().englishSubject[0]->setFocus();
        auto* widget = form.control(control.toStdString());
        const QImage unfocused = widget->grab().toImage();
        tabTo(qPrintable(control));
        const QImage focused = widget->grab().toImage();
        QCOMPARE(focused.size(), unfocused.size());

        const auto luminance = [](QRgb c) {
            const auto channel = [](int v) {
                const double f = v / 255.0;
                return f <= 0.03928 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
        };
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                const QRgb before = unfocused.pixel(x, y);
                const QRgb after = focused.pixel(x, y);
                if (before == after)
                    continue;
                ++changed;
                const double a = luminance(before);
                const double b = luminance(after);
                QVERIFY2((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0,
                         qPrintable(QStringLiteral("at %1,%2: %3 over %4").arg(x).arg(y)
                                        .arg(QColor(after).name(), QColor(before).name())));
                if (classicInverse)
                    QCOMPARE(after & 0xffffff, ~before & 0xffffff);
            }
        }
        // A ring, or the whole of a mark (2 by 2 pixels for a slash).
        QVERIFY2(changed >= std::min(12, focused.width() * focused.height()), qPrintable(QString::number(changed)));
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
