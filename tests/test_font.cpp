// The window font: the advances the mark positions were laid out for, and
// where Text2 actually puts its ink, at device pixel ratio 1 and 2 (this
// executable runs twice, the second time with QT_SCALE_FACTOR=2).

#include "app/form1.h"
#include "platform/fonts.h"
#include "font_advances.h"
#include "support/app_setup.h"
#include "support/form1_fixture.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QtTest>

using namespace quorvel;

namespace {

bool isTextBlue(QRgb c) { return c == qRgb(0, 0, 255); }

} // namespace

class TestFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::setUpApplication();
        QCOMPARE(QFontInfo(platform::windowFont()).family(), QStringLiteral("Quorvel Sans"));
    }

    void advancesOfBothFaces()
    {
        const QFontMetrics regular(platform::windowFont());
        const QFontMetrics bold(platform::boldWindowFont());
        QCOMPARE(regular.height(), 13);
        QCOMPARE(regular.ascent(), 11);
        QCOMPARE(regular.descent(), 2);
        // What the faces declare of their x-height and capitals is what their
        // ink shows (text2DrawsFromItsOriginPixelForPixel: M stands 9 rows).
        for (const QFontMetricsF& face : {QFontMetricsF(platform::windowFont()), QFontMetricsF(platform::boldWindowFont())}) {
            QCOMPARE(face.xHeight(), 6.0);
            QCOMPARE(face.capHeight(), 9.0);
        }
        for (int c = 32; c < 127; ++c) {
            const QChar ch(c);
            const int expected = test::advance(char(c));
            QVERIFY2(regular.horizontalAdvance(ch) == expected, qPrintable(QStringLiteral("regular '%1'").arg(ch)));
            // The classic emboldening widens each glyph by one pixel.
            QVERIFY2(bold.horizontalAdvance(ch) == expected + 1, qPrintable(QStringLiteral("bold '%1'").arg(ch)));
        }
        // Advances add up with no kerning or rounding drift along a line.
        const QString sentence = QStringLiteral("Moj zlew kuchenny jest zapchany. Co jest zepsute z tym odplywem?");
        QCOMPARE(regular.horizontalAdvance(sentence), test::textWidth(sentence.toStdString()));
    }

    void text2DrawsFromItsOriginPixelForPixel()
    {
        test::ShownForm1 form;
        auto* text2 = form.ui().Text2;
        // "M" has a one-pixel left bearing and 9 rows of ink standing on the
        // baseline; "j" descends two rows below it.
        text2->setText(QStringLiteral("Moj zlew"));
        QCoreApplication::processEvents();
        const test::Grab grab(&form);
        const int requestedRatio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR") : 1;
        QCOMPARE(grab.ratio, requestedRatio);

        // Text2 covers x 24..624, y 136..154 of the window; scan its inside.
        int left = 10000, top = 10000, bottom = -1, bottomOfM = -1;
        for (int y = 138; y < 153; ++y) {
            for (int x = 26; x < 622; ++x) {
                if (!isTextBlue(grab.at(x, y)))
                    continue;
                QVERIFY2(grab.solid(x, y), "ink is drawn without smoothing");
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                if (x < 28 + 9)
                    bottomOfM = std::max(bottomOfM, y);
            }
        }
        // The text origin is 4 pixels inside the box's outer left edge, at
        // window x 28 (420 twips): the marks' base.
        QCOMPARE(left, 29);
        QCOMPARE(top, 141);       // capital height: rows 141..149
        QCOMPARE(bottomOfM, 149); // the last row above the baseline
        QCOMPARE(bottom, 151);    // the descender of j
        // The letter cells follow the advances: M is 28..36 with its ink in
        // 29..35, o is 37..42 with its ink in 38..42 on the x-height rows.
        bool inkInO = false;
        for (int y = 138; y < 153; ++y) {
            QVERIFY2(!isTextBlue(grab.at(36, y)) && !isTextBlue(grab.at(37, y)), "the gap between M and o");
            inkInO = inkInO || isTextBlue(grab.at(38, y));
            if (isTextBlue(grab.at(40, y)))
                QVERIFY(y >= 144);
        }
        QVERIFY(inkInO);
    }

    void boldFaceOnTheTopButtons()
    {
        test::ShownForm1 form;
        const QFontMetrics metrics(form.ui().Command102->font());
        // H e l p / P o m o c: 8 6 2 6 5 7 6 8 6 6 regular, one more each in bold.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("Help/Pomoc")), 60 + 10);
    }
};

QTEST_MAIN(TestFont)
#include "test_font.moc"
