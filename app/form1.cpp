#include "app/form1.h"

#include "app/accessible_names.h"
#include "app/form1_layout.h"
#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/key_bindings.h"
#include "platform/window_keys.h"
#include "platform/strings.h"
#include "platform/twips.h"
#include "platform/windows.h"
#include "resources/pictures.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>

namespace quorvel {

namespace {

std::string subjectButton(int subject, char language)
{
    return "Command" + std::to_string(subject) + language;
}

template <class Button>
std::array<Button*, kSubjectCount> subjectButtons(const platform::Controls& controls, char language)
{
    std::array<Button*, kSubjectCount> buttons{};
    for (const Subject& s : subjects())
        buttons.at(std::size_t(s.number - 1)) = controls.get<Button>(subjectButton(s.number, language));
    return buttons;
}

} // namespace

Form1Controls::Form1Controls(const platform::Controls& controls)
    : Command101(controls.get<platform::GraphicalButton>("Command101")),
      Command102(controls.get<platform::GraphicalButton>("Command102")),
      Command103(controls.get<platform::GraphicalButton>("Command103")),
      Text1(controls.get<platform::TextBox>("Text1")),
      Text2(controls.get<platform::TextBox>("Text2")),
      Picture1(controls.get<platform::PictureBox>("Picture1")),
      Picture2(controls.get<platform::PictureBox>("Picture2")),
      englishSubject(subjectButtons<platform::GraphicalButton>(controls, 'e')),
      polishSubject(subjectButtons<platform::GraphicalButton>(controls, 'p'))
{
}

Form1::Form1(std::span<const platform::ControlRow> table)
    : controls_(platform::buildControls(this, table)),
      ui_(controls_),
      marks_(controls_, table),
      cursors_(subjectEntryCounts())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QUORVEL                      QUORVEL"));
    setWindowIcon(resources::windowIcon());
    platform::setUpTopLevel(this, platform::BorderStyle::Sizable, kForm1Width, kForm1Height);
    platform::centreOnScreen(this);
    platform::nameControls(controls_, form1AccessibleNames());
    platform::setWindowRole(this, platform::WindowRole::Window);
    // The title names the program twice in capitals and says nothing of
    // what it is; a screen reader says the window's description after it,
    // as the window first takes the keyboard.
    setAccessibleDescription(form1WindowDescription());
    // The language of each box's text, so that a screen reader can read it
    // with a voice of that language.
    ui_.Text1->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ui_.Text2->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    connectEvents();
    bindKeys();
    load();
}

void Form1::load()
{
    ui_.Picture1->setVisible(true);
    ui_.Picture2->setVisible(true);
    HideAllMarks();
    cursors_.resetAll();
    catalogue_.emplace();
    for (const PhraseEntry& e : catalogue().entries())
        marks_.requireMembersFor(e.marks);
}

void Form1::connectEvents()
{
    for (const Subject& s : subjects()) {
        const auto index = std::size_t(s.number - 1);
        for (platform::GraphicalButton* button : {ui_.englishSubject.at(index), ui_.polishSubject.at(index)})
            connect(button, &QAbstractButton::clicked, this, [this, button, n = s.number] {
                AdvanceSubject(n);
                takeNextEntryKey(button, n);
                describeClickedSubject();
                announceEntry(button);
            });
    }
    connect(ui_.Command101, &QAbstractButton::clicked, this, &Form1::sayEnglish);
    connect(ui_.Command102, &QAbstractButton::clicked, this, &Form1::sayPolish);
    connect(ui_.Command103, &QAbstractButton::clicked, this, &Form1::openInstructions);
    connect(ui_.Text2, &QLineEdit::textChanged, this, &Form1::describePolishText);
    // After the Polish box's letters, which the description reads.
    for (platform::TextBox* box : {ui_.Text1, ui_.Text2})
        connect(box, &QLineEdit::textChanged, this, &Form1::describeClickedSubject);
    sentenceWatch_.setInterval(50);
    connect(&sentenceWatch_, &QTimer::timeout, this, &Form1::checkSentenceEnd);
}

// Each key is the shortcut of the button it presses, so that it works
// wherever the focus is in the window, presses the button as Space does,
// and is the button's key binding for a screen reader (Qt's accessible
// button reports its shortcut), which Orca says at Where am I.
void Form1::bindKeys()
{
    ui_.Command101->setShortcut(platform::keySequence(platform::keys::kSayEnglish));
    ui_.Command102->setShortcut(platform::keySequence(platform::keys::kSayPolish));
    platform::bindWindowKeys(this);
}

// The next-entry key goes with the subject button clicked last, whichever
// of its two, so that it is that button's key binding and presses it.
void Form1::takeNextEntryKey(platform::GraphicalButton* button, int subject)
{
    if (button == lastSubject_)
        return;
    if (lastSubject_) {
        lastSubject_->setShortcut(QKeySequence());
        lastSubject_->setAccessibleDescription(QString());
    }
    button->setShortcut(platform::keySequence(platform::keys::kNextEntry));
    lastSubject_ = button;
    lastSubjectNumber_ = subject;
}

void Form1::AdvanceSubject(int subject)
{
    const SubjectStep step = cursors_.advance(subject);
    ui_.Picture1->setVisible(step.arrowsVisible);
    ui_.Picture2->setVisible(step.arrowsVisible);
    ShowEntry(subject, step.entry);
}

void Form1::ShowEntry(int subject, int entry)
{
    const PhraseEntry& e = catalogue().entry(subject, entry);
    HideAllMarks();
    ui_.Text1->setText(platform::toQString(e.english));
    ui_.Text2->setText(platform::toQString(e.polish));
    nameMarks(e);
    for (const MarkPlacement& placement : e.marks)
        PlaceMark(placement);
}

void Form1::HideAllMarks() { marks_.hideAll(); }

void Form1::PlaceMark(const MarkPlacement& placement) { marks_.place(placement); }

void Form1::sayEnglish() { say(Language::English, ui_.Text1); }

void Form1::sayPolish() { say(Language::Polish, ui_.Text2); }

// Plays every catalogue entry whose text of the language is exactly what
// the box holds now; any other text stays silent.
void Form1::say(Language language, const QLineEdit* box)
{
    const std::string text = box->text().toStdString();
    const std::string directory = QCoreApplication::applicationDirPath().toStdString();
    if (playMatchingEntries(catalogue(), language, text, directory, soundOutput_) > 0)
        followSentence(language);
}

// Loads the instructions window unless it is loaded; a loaded one is left
// exactly as it is, minimized or behind, with its texts as they are.
void Form1::openInstructions() { instructions_.load(); }

void Form1::paintEvent(QPaintEvent*)
{
    // Each line one logical pixel wide, as rectangles so that it stays a
    // whole pixel at every device pixel ratio.
    QPainter painter(this);
    for (const LineRow& line : form1Lines()) {
        const QRect span = QRect(platform::twipsPoint(line.x1, line.y1), platform::twipsPoint(line.x2, line.y2)).normalized();
        painter.fillRect(span, palette().color(QPalette::WindowText));
    }
}

} // namespace quorvel

// moc's code for form1.h is compiled with this file rather than in a unit of
// its own, which would parse Qt's headers once more.
#include "moc_form1.cpp"
