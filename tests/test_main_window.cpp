// The main window as its user first meets it: every control where the
// layout puts it, the caption, the frame's buttons, the focus order, the
// arrow boxes and the lines of the top bar.

#include "app/form1.h"
#include "platform/controls.h"
#include "platform/strings.h"
#include "support/app_setup.h"
#include "support/form1_fixture.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

using namespace quorvel;

namespace {

struct ExpectedControl {
    const char* name;
    const char* className;
    const char* parent;
    QRect geometry; // logical pixels in the parent
    const char* caption;
    bool visibleAtStart;
};

// Pixel rectangles worked out by hand from the designer's twips (15 to a
// pixel, rounded to nearest), so a slip in the table or in the rounding
// shows up here.
const ExpectedControl kExpected[] = {
    {"Command101", "quorvel::platform::GraphicalButton", "Form1", {8, 16, 233, 57}, "Say it in English/Powiedz po Angielsku", true},
    {"Command102", "quorvel::platform::GraphicalButton", "Form1", {248, 16, 217, 57}, "Powiedz po Polsku/Say it in Polish", true},
    {"Command103", "quorvel::platform::GraphicalButton", "Form1", {472, 16, 177, 57}, "Help/Pomoc", true},
    {"Frame3", "quorvel::platform::CaptionFrame", "Form1", {8, 88, 649, 81}, "", true},
    {"Text1", "quorvel::platform::TextBox", "Frame3", {16, 16, 601, 19}, "", true},
    {"Text2", "quorvel::platform::TextBox", "Frame3", {16, 48, 601, 19}, "", true},
    {"Picture1", "quorvel::platform::PictureBox", "Frame3", {616, 16, 17, 17}, "", true},
    {"Picture2", "quorvel::platform::PictureBox", "Frame3", {616, 48, 17, 17}, "", true},
    {"Frame1", "quorvel::platform::CaptionFrame", "Form1", {8, 176, 649, 113}, "", true},
    {"Frame2", "quorvel::platform::CaptionFrame", "Form1", {8, 296, 649, 113}, "", true},
    {"Command1e", "quorvel::platform::GraphicalButton", "Frame1", {8, 16, 153, 25}, "DIRECTIONS", true},
    {"Command9e", "quorvel::platform::GraphicalButton", "Frame1", {168, 16, 153, 25}, "EMOTIONS", true},
    {"Command7e", "quorvel::platform::GraphicalButton", "Frame1", {328, 16, 153, 25}, "HEALTH", true},
    {"Command6e", "quorvel::platform::GraphicalButton", "Frame1", {488, 16, 153, 25}, "HOUSING", true},
    {"Command8e", "quorvel::platform::GraphicalButton", "Frame1", {8, 48, 153, 25}, "LIFE", true},
    {"Command10e", "quorvel::platform::GraphicalButton", "Frame1", {168, 48, 153, 25}, "MEMORY", true},
    {"Command4e", "quorvel::platform::GraphicalButton", "Frame1", {328, 48, 153, 25}, "ON THE PHONE", true},
    {"Command2e", "quorvel::platform::GraphicalButton", "Frame1", {488, 48, 153, 25}, "PERSONAL INFO", true},
    {"Command5e", "quorvel::platform::GraphicalButton", "Frame1", {8, 80, 153, 25}, "SHOPPING", true},
    {"Command12e", "quorvel::platform::GraphicalButton", "Frame1", {168, 80, 153, 25}, "TIME", true},
    {"Command11e", "quorvel::platform::GraphicalButton", "Frame1", {328, 80, 153, 25}, "TRAFFIC", true},
    {"Command3e", "quorvel::platform::GraphicalButton", "Frame1", {488, 80, 153, 25}, "TRAVEL", true},
    {"Command12p", "quorvel::platform::GraphicalButton", "Frame2", {8, 16, 153, 25}, "CZAS", true},
    {"Command2p", "quorvel::platform::GraphicalButton", "Frame2", {168, 16, 153, 25}, "DANE PERSONALNE", true},
    {"Command1p", "quorvel::platform::GraphicalButton", "Frame2", {328, 16, 153, 25}, "DYREKCJE", true},
    {"Command9p", "quorvel::platform::GraphicalButton", "Frame2", {488, 16, 153, 25}, "EMOCJE", true},
    {"Command5p", "quorvel::platform::GraphicalButton", "Frame2", {8, 48, 153, 25}, "KUPOWANIE", true},
    {"Command6p", "quorvel::platform::GraphicalButton", "Frame2", {168, 48, 153, 25}, "MIESZKANIE", true},
    {"Command10p", "quorvel::platform::GraphicalButton", "Frame2", {328, 48, 153, 25}, "PAMIEC", true},
    {"Command3p", "quorvel::platform::GraphicalButton", "Frame2", {488, 48, 153, 25}, "PODROZ", true},
    {"Command11p", "quorvel::platform::GraphicalButton", "Frame2", {8, 80, 153, 25}, "RUCH ULICZNY", true},
    {"Command4p", "quorvel::platform::GraphicalButton", "Frame2", {168, 80, 153, 25}, "TELEFONOWANIE", true},
    {"Command7p", "quorvel::platform::GraphicalButton", "Frame2", {328, 80, 153, 25}, "ZDROWIE", true},
    {"Command8p", "quorvel::platform::GraphicalButton", "Frame2", {488, 80, 153, 25}, "ZYCIE", true},
};

// The order Tab walks, from the tab positions: frames take no focus and the
// hidden marks are skipped, so after Picture2 it comes round to Command1e.
const char* const kFocusOrder[] = {
    "Command1e", "Command1p", "Command101", "Command102", "Command103", "Text1", "Text2",
    "Command2e", "Command2p", "Command4e", "Command4p", "Command5e", "Command5p", "Command6e",
    "Command6p", "Command7e", "Command7p", "Command8e", "Command8p", "Command3e", "Command3p",
    "Command10e", "Command10p", "Command11e", "Command11p", "Command12e", "Command12p",
    "Command9e", "Command9p", "Picture1", "Picture2", "Command1e",
};

// The continuation arrow, row by row: T teal, N navy, P purple, S silver,
// B blue. The box shows its top-left 13 x 13 pixels.
const char* const kArrow[] = {
    "TTTTTTTTTTTTTTTT", "TTTTTTTBTTTTTTTT", "TTTTTTTSSBTTTTTT", "TTTTTTTNPSSBTTTT",
    "BBBBBBBPNPNSSBTT", "PNPNPNPNPNPNPSSB", "NPNPNPNPNPNPNPNT", "PNPNPNPNPNPNPTTT",
    "TTTTTTTPNPNTTTTT", "TTTTTTTNPTTTTTTT", "TTTTTTTTTTTTTTTT", "TTTTTTTTTTTTTTTT",
    "TTTTTTTTTTTTTTTT",
};

QRgb arrowColour(char letter)
{
    switch (letter) {
    case 'T': return qRgb(0, 128, 128);
    case 'N': return qRgb(0, 0, 128);
    case 'P': return qRgb(128, 0, 128);
    case 'S': return qRgb(192, 192, 192);
    default: return qRgb(0, 0, 255);
    }
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpApplication(); }

