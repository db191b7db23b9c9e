// The desktop's scale taken to a whole ratio, as data: the factor of
// QT_SCALE_FACTOR, and each factor of QT_SCREEN_SCALE_FACTORS, rounded to
// the nearest whole number with ties going up; what is no factor is left
// alone. What the program then draws at those factors is held to the
// whole-ratio pictures by tests/desktop/scale_test.py.

#include "platform/scale_factors.h"

#include <QtTest>

using namespace quorvel::platform;

class TestScaleFactors : public QObject {
    Q_OBJECT

private slots:
    void wholeScaleFactor_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("whole"); // empty: left as it stands
        const struct {
            const char* value;
            const char* whole;
        } rows[] = {
            {"1", "1"},       {"1.25", "1"},   {"1.49", "1"},  {"1.5", "2"},     {"1.75", "2"},
            {"2", "2"},       {"2.5", "3"},    {"3.2", "3"},   {"0.75", "1"},    {"0.3", "1"},
            {" 1.5 ", "2"},   {"+1.75", "2"},  {"1e0", "1"},   {"0", ""},        {"-2", ""},
            {"", ""},         {"abc", ""},     {"1.5x", ""},   {"1,5", ""},      {"nan", ""},
            {"inf", ""},      {"1e300", ""},   {"1024", "1024"}, {"1025", ""},
        };
        for (const auto& row : rows)
            QTest::newRow(row.value) << QString::fromLatin1(row.value) << QString::fromLatin1(row.whole);
    }

    void wholeScaleFactor()
    {
        QFETCH(QString, value);
        QFETCH(QString, whole);
        const std::string text = value.toStdString();
        const std::optional<std::string> got = quorvel::platform::wholeScaleFactor(text);
        QCOMPARE(got.has_value(), !whole.isEmpty());
        if (got)
            QCOMPARE(QString::fromStdString(*got), whole);
    }

    void wholeScreenScaleFactors_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("whole");
        QTest::newRow("one factor") << "1.5" << "2";
        QTest::newRow("a factor a screen") << "1.25;1.75;2" << "1;2;2";
        QTest::newRow("named screens") << "DP-1=1.25;HDMI-A-1=1.5" << "DP-1=1;HDMI-A-1=2";
        QTest::newRow("named and not") << "eDP-1=1.75;1.25" << "eDP-1=2;1";
        QTest::newRow("a final separator") << "1.5;" << "2;";
        QTest::newRow("no factor stays") << "DP-1=big;1.5" << "DP-1=big;2";
        QTest::newRow("empty") << "" << "";
    }

    void wholeScreenScaleFactors()
    {
        QFETCH(QString, value);
        QFETCH(QString, whole);
        QCOMPARE(QString::fromStdString(quorvel::platform::wholeScreenScaleFactors(value.toStdString())), whole);
    }
};

QTEST_APPLESS_MAIN(TestScaleFactors)
#include "test_scale_factors.moc"
