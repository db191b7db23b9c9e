// Qt's own widgets and nothing of the program's: a stock QPushButton to Tab
// from, then two stock QLineEdits holding the same sentence, the first
// read-only, the second editable as the program's boxes are. A screen
// reader meets them as it meets any Qt 6 application, so what it says at
// them is what Qt itself gives it.
//
//     quorvel_stock_line_edit SENTENCE
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2)
        qFatal("usage: quorvel_stock_line_edit SENTENCE");

    QWidget window;
    window.setWindowTitle(QStringLiteral("Stock line edit"));
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QPushButton(QStringLiteral("Start"));
    layout->addWidget(start);
    for (const bool readOnly : {true, false}) {
        auto* box = new QLineEdit(arguments.at(1));
        box->setReadOnly(readOnly);
        // Named as the program names its boxes, so that Orca presents
        // both kinds the same way ("NAME text.").
        box->setAccessibleName(readOnly ? QStringLiteral("Read-only") : QStringLiteral("Editable"));
        layout->addWidget(box);
    }
    window.resize(600, 120);
    window.show();
    start->setFocus();
    return app.exec();
}