    void everyControlAsLaidOut()
    {
        test::ShownForm1 form;
        for (const ExpectedControl& e : kExpected) {
            QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(e.name));
            QVERIFY2(w, e.name);
            QCOMPARE(w->metaObject()->className(), e.className);
            QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(e.parent));
            QCOMPARE(w->geometry(), e.geometry);
            QCOMPARE(w->isVisible(), e.visibleAtStart);
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                QCOMPARE(button->text(), QString::fromLatin1(e.caption));
        }
        // Text2 seen from the client area: 24..624 by 136..154 pixels.
        auto* text2 = form.ui().Text2;
        QCOMPARE(QRect(text2->mapTo(&form, QPoint(0, 0)), text2->size()), QRect(24, 136, 601, 19));
    }

    void markPicturesHiddenAboveEverything()
    {
        test::ShownForm1 form;
        // An independent oracle: the pools' arrays and sizes typed in from the design, not read from the table under test.
        struct Pool { MarkKind kind; const char* array; int count; QSize size; };
        for (const Pool& pool : {Pool{MarkKind::Hook, "Picture3", 5, {5, 3}}, Pool{MarkKind::Slash, "Picture4", 8, {2, 2}},
                                 Pool{MarkKind::Dot, "Picture5", 4, {5, 2}}}) {
            QCOMPARE(form.marks().size(pool.kind), pool.count);
            for (int i = 0; i < pool.count; ++i) {
                const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(pool.array)).arg(i);
                QWidget* w = form.marks().member(pool.kind, i);
                QVERIFY2(w, qPrintable(name));
                QCOMPARE(w->objectName(), name);
                QVERIFY(!w->isVisible());
                QCOMPARE(w->size(), pool.size);
                const bool insideDot0 = name == QLatin1String("Picture5(3)");
                QCOMPARE(w->parentWidget()->objectName(), insideDot0 ? QStringLiteral("Picture5(0)") : QStringLiteral("Form1"));
            }
        }
        // Siblings stack in child order: every mark of the window lies above Frame3.
        const QObjectList children = form.children();
        const auto frame3 = children.indexOf(form.findChild<QWidget*>("Frame3"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(children.indexOf(form.marks().member(MarkKind::Hook, i)) > frame3);
    }

    void windowFrameAndCaption()
    {
        test::ShownForm1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("QUORVEL") + QString(22, QLatin1Char(' ')) + QStringLiteral("QUORVEL"));
        QCOMPARE(form.windowTitle().size(), 36);
        QCOMPARE(form.size(), QSize(661, 423));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(form.minimumSize() != form.maximumSize()); // a sizable border
        QVERIFY(!form.windowIcon().isNull());
        const QRect screen = form.screen()->geometry();
        const QRect outer = form.frameGeometry();
        QVERIFY(qAbs(outer.left() - screen.left() - (screen.right() - outer.right())) <= 1);
        QVERIFY(qAbs(outer.top() - screen.top() - (screen.bottom() - outer.bottom())) <= 1);
    }

    void startsEmptyWithArrowsShown()
    {
        test::ShownForm1 form;
        QCOMPARE(form.ui().Text1->text(), QString());
        QCOMPARE(form.ui().Text2->text(), QString());
        for (int s = 1; s <= 12; ++s)
            QCOMPARE(form.cursors().cursor(s), 0);
        QCOMPARE(int(form.catalogue().entries().size()), 64);
    }

    void textBoxesHaveNoLengthLimit()
    {
        Form1 form;
        auto* text1 = form.ui().Text1;
        const QString longText(100000, QLatin1Char('x'));
        text1->setText(longText);
        QCOMPARE(text1->text().size(), longText.size());
    }

    void resizingMovesNothing()
    {
        test::ShownForm1 form;
        form.resize(900, 600);
        QCoreApplication::processEvents();
        for (const ExpectedControl& e : kExpected)
            QCOMPARE(form.findChild<QWidget*>(QString::fromLatin1(e.name))->geometry(), e.geometry);
        form.resize(300, 200);
        QCoreApplication::processEvents();
        QCOMPARE(form.ui().Command103->geometry(), QRect(472, 16, 177, 57));
    }

    void tabWalksTheTabPositions()
    {
        test::ShownForm1 form;
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ui().englishSubject[0]->setFocus();
        QStringList walked{QApplication::focusWidget()->objectName()};
        for (std::size_t i = 1; i < std::size(kFocusOrder); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QStringList expected;
        for (const char* name : kFocusOrder)
            expected << QString::fromLatin1(name);
        QCOMPARE(walked, expected);
    }

    void arrowBoxesShowTheTopLeftOfTheArrow()
    {
        test::ShownForm1 form;
        for (QWidget* box : {form.ui().Picture1, form.ui().Picture2}) {
            const test::Grab grab(box);
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 13; ++x)
                    QCOMPARE(QColor(grab.at(x + 2, y + 2)), QColor(arrowColour(kArrow[y][x])));
            // The sunken border: shadow outside on the top and left edges.
            QCOMPARE(QColor(grab.at(0, 5)), QColor(128, 128, 128));
            QCOMPARE(QColor(grab.at(16, 5)), QColor(255, 255, 255));
        }
    }

    void topBarLinesOnTheWindowSurface()
    {
        test::ShownForm1 form;
        const test::Grab grab(&form);
        const QColor black(0, 0, 0);
        QCOMPARE(QColor(grab.at(4, 8)), black);   // Line1 left of the first button
        QCOMPARE(QColor(grab.at(300, 80)), black); // Line2 under the buttons
        QCOMPARE(QColor(grab.at(0, 40)), black);  // Line3
        QCOMPARE(QColor(grab.at(656, 40)), black); // Line4
        QCOMPARE(QColor(grab.at(4, 40)), QColor(192, 192, 192));
        // One whole logical pixel thick at any device pixel ratio.
        for (const QPoint p : {QPoint(4, 8), QPoint(300, 80), QPoint(0, 40), QPoint(656, 40)})
            QVERIFY(grab.solid(p.x(), p.y()));
        QCOMPARE(QColor(grab.at(300, 79)), QColor(192, 192, 192));
        QCOMPARE(QColor(grab.at(300, 81)), QColor(192, 192, 192));
    }

    void subjectButtonsCarryTheSubjectsCaptions()
    {
        Form1 form;
        for (const Subject& s : subjects()) {
            const auto caption = [&](char language) { return test::subjectButton(form, s.number, language)->text(); };
            QCOMPARE(caption('e'), platform::toQString(s.englishCaption));
            QCOMPARE(caption('p'), platform::toQString(s.polishCaption));
        }
    }

    void buttonFacesAndFonts()
    {
        Form1 form;
        for (QWidget* button : {form.ui().Command101, form.ui().Command102, form.ui().Command103})
            QVERIFY(button->font().bold());
        auto* directions = form.ui().englishSubject[0];
        QVERIFY(directions->flatFace());
        QVERIFY(!directions->font().bold());
        auto* housing = form.ui().englishSubject[5];
        QVERIFY(!housing->flatFace());
        QCOMPARE(housing->palette().color(QPalette::Button), QColor(128, 128, 128));
        QCOMPARE(form.ui().Text1->palette().color(QPalette::Text), QColor(192, 0, 192));
        QCOMPARE(form.ui().Text2->palette().color(QPalette::Text), QColor(0, 0, 255));
    }

    // What assistive technology is told without a screen reader running:
    // the boxes and arrows are named, the marks are images named by the
    // letter they complete while shown and are not focusable while hidden.
    void accessibleNamesAndStates()
    {
        test::ShownForm1 form;
        const auto a11y = [](QWidget* control) { return QAccessible::queryAccessibleInterface(control); };
        const auto slash = [&](int slot) { return a11y(form.marks().member(MarkKind::Slash, slot)); };
        QCOMPARE(a11y(form.ui().Text1)->text(QAccessible::Name), QStringLiteral("English/Angielski"));
        QCOMPARE(a11y(form.ui().Text2)->text(QAccessible::Name), QStringLiteral("Polski/Polish"));
        for (QWidget* arrow : {form.ui().Picture1, form.ui().Picture2}) {
            QCOMPARE(a11y(arrow)->role(), QAccessible::Graphic);
            QVERIFY(a11y(arrow)->text(QAccessible::Name).contains(QStringLiteral("Dialog trwa dalej")));
            QVERIFY(a11y(arrow)->state().focusable);
        }
        QVERIFY(!slash(0)->state().focusable);

        form.ui().englishSubject[5]->click();
        QCOMPARE(slash(0)->role(), QAccessible::Graphic);
        QCOMPARE(slash(0)->text(QAccessible::Name), QStringLiteral("ó, Mój"));
        QCOMPARE(slash(1)->text(QAccessible::Name), QStringLiteral("ł, odpływem"));
        QVERIFY(slash(0)->state().focusable);
        QVERIFY(!slash(2)->state().focusable);
        QCOMPARE(a11y(form.ui().Text2)->text(QAccessible::Description),
                 QStringLiteral("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?"));
    }

    // A screen reader takes the nearest ancestor with a window role for a
    // control's window: the frames only group, the window is one.
    void windowAndFrameRoles()
    {
        test::ShownForm1 form;
        QCOMPARE(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);
        for (const char* frame : {"Frame1", "Frame2", "Frame3"})
            QCOMPARE(QAccessible::queryAccessibleInterface(form.findChild<QWidget*>(frame))->role(),
                     QAccessible::Grouping);
    }

    void polishSubjectsReadWithTheirLetters_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("Command3p") << "Command3p" << QStringLiteral("PODRÓŻ");
        QTest::newRow("Command8p") << "Command8p" << QStringLiteral("ŻYCIE");
        QTest::newRow("Command10p") << "Command10p" << QStringLiteral("PAMIĘĆ");
        QTest::newRow("Command6p") << "Command6p" << QStringLiteral("MIESZKANIE");
    }

    void polishSubjectsReadWithTheirLetters()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        test::ShownForm1 form;
        QCOMPARE(QAccessible::queryAccessibleInterface(form.control(button.toStdString()))->text(QAccessible::Name), name);
    }

    // Text2 is read through its real letters, offset for offset, in Polish;
    // an edited text is read as it stands.
    void polishBoxReadsItsRealLetters()
    {
        test::ShownForm1 form;
        form.ui().englishSubject[5]->click();
        auto* text2 = form.ui().Text2;
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(text2)->textInterface();
        QVERIFY(text);
        const QString real = QStringLiteral("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?");
        QCOMPARE(text->characterCount(), real.size());
        QCOMPARE(text->text(0, text->characterCount()), real);
        QCOMPARE(text->text(1, 2), QStringLiteral("ó"));
        int start = 0;
        int end = 0;
        QCOMPARE(text->attributes(5, &start, &end), QStringLiteral("language:pl;"));
        QCOMPARE(start, 0);
        QCOMPARE(end, real.size());
        // Words from their first letter to the next word's, as AT-SPI's
        // word-start boundary has them.
        QCOMPARE(text->textAtOffset(2, QAccessible::WordBoundary, &start, &end), QStringLiteral("Mój "));
        QCOMPARE(text->textAfterOffset(2, QAccessible::WordBoundary, &start, &end), QStringLiteral("zlew "));
        QCOMPARE(text->textAtOffset(55, QAccessible::WordBoundary, &start, &end), QStringLiteral("odpływem?"));
        QCOMPARE(end, real.size());
        QCOMPARE(text->textAfterOffset(55, QAccessible::WordBoundary, &start, &end), QString());
        QCOMPARE(text->textBeforeOffset(5, QAccessible::WordBoundary, &start, &end), QStringLiteral("Mój "));
        QCOMPARE(text->textBeforeOffset(1, QAccessible::WordBoundary, &start, &end), QString());
        QCOMPARE(QAccessible::queryAccessibleInterface(form.ui().Text1)->textInterface()
                     ->attributes(0, &start, &end),
                 QStringLiteral("language:en;"));

        text2->setText(QStringLiteral("Moj zlew"));
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Moj zlew"));
    }

    // A subject click with the focus on its button says the new sentence,
    // and whether the dialogue goes on, through the button's name, which is
    // its caption again once the focus moves on.
    void subjectClickAnnouncedThroughFocus()
    {
        test::ShownForm1 form;
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QAbstractButton* housing = form.ui().englishSubject[5];
        housing->setFocus();
        QVERIFY(housing->hasFocus());
        const auto name = [&] { return QAccessible::queryAccessibleInterface(housing)->text(QAccessible::Name); };
        QTest::keyClick(housing, Qt::Key_Space);
        QCOMPARE(name(), QStringLiteral("HOUSING: My kitchen sink is clogged! What is wrong with the drain? "
                                        "Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem? "
                                        "The dialogue goes on/Dialog trwa dalej"));
        // At the last entry, where no arrow shows, it says so instead.
        QTest::keyClick(housing, Qt::Key_Space);
        QTest::keyClick(housing, Qt::Key_Space);
        QTest::keyClick(housing, Qt::Key_Space);
        QVERIFY(!form.ui().Picture1->isVisible());
        QVERIFY2(name().endsWith(QStringLiteral("? This was the last sentence/To było ostatnie zdanie")), qPrintable(name()));
        QTest::keyClick(housing, Qt::Key_Space);
        QVERIFY2(name().endsWith(QStringLiteral("? The dialogue goes on/Dialog trwa dalej")), qPrintable(name()));
        QTest::keyClick(housing, Qt::Key_Space);
        QVERIFY(name().startsWith(QStringLiteral("HOUSING: ")));
        QVERIFY(!name().contains(QStringLiteral("kitchen sink")));
        form.ui().polishSubject[5]->setFocus();
        QCOMPARE(name(), QStringLiteral("HOUSING"));
        QCOMPARE(housing->accessibleName(), QString());

        // A click without the focus (the mouse on a button that takes none,
        // a test's click) leaves the name alone.
        housing->click();
        QCOMPARE(name(), QStringLiteral("HOUSING"));
    }

    // The Polish box's description repeats its sentence for a reader that
    // looks at it from elsewhere; with the focus in it, its text alone says
    // the sentence, and the description is empty, so that Orca reads it once.
    void polishBoxDescriptionOnlyWithoutTheFocus()
    {
        test::ShownForm1 form;
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ui().englishSubject[5]->setFocus();
        QTest::keyClick(form.ui().englishSubject[5], Qt::Key_Space);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form.ui().Text2);
        const QString sentence = QStringLiteral("Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?");
        QCOMPARE(box->text(QAccessible::Description), sentence);
        form.ui().Text2->setFocus(Qt::TabFocusReason);
        QCOMPARE(box->text(QAccessible::Description), QString());
        QCOMPARE(box->text(QAccessible::Value), sentence);
        form.ui().englishSubject[5]->setFocus();
        QCOMPARE(box->text(QAccessible::Description), sentence);
    }

    // The subject button clicked last carries the sentences its click showed
    // as its description, which Tab and Where am I read after its name, for
    // as long as the boxes show them; no other button carries them.
    void clickedSubjectDescribedWithItsSentences_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("described");
        QTest::newRow("HOUSING") << "Command6e" << "Command6p" << "" << true;
        QTest::newRow("MIESZKANIE") << "Command6p" << "Command6e" << "" << true;
        QTest::newRow("English box edited") << "Command6e" << "Command6p" << "Text1" << false;
        QTest::newRow("Polish box edited") << "Command6p" << "Command6e" << "Text2" << false;
        QTest::newRow("another subject clicked") << "Command6e" << "Command3e" << "Command3e" << false;
    }

    void clickedSubjectDescribedWithItsSentences()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, other);
        QFETCH(QString, then);
        QFETCH(bool, described);
        test::ShownForm1 form(test::Speech::Recorded);
        const auto description = [&](const QString& button) {
            return QAccessible::queryAccessibleInterface(form.control(button.toStdString()))->text(QAccessible::Description);
        };
        const QString sentences = QStringLiteral("My kitchen sink is clogged! What is wrong with the drain? "
                                                 "Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?");
        form.click(clicked.toStdString());
        QCOMPARE(description(clicked), sentences);
        QCOMPARE(description(other), QString());
        if (then.startsWith(QStringLiteral("Text")))
            QTest::keyClick(form.control(then.toStdString()), Qt::Key_Backspace);
        else if (!then.isEmpty())
            form.click(then.toStdString());
        QCOMPARE(description(clicked), described ? sentences : QString());
        if (then == QStringLiteral("Command3e"))
            QVERIFY(description(then).startsWith(QStringLiteral("What would you do ifyou were a millionaire?")));
        // The box's text back as the click left it (both sentences of 6.1
        // end in a question mark): shown again.
        if (then.startsWith(QStringLiteral("Text"))) {
            QTest::keyClicks(form.control(then.toStdString()), QStringLiteral("?"));
            QCOMPARE(description(clicked), sentences);
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
