// What a screen reader hears of the main window beyond the names of its
// controls (accessible_names.cpp): each mark named by the letter it
// completes, the new entry said at the subject button, and the Polish box
// read with its real letters. The layer that tells the screen reader is
// platform/accessibility.cpp, and platform/controls.cpp's TextBox reads
// its letters.

#include "app/form1.h"

#include "app/accessible_names.h"

#include "marks/mark_letters.h"
#include "platform/accessibility.h"
#include "platform/strings.h"

namespace quorvel {

// A screen reader that stops at a mark says the letter the mark completes
// and the word it completes it in, "ó, Mój" at the o of "Moj".
void Form1::nameMarks(const PhraseEntry& e)
{
    const std::vector<std::string> letters = completedLetters(e.polishWithDiacritics, e.marks);
    const std::vector<std::string> words = wordsOfCompletedLetters(e.polishWithDiacritics, e.marks);
    for (std::size_t i = 0; i < e.marks.size(); ++i)
        if (QWidget* mark = marks_.member(e.marks[i].kind, e.marks[i].slot))
            mark->setAccessibleName(platform::toQString(letters[i]) + QStringLiteral(", ") + platform::toQString(words[i]));
}

// A sighted learner sees the new sentence at once, and the arrow beside it;
// a screen-reader user hears both from the subject button just pressed,
// where the focus stays, or, when the next-entry key pressed it from
// elsewhere, from the control that has the focus, after the subject's name.
void Form1::announceEntry(platform::GraphicalButton* button)
{
    // Then whether the dialogue goes on, which the arrows show, far from
    // the subject buttons in the Tab order.
    const QString goesOn = ui_.Picture1->isHidden() ? form1LastSentenceText() : ui_.Picture1->accessibleName();
    const QString sentences = shownSentences() + QStringLiteral(" ") + goesOn;
    QWidget* focused = focusWidget();
    if (!focused || focused == button) {
        platform::announceThroughFocus(button, sentences);
        return;
    }
    const QString subject = button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
    platform::announceThroughFocus(focused, subject + QStringLiteral(": ") + sentences);
}

// The two sentences the boxes show, the Polish with its real letters.
QString Form1::shownSentences() const { return ui_.Text1->text() + QStringLiteral(" ") + ui_.Text2->readableText(); }

// Where am I on the subject button clicked last repeats the sentences its
// click showed, for as long as the boxes show them. Orca 43 reads no text of
// a button at Where am I that it does not read at Tab but its key, so a Tab
// to that one button reads them too, after its name and role: what a sighted
// learner sees in the boxes beside the button. Where am I and Tab leave out
// a description that the name holds, as it does right after the click,
// while the name carries the click's announcement. Qt 6.4 sends the change
// of a description with the object where AT-SPI wants the text, which Orca
// 43 does not speak: the click is announced once, by its name.
void Form1::describeClickedSubject()
{
    if (!lastSubject_)
        return;
    const PhraseEntry& e = catalogue().entry(lastSubjectNumber_, cursors_.cursor(lastSubjectNumber_));
    const bool shown = ui_.Text1->text() == platform::toQString(e.english) && ui_.Text2->text() == platform::toQString(e.polish);
    lastSubject_->setAccessibleDescription(shown ? shownSentences() : QString());
}

// A sentence handed to the sound device is followed to its end: the window
// is busy while it plays, which Orca takes in silence, so that nothing talks
// over it, and its end is said after it, through the control that has the
// focus. The sound engine is asked now and then, only while a sentence
// plays; it tells the end once the server has played the sentence out.
void Form1::followSentence(Language language)
{
    if (!soundPlaying_)
        return;
    playingLanguage_ = language;
    platform::setWindowBusy(this, true);
    sentenceWatch_.start();
}

void Form1::checkSentenceEnd()
{
    if (soundPlaying_ && soundPlaying_())
        return;
    sentenceWatch_.stop();
    platform::setWindowBusy(this, false);
    if (QWidget* focused = focusWidget())
        platform::announceThroughFocus(focused, form1SentenceEndText(playingLanguage_));
}

// A screen reader sees only the ASCII letters of Text2; while the box holds
// a catalogue sentence, it reads the sentence as it is really written, and
// its description carries it too.
void Form1::describePolishText()
{
    platform::TextBox* box = ui_.Text2;
    QString description;
    const auto shown = catalogue().entriesShowing(Language::Polish, box->text().toStdString());
    if (!shown.empty())
        description = platform::toQString(shown.back()->polishWithDiacritics);
    box->setReadableLetters(description);
    box->setAccessibleDescription(description);
}

} // namespace quorvel
