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

} // namespace quorvel::test
