// Both windows resolve the controls they work with once, when they are
// built, and a layout table that lacks one, or holds it as another kind,
// stops the build with MissingControl in every build type: never a null
// control found at the first click.

#include "app/form1.h"
#include "app/form1_layout.h"
#include "help/frm_instructions.h"
#include "help/instructions_layout.h"
#include "platform/accessibility.h"
#include "platform/control_table.h"

#include <QtTest>

#include <algorithm>
#include <vector>

using namespace quorvel;
using platform::ControlKind;
using platform::ControlRow;
using platform::MissingControl;

namespace {

enum class Window { Main, Instructions };

std::vector<ControlRow> tableOf(Window window)
{
    const auto rows = window == Window::Main ? form1Controls() : instructionsControls();
    return {rows.begin(), rows.end()};
}

ControlRow& rowNamed(std::vector<ControlRow>& table, std::string_view name)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const ControlRow& r) { return r.name == name; });
    if (it == table.end())
        qFatal("no row %.*s in the table", int(name.size()), name.data());
    return *it;
}

// Builds the real window from the table, as the program builds it from
// its own: its typed controls, its accessible names, its mark pools and a
// member for every mark it will place.
void build(Window window, std::span<const ControlRow> table)
{
    if (window == Window::Main)
        Form1{table};
    else
        FrmInstructions{table};
}

} // namespace

Q_DECLARE_METATYPE(Window)

class TestControlWiring : public QObject {
    Q_OBJECT

private slots:
    void theWindowsAsLaidOutAreWired()
    {
        QVERIFY_THROWS_NO_EXCEPTION(build(Window::Main, tableOf(Window::Main)));
        QVERIFY_THROWS_NO_EXCEPTION(build(Window::Instructions, tableOf(Window::Instructions)));
        QVERIFY_THROWS_NO_EXCEPTION(Form1());
        QVERIFY_THROWS_NO_EXCEPTION(FrmInstructions());
    }

    void aMissingControlStopsTheBuild_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("row");
        for (const char* name : {"Command101", "Command102", "Command103", "Text1", "Text2", "Picture1", "Picture2",
                                 "Command6e", "Command12p", "Picture3(2)", "Picture4(3)", "Picture4(7)", "Picture5(0)"})
            QTest::addRow("main %s", name) << Window::Main << QString::fromLatin1(name);
        for (const char* name : {"Label1", "Label2", "Picture1(9)", "Picture2(0)", "Picture3(2)"})
            QTest::addRow("instructions %s", name) << Window::Instructions << QString::fromLatin1(name);
    }

    void aMissingControlStopsTheBuild()
    {
        QFETCH(Window, window);
        QFETCH(QString, row);
        std::vector<ControlRow> table = tableOf(window);
        const std::string name = row.toStdString();
        // Rows inside the removed one go with it: Picture5(3) lies inside
        // Picture5(0).
        std::erase_if(table, [&](const ControlRow& r) { return r.name == name || r.container == name; });
        QVERIFY_THROWS_EXCEPTION(MissingControl, build(window, table));
    }

    void aControlOfAnotherKindStopsTheBuild_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("row");
        QTest::addColumn<ControlKind>("kind");
        QTest::addRow("main Text2 as a label") << Window::Main << "Text2" << ControlKind::Label;
        QTest::addRow("main Command101 as a text box") << Window::Main << "Command101" << ControlKind::TextBox;
        QTest::addRow("main Command3e as a frame") << Window::Main << "Command3e" << ControlKind::Frame;
        QTest::addRow("main Picture2 as a button") << Window::Main << "Picture2" << ControlKind::CommandButton;
        QTest::addRow("instructions Label2 as a text box") << Window::Instructions << "Label2" << ControlKind::TextBox;
    }

    void aControlOfAnotherKindStopsTheBuild()
    {
        QFETCH(Window, window);
        QFETCH(QString, row);
        QFETCH(ControlKind, kind);
        std::vector<ControlRow> table = tableOf(window);
        rowNamed(table, row.toStdString()).kind = kind;
        QVERIFY_THROWS_EXCEPTION(MissingControl, build(window, table));
    }

    // The pools come from the mark rows: a member that shows another kind's
    // picture, or a second array for one kind, is no pool.
    void aMarkOfTheWrongPoolStopsTheBuild_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("asSlash");
        QTest::addRow("main Picture5(1) as a slash") << Window::Main << "Picture5(1)" << true;
        QTest::addRow("main Picture3(0) as a slash") << Window::Main << "Picture3(0)" << true;
        QTest::addRow("main Picture4(7) as a dot") << Window::Main << "Picture4(7)" << false;
        QTest::addRow("instructions Picture1(3) as a slash") << Window::Instructions << "Picture1(3)" << true;
    }

    void aMarkOfTheWrongPoolStopsTheBuild()
    {
        QFETCH(Window, window);
        QFETCH(QString, row);
        QFETCH(bool, asSlash);
        std::vector<ControlRow> table = tableOf(window);
        rowNamed(table, row.toStdString()).picture = asSlash ? resources::PictureName("slash_blue.xpm") : resources::PictureName("dot_blue.xpm");
        QVERIFY_THROWS_EXCEPTION(MissingControl, build(window, table));
    }

    void aControlNotInTheTableIsNeverNull()
    {
        QWidget host;
        const platform::Controls controls = platform::buildControls(&host, form1Controls());
        QVERIFY_THROWS_EXCEPTION(MissingControl, controls.widget("Text3"));
        QVERIFY_THROWS_EXCEPTION(MissingControl, controls.get<platform::TextBox>("Command101"));
        const platform::AccessibleText misspelt[] = {{"Picture3", "arrow"}};
        QVERIFY_THROWS_EXCEPTION(MissingControl, platform::nameControls(controls, misspelt));
        QCOMPARE(controls.get<platform::TextBox>("Text2")->objectName(), QStringLiteral("Text2"));
    }
};

QTEST_MAIN(TestControlWiring)
#include "test_control_wiring.moc"
