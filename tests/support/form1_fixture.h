#pragma once

#include "app/form1.h"
#include "sound/mod_sound.h"
#include "support/recording_sink.h"

#include <QtTest>

#include <string_view>

namespace quorvel::test {

enum class Speech { ToTheSoundDevice, Recorded, RecordedAndPlayed };

// The main window as a test meets it: built and shown. With
// Speech::Recorded its speech buttons hand their paths to `played`
// instead of the sound device; with Speech::RecordedAndPlayed to both.
class ShownForm1 : public Form1 {
public:
    explicit ShownForm1(Speech speech = Speech::ToTheSoundDevice)
    {
        if (speech == Speech::Recorded)
            setSoundOutput(played.sink());
        else if (speech == Speech::RecordedAndPlayed)
            setSoundOutput(played.sinkThrough(&modSound::PlaySoundFile));
        show();
    }

    QWidget* control(std::string_view name) const { return controls().widget(name); }
    void click(std::string_view name) const { QTest::mouseClick(control(name), Qt::LeftButton); }

    RecordingSink played;
};

// The button of subject s in the English ('e') or the Polish ('p') row:
// Command6e is subjectButton(form, 6, 'e').
inline platform::GraphicalButton* subjectButton(const Form1& form, int subject, char language)
{
    const auto& row = language == 'e' ? form.ui().englishSubject : form.ui().polishSubject;
    return row.at(static_cast<std::size_t>(subject - 1));
}

// The box of one language and the button that says it: Text1 and
// Command101 for English, Text2 and Command102 for Polish.
inline platform::TextBox* textBox(const Form1& form, Language language)
{
    return language == Language::English ? form.ui().Text1 : form.ui().Text2;
}
inline platform::GraphicalButton* sayButton(const Form1& form, Language language)
{
    return language == Language::English ? form.ui().Command101 : form.ui().Command102;
}

} // namespace quorvel::test
