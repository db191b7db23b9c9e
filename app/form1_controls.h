#pragma once

#include "catalogue/phrase_catalogue.h"
#include "platform/control_table.h"
#include "platform/controls.h"

#include <array>

namespace quorvel {

// The controls of the main window that its code works with, by their
// designer names, resolved once from the controls built from the layout
// table. A control the table lacks, or holds as another kind, throws
// platform::MissingControl here, so the window is never built half wired.
struct Form1Controls {
    explicit Form1Controls(const platform::Controls& controls);

    platform::GraphicalButton* Command101; // Say it in English
    platform::GraphicalButton* Command102; // Say it in Polish
    platform::GraphicalButton* Command103; // Help
    platform::TextBox* Text1;
    platform::TextBox* Text2;
    platform::PictureBox* Picture1; // the continuation arrows
    platform::PictureBox* Picture2;
    // Command1e to Command12e and Command1p to Command12p, by subject index.
    std::array<platform::GraphicalButton*, kSubjectCount> englishSubject;
    std::array<platform::GraphicalButton*, kSubjectCount> polishSubject;
};

} // namespace quorvel
