// The instructions window that Help/Pomoc opens: loading it once, leaving a
// loaded one alone, loading it anew after it was closed, its independence
// from the main window, and what it draws: the 21 maroon marks and the
// Polish text broken into lines under them, in the bold face. The
// executable runs at device pixel ratio 1 and again at 2.

#include "app/form1.h"
#include "diacritics_oracle.h"
#include "help/frm_instructions.h"
#include "platform/classic_label.h"
#include "platform/classic_look.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "platform/strings.h"
#include "support/app_setup.h"
#include "support/form1_fixture.h"
#include "support/instructions_fixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace quorvel;
using test::clickHelp;
using test::instructionWindows;
using test::openThroughHelp;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

const QStringList kEnglishLines = {
    QStringLiteral("Quorvel"),
    QStringLiteral("(C) 2026 the Quorvel authors: free software, GNU GPL 3 or later."),
    QStringLiteral("Font: typeface taken from Wine, LGPL 2.1 or later."),
    QString(),
    QString(),
    QStringLiteral("Click on one of the subjects and when text appears you may"),
    QStringLiteral("play sounds by clicking on the English or Polish version"),
    QStringLiteral("button. If there is an arrow at the end of a sentence"),
    QStringLiteral("it means that the dialogue continues."),
    QString(),
    QString(),
    QString(),
};

const QStringList kPolishLines = {
    QStringLiteral("Quorvel"),
    QStringLiteral("(C) 2026 autorzy Quorvel: wolny program objety GNU GPL 3+."),
    QStringLiteral("Font: kroj wziety z Wine, licencja LGPL 2.1 lub nowsza."),
    QString(),
    QString(),
    QStringLiteral("Przycisnij na jednym z tematow i kiedy tekst sie pojawi to mozesz"),
    QStringLiteral("grac dzwieki naciskajac na guzik z angielska albo polska wersja."),
    QStringLiteral("Jezeli na koncu zdania jest strzalka to znaczy ze dialog sie kontynuoje."),
};

// Label2 as drawn in the bold face inside its border: the first two usage
// lines just fit, the third is broken once.
const QStringList kPolishDrawnLines = {
    kPolishLines[0],
    kPolishLines[1],
    kPolishLines[2],
    QString(),
    QString(),
    kPolishLines[5],
    kPolishLines[6],
    QStringLiteral("Jezeli na koncu zdania jest strzalka to znaczy ze dialog sie"),
    QStringLiteral("kontynuoje."),
};

