// The whole window by keyboard alone: Tab reaches every button in the tab
// order, and Space or Enter presses the focused one, with the same results
// as a mouse click; F7, F8 and F9 say the sentences and show the next one
// from wherever the focus is, and Ctrl+W and Ctrl+Q close the windows.

#include "app/form1.h"
#include "support/app_setup.h"
#include "support/form1_fixture.h"
#include "support/instructions_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPointer>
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

// A key as the window system hands it to the window that has the focus, so
// that it goes through Qt's shortcuts as a real key press does.
void pressInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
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

    // Each phrasebook key at every Tab stop of the window, the boxes and
    // the marks included: F7 and F8 play the sentence of their box, F9
    // shows the next entry of the subject clicked last, HOUSING here, and
    // nothing moves the focus.
    void phrasebookKeysWhereverTheFocusIs_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("played"); // empty: plays nothing, shows the next entry
        QTest::newRow("F7") << int(Qt::Key_F7) << "\\WE6.wav";
        QTest::newRow("F8") << int(Qt::Key_F8) << "\\WP6.wav";
        QTest::newRow("F9") << int(Qt::Key_F9) << "";
    }

    void phrasebookKeysWhereverTheFocusIs()
    {
        QFETCH(int, key);
        QFETCH(QString, played);
        test::ShownForm1 form(test::Speech::Recorded);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Before any subject, the next-entry key has no subject to go on with.
        pressInWindow(&form, Qt::Key_F9);
        QCoreApplication::processEvents();
        QCOMPARE(form.ui().Text1->text(), QString());

        form.ui().englishSubject[5]->setFocus();
        QTest::keyClick(form.ui().englishSubject[5], Qt::Key_Space);
        QCOMPARE(form.cursors().cursor(6), 1);
        std::size_t expectedPlays = 0;
        int expectedEntry = 1;
        QStringList visited;
        for (int stop = 0; stop < 60; ++stop) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (visited.contains(focused->objectName()))
                break;
            visited << focused->objectName();
            pressInWindow(&form, Qt::Key(key));
            if (played.isEmpty()) {
                // Shown at once: the button's pressed face shows for Qt's
                // 100 ms of a shortcut's click, and the click comes after it.
                expectedEntry = expectedEntry % form.catalogue().entryCount(6) + 1;
                QTRY_COMPARE(form.cursors().cursor(6), expectedEntry);
                QCOMPARE(form.ui().Text1->text().toStdString(), std::string(form.catalogue().entry(6, expectedEntry).english));
                QVERIFY(form.played.paths.empty());
            } else {
                ++expectedPlays;
                QTRY_COMPARE(form.played.paths.size(), expectedPlays);
                QVERIFY2(form.played.paths.back().ends_with(played.toStdString()),
                         qPrintable(focused->objectName() + ": " + QString::fromStdString(form.played.paths.back())));
                QCOMPARE(form.cursors().cursor(6), 1);
            }
            QCOMPARE(QApplication::focusWidget(), focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // Every stop: the 31 before any subject, the two arrows and a mark
        // or more of the entry shown. F9 walks on through HOUSING, so a mark
        // of one entry is gone by the time Tab would reach it, and at 6.4
        // the arrows too.
        QVERIFY2(visited.size() >= (played.isEmpty() ? 31 : 33), qPrintable(visited.join(' ')));
        QVERIFY(visited.contains("Text1") && visited.contains("Text2") && visited.contains("Command103"));
    }

    // The next-entry key follows the subject button clicked last, of
    // either language, and is that button's key binding for a screen
    // reader, as F7 and F8 are the speech buttons'.
    void nextEntryKeyFollowsTheLastSubject()
    {
        test::ShownForm1 form(test::Speech::Recorded);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const auto binding = [](QWidget* button) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
            QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
            return actions ? actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).join(';') : QString();
        };
        QCOMPARE(binding(form.ui().Command101), QStringLiteral("F7"));
        QCOMPARE(binding(form.ui().Command102), QStringLiteral("F8"));
        QCOMPARE(binding(form.ui().Command103), QString());
        QCOMPARE(binding(form.ui().englishSubject[2]), QString());

        QTest::mouseClick(form.ui().englishSubject[2], Qt::LeftButton); // TRAVEL: 3.1
        QCOMPARE(binding(form.ui().englishSubject[2]), QStringLiteral("F9"));
        QTest::mouseClick(form.ui().polishSubject[7], Qt::LeftButton); // ZYCIE: 8.1
        QCOMPARE(binding(form.ui().englishSubject[2]), QString());
        QCOMPARE(binding(form.ui().polishSubject[7]), QStringLiteral("F9"));
        form.ui().Text2->setFocus();
        pressInWindow(&form, Qt::Key_F9);
        QTRY_COMPARE(form.cursors().cursor(8), 2);
        QCOMPARE(form.cursors().cursor(3), 1);
        QTest::mouseClick(form.ui().englishSubject[2], Qt::LeftButton); // 3.2
        pressInWindow(&form, Qt::Key_F9);
        QTRY_COMPARE(form.cursors().cursor(3), 3);
        QCOMPARE(form.cursors().cursor(8), 2);
    }

    // Ctrl+W closes the window that has the focus and leaves the other
    // open; Ctrl+Q closes both, whichever has the focus.
    void closeKeys_data()
    {
        QTest::addColumn<bool>("fromInstructions");
        QTest::addColumn<bool>("quit");
        QTest::newRow("Ctrl+W in the main window") << false << false;
        QTest::newRow("Ctrl+W in the instructions") << true << false;
        QTest::newRow("Ctrl+Q in the main window") << false << true;
        QTest::newRow("Ctrl+Q in the instructions") << true << true;
    }

    void closeKeys()
    {
        QFETCH(bool, fromInstructions);
        QFETCH(bool, quit);
        auto* form = new test::ShownForm1(test::Speech::Recorded);
        form->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> main(form);
        QPointer<QWidget> instructions;
        const auto cleanUp = qScopeGuard([&] {
            delete main.data();
            delete instructions.data();
        });
        QVERIFY(QTest::qWaitForWindowActive(form));
        instructions = test::openThroughHelp(*form);
        QVERIFY(instructions);
        QPointer<QWidget> target = fromInstructions ? instructions : main;
        QPointer<QWidget> other = fromInstructions ? main : instructions;
        target->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target));
        pressInWindow(target, quit ? Qt::Key_Q : Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!target || !target->isVisible());
        if (quit)
            QTRY_VERIFY(!other || !other->isVisible());
        else
            QVERIFY(other && other->isVisible());
    }

    // Help/Pomoc pressed with Space, then Escape or Ctrl+W in the
    // instructions window: it closes, and the keyboard is back on
    // Help/Pomoc in the active main window.
    void instructionsCloseByKeyAndTheFocusReturns_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void instructionsCloseByKeyAndTheFocusReturns()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        test::ShownForm1 form(test::Speech::Recorded);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ui().Command103->setFocus();
        QTest::keyClick(form.ui().Command103, Qt::Key_Space);
        QTRY_COMPARE(test::instructionWindows().size(), qsizetype(1));
        QPointer<FrmInstructions> instructions(test::instructionWindows().front());
        QVERIFY(QTest::qWaitForWindowActive(instructions));
        pressInWindow(instructions, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!instructions || !instructions->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        QCOMPARE(QApplication::focusWidget(), form.ui().Command103);
        QVERIFY(form.isVisible());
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

    // F7 and F8 make the window busy for a screen reader while their
    // sentence plays, and say its end, once the sound engine tells it,
    // through the control that has the focus; a key that plays nothing
    // changes neither.
    void sentenceEndSaidThroughTheFocus_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("said");
        const QString english = QStringLiteral("End of the English sentence/Koniec zdania po angielsku");
        const QString polish = QStringLiteral("Koniec zdania po polsku/End of the Polish sentence");
        QTest::newRow("F7 on Help/Pomoc") << int(Qt::Key_F7) << "Command103" << "Help/Pomoc" << english;
        QTest::newRow("F8 on Help/Pomoc") << int(Qt::Key_F8) << "Command103" << "Help/Pomoc" << polish;
        QTest::newRow("F7 in the Polish box") << int(Qt::Key_F7) << "Text2" << "Polski/Polish" << english;
        QTest::newRow("F8 on TRAVEL") << int(Qt::Key_F8) << "Command3e" << "TRAVEL" << polish;
        QTest::newRow("F7 with no English sentence") << int(Qt::Key_F7) << "Command103" << "Help/Pomoc" << "";
    }

    void sentenceEndSaidThroughTheFocus()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(QString, spoken);
        QFETCH(QString, said);
        test::ShownForm1 form;
        bool playing = false;
        int asked = 0;
        form.setSoundOutput(form.played.sink(), [&] {
            ++asked;
            return playing;
        });
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.click("Command6e");
        if (said.isEmpty())
            form.ui().Text1->setText(QStringLiteral("not a sentence"));
        QWidget* focused = form.control(focus.toStdString());
        focused->setFocus();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
        const auto name = [&] { return QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name); };
        QVERIFY(!window->state().busy);

        playing = true;
        pressInWindow(&form, Qt::Key(key));
        if (said.isEmpty()) {
            // The key's click comes after Qt's 100 ms of its pressed face.
            QTRY_VERIFY(!form.ui().Command101->isDown());
            QCoreApplication::processEvents();
            QVERIFY(form.played.paths.empty());
            QVERIFY(!window->state().busy);
            QCOMPARE(asked, 0);
            QCOMPARE(name(), spoken);
            return;
        }
        QTRY_COMPARE(form.played.paths.size(), std::size_t(1));
        QVERIFY(window->state().busy);
        // Nothing is said while the sentence plays, however often the
        // window asks.
        QTRY_VERIFY(asked >= 3);
        QCOMPARE(name(), spoken);
        QVERIFY(window->state().busy);

        playing = false;
        QTRY_COMPARE(name(), spoken + QStringLiteral(": ") + said);
        QVERIFY(!window->state().busy);
        // Then the window asks no more: four of its intervals go by without
        // a question. (After the next key the window asks again, 50 ms on,
        // which a busy machine can let pass before the key's sentence is
        // seen here, so the silence is held before that key.)
        const int askedAtEnd = asked;
        QTest::qWait(200);
        QCOMPARE(asked, askedAtEnd);
        // The same end again is said again: its name changes, which is what
        // a screen reader hears.
        playing = true;
        pressInWindow(&form, Qt::Key(key));
        QTRY_COMPARE(form.played.paths.size(), std::size_t(2));
        QVERIFY(window->state().busy);
        QTRY_VERIFY(asked > askedAtEnd);
        playing = false;
        QTRY_VERIFY(!window->state().busy);
        QVERIFY(name() != spoken + QStringLiteral(": ") + said);
        QCOMPARE(name().trimmed(), spoken + QStringLiteral(": ") + said);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
