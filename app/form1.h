#pragma once

#include "app/form1_controls.h"
#include "app/form1_layout.h"
#include "browse/subject_cursors.h"
#include "catalogue/phrase_catalogue.h"
#include "help/frm_instructions.h"
#include "marks/mark_pools.h"
#include "platform/control_table.h"
#include "platform/windows.h"
#include "sound/mod_sound.h"
#include "sound/sound_device.h"
#include "sound/sound_lookup.h"

#include <QTimer>
#include <QWidget>

class QLineEdit;

#include <optional>

namespace quorvel {

// The main window. Constructing it loads it: the controls are built from
// the layout table and the load step runs before anything is shown. A
// table that lacks a control the window works with, or holds it as another
// kind, throws platform::MissingControl; the program builds it from its
// own table, form1Controls().
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(std::span<const platform::ControlRow> table = form1Controls());

    const platform::Controls& controls() const { return controls_; }
    // The controls the window works with, typed, and its mark pools: for
    // reading and clicking, not for rewiring.
    const Form1Controls& ui() const { return ui_; }
    const MarkPools& marks() const { return marks_; }
    // Built by the load step, which the constructor runs.
    const PhraseCatalogue& catalogue() const { return catalogue_.value(); }
    const SubjectCursors& cursors() const { return cursors_; }

    // One click of either button of subject s.
    void AdvanceSubject(int subject);
    void ShowEntry(int subject, int entry);
    void HideAllMarks();
    void PlaceMark(const MarkPlacement& placement);

    // Where the speech buttons send the paths they play: the sound device,
    // unless a test listens instead. playing tells whether what was sent
    // there last still plays; without it, the window does not follow the
    // sound to its end.
    void setSoundOutput(PlaySink output, std::function<bool()> playing = {})
    {
        soundOutput_ = std::move(output);
        soundPlaying_ = std::move(playing);
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void connectEvents();
    void bindKeys();
    void takeNextEntryKey(platform::GraphicalButton* button, int subject);
    void sayEnglish();
    void sayPolish();
    void say(Language language, const QLineEdit* box);
    void openInstructions();
    void describePolishText();
    void nameMarks(const PhraseEntry& e);
    void announceEntry(platform::GraphicalButton* button);
    QString shownSentences() const;
    void describeClickedSubject();
    void followSentence(Language language);
    void checkSentenceEnd();

    platform::Controls controls_;
    Form1Controls ui_;
    MarkPools marks_;
    SubjectCursors cursors_;
    // Built by load(); read only through catalogue().
    std::optional<PhraseCatalogue> catalogue_;
    PlaySink soundOutput_ = &modSound::PlaySoundFile;
    std::function<bool()> soundPlaying_ = &sound::soundIsPlaying;
    // Asks soundPlaying_ while a sentence plays, and only then.
    QTimer sentenceWatch_;
    Language playingLanguage_ = Language::English;
    platform::LoadOnceWindow<FrmInstructions> instructions_;
    // The subject button clicked last, which the next-entry key presses, and
    // its subject's number; takeNextEntryKey sets the two together.
    platform::GraphicalButton* lastSubject_ = nullptr;
    int lastSubjectNumber_ = 0;
};

} // namespace quorvel