QString composed(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

using Kind = MarkKind;

struct ExpectedMark {
    const char* name;
    bool inFrame1;
    Kind kind;
    int left;
    int top;
};

// In the order the window moves them.
const ExpectedMark kMarks[] = {
    {"Picture1(0)", true, Kind::Hook, 2060, 2840},
    {"Picture2(0)", true, Kind::Slash, 1800, 2700},
    {"Picture1(1)", false, Kind::Hook, 3900, 3030},
    {"Picture2(1)", false, Kind::Slash, 870, 3090},
    {"Picture1(2)", false, Kind::Hook, 1320, 3230},
    {"Picture1(3)", false, Kind::Hook, 4100, 3810},
    {"Picture2(2)", false, Kind::Slash, 720, 3680},
    {"Picture2(3)", false, Kind::Slash, 2600, 3680},
    {"Picture3(0)", true, Kind::Dot, 5310, 3680},
    {"Picture1(4)", false, Kind::Hook, 996, 4000},
    {"Picture1(5)", false, Kind::Hook, 2020, 4010},
    {"Picture1(6)", false, Kind::Hook, 3930, 4010},
    {"Picture1(7)", false, Kind::Hook, 4960, 4010},
    {"Picture1(8)", false, Kind::Hook, 5570, 4010},
    {"Picture1(9)", false, Kind::Hook, 5110, 4200},
    {"Picture2(4)", false, Kind::Slash, 490, 3870},
    {"Picture2(5)", false, Kind::Slash, 750, 3870},
    {"Picture2(6)", false, Kind::Slash, 1250, 4060},
    {"Picture2(7)", false, Kind::Slash, 880, 4250},
    {"Picture3(1)", false, Kind::Dot, 380, 4060},
    {"Picture3(2)", false, Kind::Dot, 4140, 4060},
};

// The letter each mark from step 3 on stands over: the drawn line of
// Label2, and a piece of it, unique in that line, with the letter in
// brackets. Steps 1 and 2 lie on the heading line, right of "Quorvel".
struct Letter {
    int step;
    int line;
    const char* context;
};

const Letter kLetters[] = {
    {3, 1, "obj[e]ty"},
    {4, 2, "kr[o]j"},
    {5, 2, "wzi[e]ty"},
    {6, 5, "tekst si[e]"},
    {7, 5, "Przyci[s]nij"},
    {8, 5, "temat[o]w"},
    {9, 5, "mo[z]esz"},
    {10, 6, "dzwi[e]ki"},
    {11, 6, "naciskaj[a]c"},
    {12, 6, "angielsk[a]"},
    {13, 6, "polsk[a]"},
    {14, 6, "wersj[a]."},
    {15, 7, "dialog si[e]"},
    {16, 6, "gra[c]"},
    {17, 6, "d[z]wieki"},
    {18, 7, "ko[n]cu"},
    {19, 8, "kontynu[o]je."},
    {20, 7, "Je[z]eli"},
    {21, 7, "znaczy [z]e"},
};

QSize bitmapSize(Kind kind)
{
    switch (kind) {
    case Kind::Hook: return {5, 3};
    case Kind::Slash: return {2, 2};
    case Kind::Dot: return {5, 2};
    }
    return {};
}

std::vector<QPoint> inkPixels(Kind kind)
{
    switch (kind) {
    case Kind::Hook: return {{2, 0}, {3, 1}, {2, 2}};
    case Kind::Slash: return {{1, 0}, {0, 1}};
    case Kind::Dot: return {{2, 1}};
    }
    return {};
}

// Twips to logical pixels: the program's one rounding, itself checked
// against pixels worked out by hand in test_main_window.
constexpr int px(int twips) { return platform::twipsToPixels(twips); }

const QRgb kMaroon = qRgb(128, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The window's own member of a mark pool, by the designer name of the row:
// "Picture2(3)" is slash slot 3.
QWidget* markOf(const FrmInstructions* window, const ExpectedMark& m)
{
    const QString name = QLatin1String(m.name);
    const qsizetype open = name.indexOf(u'(');
    return window->marks().member(m.kind, name.mid(open + 1, name.size() - open - 2).toInt());
}

std::vector<QPoint> markPositions(const FrmInstructions* window)
{
    std::vector<QPoint> positions;
    for (const ExpectedMark& m : kMarks)
        positions.push_back(markOf(window, m)->pos());
    return positions;
}

// Counts what a show, raise, restore or activation would send the window.
class StateEvents : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ShowToParent:
        case QEvent::ZOrderChange:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

class TestInstructions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::setUpApplication());
    }

    // Every test starts and ends with no instructions window.
    void cleanup()
    {
        qDeleteAll(instructionWindows());
        QCOMPARE(instructionWindows().size(), 0);
    }

    // Building the window shows nothing; its load step shows it, fills
    // both labels and activates it.
    void loadingShowsItConstructingDoesNot()
    {
        auto* w = new FrmInstructions();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->ui().Label1->caption(), QString());
        QCOMPARE(w->ui().Label2->caption(), QString());
        w->load();
        QVERIFY(w->isVisible());
        QCOMPARE(w->ui().Label2->caption(), composed(kPolishLines));
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    void notLoadedBeforeTheFirstClick()
    {
        test::ShownForm1 form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(instructionWindows().size(), 0);
    }

    void firstClickOpensOneCentredActiveWindow()
    {
        test::ShownForm1 form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);

        QCOMPARE(w->windowTitle(), QStringLiteral("Instructions"));
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::activeWindow(), w);

        // Modeless and without owner.
        QCOMPARE(w->parentWidget(), nullptr);
        QCOMPARE(w->windowModality(), Qt::NonModal);
        QVERIFY(form.isEnabled());

        // 5895 x 5055 twips of client area, and a fixed single border: it
        // can be minimized, neither resized nor maximized.
        QCOMPARE(w->size(), QSize(393, 337));
        QCOMPARE(w->minimumSize(), QSize(393, 337));
        QCOMPARE(w->maximumSize(), QSize(393, 337));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));

        // Centred: the client area's centre on the screen's, to the pixel
        // that halving an odd size leaves.
        const QPoint offCentre = w->geometry().center() - w->screen()->geometry().center();
        QVERIFY2(std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

        // The main window's icon.
        QVERIFY(!w->windowIcon().isNull());
        QCOMPARE(w->windowIcon().pixmap(32, 32).toImage(), form.windowIcon().pixmap(32, 32).toImage());
        QCOMPARE(w->windowIcon().pixmap(16, 16).toImage(), form.windowIcon().pixmap(16, 16).toImage());
    }

    // What a screen reader reads for each label: its text, the Polish one
    // with its diacritics, which taken off give the caption letter for letter.
    void labelsReadAsTheirTexts()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        const auto readable = [](QString text) {
            text.replace(kCrLf, QStringLiteral("\n"));
            while (text.endsWith(u'\n'))
                text.chop(1);
            return text;
        };

        QAccessibleInterface* english = QAccessible::queryAccessibleInterface(w->ui().Label1);
        QVERIFY(english);
        QCOMPARE(english->role(), QAccessible::StaticText);
        QCOMPARE(english->text(QAccessible::Name), readable(composed(kEnglishLines)));

        QAccessibleInterface* polish = QAccessible::queryAccessibleInterface(w->ui().Label2);
        QVERIFY(polish);
        QCOMPARE(polish->role(), QAccessible::StaticText);
        const QString read = polish->text(QAccessible::Name);
        QCOMPARE(polish->text(QAccessible::Description), read);
        QVERIFY(read.contains(QStringLiteral("Przyciśnij na jednym z tematów i kiedy tekst się pojawi to możesz")));
        QString plain = read.normalized(QString::NormalizationForm_D);
        plain.remove(QRegularExpression(QStringLiteral("[\\x{0300}-\\x{036f}]")));
        plain.replace(u'ł', u'l');
        QCOMPARE(plain, readable(composed(kPolishLines)));
    }

    // Each label reads, line by line, the lines it draws, each line's
    // letters where they are drawn: one line height further down for each
    // line, the first letter at the text area's left.
    void labelsReadLineByLineWhereTheyAreDrawn_data()
    {
        QTest::addColumn<bool>("polish");
        QTest::newRow("Label1") << false;
        QTest::newRow("Label2") << true;
    }

    void labelsReadLineByLineWhereTheyAreDrawn()
    {
        QFETCH(bool, polish);
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        platform::ClassicLabel* label = polish ? w->ui().Label2 : w->ui().Label1;
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(label)->textInterface();
        QVERIFY(text);
        const QStringList drawn = label->lines();
        const QFontMetrics metrics = label->fontMetrics();
        int offset = 0, start = 0, end = 0, lines = 0;
        while (offset < text->characterCount()) {
            const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            QCOMPARE(start, offset);
            QVERIFY2(lines < drawn.size(), qPrintable(line));
            QVERIFY(!line.contains(u'\n'));
            const QString shown = line;
            // The Polish is read with its letters: as long as the line drawn.
            QCOMPARE(shown.size(), drawn.at(lines).size());
            if (!polish)
                QCOMPARE(shown, drawn.at(lines));
            if (!shown.isEmpty()) {
                const QRect first = text->characterRect(start);
                QCOMPARE(first.topLeft(), label->mapToGlobal(label->textRect().topLeft() + QPoint(0, lines * metrics.height())));
                QCOMPARE(text->offsetAtPoint(first.center()), start);
            }
            ++lines;
            // Past the break after the line.
            offset = end + 1;
        }
        // A line for each drawn one, but the empty ones at the end, which
        // the reading leaves out.
        QVERIFY2(lines >= 8, qPrintable(QString::number(lines)));
        while (lines < drawn.size())
            QVERIFY(drawn.at(lines++).isEmpty());
        const QString second = text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(second.size(), drawn.at(1).size());
        QCOMPARE(start, int(drawn.at(0).size()) + 1);
    }

    void bothCaptionsAreComposedLineByLine()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);

        const QString english = w->ui().Label1->caption();
        const QString polish = w->ui().Label2->caption();
        QCOMPARE(english, composed(kEnglishLines));
        QCOMPARE(polish, composed(kPolishLines));

        QVERIFY(english.startsWith(QStringLiteral("Quorvel\r\n")));
        QVERIFY(polish.startsWith(QStringLiteral("Quorvel\r\n")));
        QVERIFY(english.endsWith(QStringLiteral(".\r\n\r\n\r\n\r\n")));
        QVERIFY(polish.endsWith(QStringLiteral("kontynuoje.\r\n")));
        QCOMPARE(english.count(kCrLf), 12);
        QCOMPARE(polish.count(kCrLf), 8);
        // No CR or LF but in pairs.
        QCOMPARE(english.count(u'\r'), 12);
        QCOMPARE(english.count(u'\n'), 12);
        QCOMPARE(polish.count(u'\r'), 8);
        QCOMPARE(polish.count(u'\n'), 8);
    }

    void framesAndLabelsAsLaidOut()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);

        auto* frame = w->findChild<QWidget*>(QStringLiteral("Frame1"));
        QVERIFY(frame);
        QCOMPARE(frame->parentWidget(), w);
        QCOMPARE(frame->geometry(), QRect(0, 0, 393, 337));
        QCOMPARE(frame->palette().color(QPalette::Window), QColor(192, 192, 192));

        const struct {
            platform::ClassicLabel* label;
            const char* name;
            QRect geometry;
            QColor text;
        } labels[] = {
            {w->ui().Label1, "Label1", QRect(8, 16, 377, 153), QColor(0, 0, 128)},
            {w->ui().Label2, "Label2", QRect(8, 176, 377, 153), QColor(128, 0, 0)},
        };
        for (const auto& l : labels) {
            platform::ClassicLabel* lab = l.label;
            QCOMPARE(lab->objectName(), QLatin1String(l.name));
            QCOMPARE(lab->parentWidget(), frame);
            QCOMPARE(lab->geometry(), l.geometry);
            QCOMPARE(lab->border(), platform::ClassicLabel::Border::FixedSingle);
            QCOMPARE(lab->textRect(), QRect(2, 2, 373, 149));
            QCOMPARE(lab->palette().color(QPalette::WindowText), l.text);
            QCOMPARE(lab->palette().color(QPalette::Window), QColor(255, 255, 255));
            QCOMPARE(lab->font().family(), QString::fromLatin1(platform::kFontFamily));
            QCOMPARE(lab->font().pixelSize(), 13);
            QVERIFY(lab->font().bold());
            QCOMPARE(lab->focusPolicy(), Qt::NoFocus);
        }
    }

    void marksStandAtTheirPlacesInTheirContainers()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        auto* frame = w->findChild<QWidget*>(QStringLiteral("Frame1"));

        for (const ExpectedMark& m : kMarks) {
            QWidget* mark = markOf(w, m);
            QVERIFY2(mark, m.name);
            QCOMPARE(mark->objectName(), QLatin1String(m.name));
            QWidget* container = m.inFrame1 ? frame : static_cast<QWidget*>(w);
            QCOMPARE(mark->parentWidget(), container);
            QCOMPARE(mark->pos(), QPoint(px(m.left), px(m.top)));
            QCOMPARE(mark->size(), bitmapSize(m.kind));
            QVERIFY2(mark->isVisible(), m.name);

            // Above Frame1 and the labels: later siblings stack higher.
            const QObjectList siblings = container->children();
            const qsizetype at = siblings.indexOf(mark);
            if (m.inFrame1) {
                QVERIFY(at > siblings.indexOf(w->ui().Label1));
                QVERIFY(at > siblings.indexOf(w->ui().Label2));
            } else {
                QVERIFY(at > siblings.indexOf(frame));
            }
        }
        // Exactly the three pools, nothing more.
        int pictures = 0;
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->objectName().startsWith(QStringLiteral("Picture")))
                ++pictures;
        QCOMPARE(pictures, 21);
    }

    void secondClickWhileOpenChangesNothing()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        const QPoint position = w->pos();
        const QString english = w->ui().Label1->caption();
        const QString polish = w->ui().Label2->caption();

        // The main window in front; one mark moved aside, which a second
        // run of the load step would put back.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* moved = w->marks().member(MarkKind::Hook, 5);
        moved->move(3, 4);

        StateEvents events;
        w->installEventFilter(&events);
        clickHelp(form);
        QTest::qWait(50);
        w->removeEventFilter(&events);

        QCOMPARE(instructionWindows().size(), 1);
        QCOMPARE(instructionWindows().front(), w);
        QCOMPARE(w->ui().Label1->caption(), english);
        QCOMPARE(w->ui().Label2->caption(), polish);
        QCOMPARE(moved->pos(), QPoint(3, 4));
        QCOMPARE(w->pos(), position);
        QCOMPARE(events.count, 0);
        QCOMPARE(QApplication::activeWindow(), &form);
    }

    void minimizedStaysMinimized()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());

        clickHelp(form);
        QTest::qWait(50);
        QCOMPARE(instructionWindows().size(), 1);
        QVERIFY(w->isMinimized());
        QVERIFY(w->windowState() & Qt::WindowMinimized);
    }

    void closeThenClickLoadsItAnew()
    {
        test::ShownForm1 form;
        QPointer<FrmInstructions> first = openThroughHelp(form);
        QVERIFY(first);
        const QString english = first->ui().Label1->caption();
        const QString polish = first->ui().Label2->caption();
        const std::vector<QPoint> positions = markPositions(first);
        first->marks().member(MarkKind::Slash, 3)->move(0, 0);

        // Closing unloads it.
        QVERIFY(first->close());
        QTRY_VERIFY(first.isNull());
        QCOMPARE(instructionWindows().size(), 0);

        FrmInstructions* second = openThroughHelp(form);
        QVERIFY(second);
        QCOMPARE(second->ui().Label1->caption(), english);
        QCOMPARE(second->ui().Label2->caption(), polish);
        QVERIFY(markPositions(second) == positions);
        QCOMPARE(QApplication::activeWindow(), second);
    }

    // Closing unloads the window at once: a click that comes before the
    // event loop has disposed of the closed window still loads a new one.
    void clickRightAfterCloseLoadsItAnew()
    {
        test::ShownForm1 form;
        QPointer<FrmInstructions> first = openThroughHelp(form);
        QVERIFY(first);
        QVERIFY(first->close());
        clickHelp(form);

        QVERIFY(first.isNull());
        const QList<FrmInstructions*> windows = instructionWindows();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.front()->isVisible());
        QCOMPARE(windows.front()->ui().Label2->caption(), composed(kPolishLines));
    }

    void mainWindowWorksWhileItIsOpen()
    {
        test::ShownForm1 form(test::Speech::Recorded);
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        const QString polish = w->ui().Label2->caption();
        const std::vector<QPoint> positions = markPositions(w);

        QTest::mouseClick(form.ui().englishSubject[5], Qt::LeftButton);
        const PhraseEntry& housing = form.catalogue().entry(6, 1);
        QCOMPARE(form.controls().get<QLineEdit>("Text1")->text(), platform::toQString(housing.english));
        QCOMPARE(form.controls().get<QLineEdit>("Text2")->text(), platform::toQString(housing.polish));
        QTest::mouseClick(form.ui().polishSubject[2], Qt::LeftButton);
        QCOMPARE(form.cursors().cursor(3), 1);

        QTest::mouseClick(form.ui().Command101, Qt::LeftButton);
        QTest::mouseClick(form.ui().Command102, Qt::LeftButton);
        QCOMPARE(form.played.paths.size(), std::size_t(2));

        // None of it touches the instructions window.
        QCOMPARE(instructionWindows().size(), 1);
        QCOMPARE(instructionWindows().front(), w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->ui().Label2->caption(), polish);
        QVERIFY(markPositions(w) == positions);
    }

    // The marks' own pixels in the grabbed window: maroon ink, white around
    // it, at the table's places, and nothing blended at either ratio.
    void marksInkInTheGrab()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        const test::Grab grab(w);
        QCOMPARE(grab.image.size(), QSize(393, 337) * grab.ratio);

        for (const ExpectedMark& m : kMarks) {
            const QPoint at(px(m.left), px(m.top));
            const std::vector<QPoint> ink = inkPixels(m.kind);
            const QSize size = bitmapSize(m.kind);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const bool isInk = std::find(ink.begin(), ink.end(), QPoint(x, y)) != ink.end();
                    const QByteArray where = QByteArray(m.name) + " pixel " + QByteArray::number(x) + "," + QByteArray::number(y);
                    QVERIFY2(grab.solid(at.x() + x, at.y() + y), where.constData());
                    QVERIFY2(grab.at(at.x() + x, at.y() + y) == (isInk ? kMaroon : kWhite), where.constData());
                }
            }
        }
    }

    // Label2 in pixels: the two-pixel sunken border, then exactly the
    // expected lines, drawn from the top-left inside it in the bold face;
    // only the marks' rectangles differ.
    void label2BreaksItsLinesAsExpected()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        platform::ClassicLabel* polish = w->ui().Label2;
        QCOMPARE(polish->lines(), kPolishDrawnLines);
        QCOMPARE(w->ui().Label1->lines(), kEnglishLines);

        const test::Grab grab(w);
        const QPoint origin = polish->mapTo(w, QPoint(0, 0));
        QCOMPARE(origin, QPoint(8, 176));
        // Sunken: grey and black above and left, white and light grey below
        // and right.
        QCOMPARE(grab.at(origin.x() + 100, origin.y()), qRgb(128, 128, 128));
        QCOMPARE(grab.at(origin.x() + 100, origin.y() + 1), qRgb(0, 0, 0));
        QCOMPARE(grab.at(origin.x(), origin.y() + 100), qRgb(128, 128, 128));
        QCOMPARE(grab.at(origin.x() + 1, origin.y() + 100), qRgb(0, 0, 0));
        QCOMPARE(grab.at(origin.x() + 100, origin.y() + 152), qRgb(255, 255, 255));
        QCOMPARE(grab.at(origin.x() + 100, origin.y() + 151), qRgb(223, 223, 223));
        QCOMPARE(grab.at(origin.x() + 376, origin.y() + 100), qRgb(255, 255, 255));
        QCOMPARE(grab.at(origin.x() + 375, origin.y() + 100), qRgb(223, 223, 223));

        // The reference: the expected lines drawn on white, 13 pixels apart.
        const QRect inner(origin + QPoint(2, 2), QSize(373, 149));
        QImage reference(inner.size() * grab.ratio, QImage::Format_RGB32);
        reference.setDevicePixelRatio(grab.ratio);
        reference.fill(Qt::white);
        {
            QPainter painter(&reference);
            painter.setFont(platform::boldWindowFont());
            painter.setPen(QColor(kMaroon));
            const QFontMetrics metrics(platform::boldWindowFont());
            QCOMPARE(metrics.height(), 13);
            for (qsizetype i = 0; i < kPolishDrawnLines.size(); ++i)
                painter.drawText(QPoint(0, int(i) * 13 + metrics.ascent()), kPolishDrawnLines[i]);
        }

        std::vector<QRect> marks;
        for (const ExpectedMark& m : kMarks)
            marks.emplace_back(QPoint(px(m.left), px(m.top)), bitmapSize(m.kind));
        int compared = 0;
        int inkPixels = 0;
        for (int y = 0; y < inner.height() * grab.ratio; ++y) {
            for (int x = 0; x < inner.width() * grab.ratio; ++x) {
                const QPoint logical = inner.topLeft() + QPoint(x / grab.ratio, y / grab.ratio);
                if (std::any_of(marks.begin(), marks.end(), [&](const QRect& r) { return r.contains(logical); }))
                    continue;
                const QRgb drawn = grab.image.pixel(inner.x() * grab.ratio + x, inner.y() * grab.ratio + y);
                const QRgb expected = reference.pixel(x, y);
                if (drawn != expected) {
                    const QByteArray where = "first difference at " + QByteArray::number(logical.x()) + ","
                                             + QByteArray::number(logical.y());
                    QFAIL(where.constData());
                }
                ++compared;
                inkPixels += expected == kMaroon;
            }
        }
        QVERIFY(compared > 50000);
        QVERIFY(inkPixels > 2000 * grab.ratio * grab.ratio);
    }

    // Each mark from step 3 on stands over a letter that takes it, on the
    // line it serves: a hook right under the letter's last row of ink, a
    // slash or dot in the rows between the line's top and its x-height,
    // over a column of the letter's ink.
    void marksLandOnTheirLetters()
    {
        test::ShownForm1 form;
        FrmInstructions* w = openThroughHelp(form);
        QVERIFY(w);
        platform::ClassicLabel* polish = w->ui().Label2;
        const QStringList lines = polish->lines();
        const QFontMetrics metrics(polish->font());
        const QPoint text = polish->mapTo(w, polish->textRect().topLeft());
        const test::Grab grab(w);
        constexpr int kXHeightTop = 5;  // the first row of ink of a, e, o, s, c, n, z
        constexpr int kLastInkRow = 10; // the row above the baseline

        for (const Letter& letter : kLetters) {
            const ExpectedMark& m = kMarks[letter.step - 1];
            const QByteArray what = "step " + QByteArray::number(letter.step) + " " + letter.context;
            const QString context = QString::fromLatin1(letter.context);
            const QString plain = QString(context).remove(u'[').remove(u']');
            const QString& line = lines.at(letter.line);
            const qsizetype start = line.indexOf(plain);
            QVERIFY2(start >= 0 && start == line.lastIndexOf(plain), what.constData());
            const qsizetype index = start + context.indexOf(u'[');
            QVERIFY2(test::canServe(m.kind, line[index].toLatin1()), what.constData());

            const int cellLeft = text.x() + metrics.horizontalAdvance(line.left(index));
            const int cellRight = cellLeft + metrics.horizontalAdvance(line[index]);
            const int lineTop = text.y() + letter.line * metrics.height();
            const QPoint at(px(m.left), px(m.top));

            int inkOverLetter = 0;
            for (const QPoint& ink : inkPixels(m.kind)) {
                const int x = at.x() + ink.x();
                QVERIFY2(x >= cellLeft && x < cellRight, what.constData());
                const int letterRow = m.kind == Kind::Hook ? lineTop + kLastInkRow : lineTop + kXHeightTop;
                inkOverLetter += grab.at(x, letterRow) == kMaroon;
            }
            QVERIFY2(inkOverLetter > 0, what.constData());

            if (m.kind == Kind::Hook) {
                QVERIFY2(at.y() == lineTop + kLastInkRow + 1, what.constData());
            } else {
                QVERIFY2(at.y() >= lineTop, what.constData());
                QVERIFY2(at.y() + bitmapSize(m.kind).height() <= lineTop + kXHeightTop - 1, what.constData());
            }
        }
    }

    // Runs the event loop as the application does: closing the main window
    // leaves the instructions open and the application running; closing
    // them too ends it.
    void applicationEndsWhenBothAreClosed()
    {
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        QPointer<Form1> form = new Form1();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QPointer<FrmInstructions> w = openThroughHelp(*form);
        QVERIFY(w);

        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        bool openAfterMainClosed = false;
        qsizetype lastClosedAfterMain = -1;
        bool timedOut = false;
        QTimer::singleShot(0, form.data(), [&] { form->close(); });
        QTimer::singleShot(100, qApp, [&] {
            openAfterMainClosed = form.isNull() && w && w->isVisible();
            lastClosedAfterMain = lastClosed.count();
            if (w)
                w->close();
        });
        QTimer::singleShot(5000, qApp, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        const int result = QCoreApplication::exec();

        QVERIFY(!timedOut);
        QCOMPARE(result, 0);
        QVERIFY(openAfterMainClosed);
        QCOMPARE(lastClosedAfterMain, 0);
        QCOMPARE(lastClosed.count(), 1);
        QVERIFY(form.isNull());
    }
};

QTEST_MAIN(TestInstructions)
#include "test_instructions.moc"
