#pragma once

#include "catalogue/phrase_catalogue.h"
#include "platform/accessibility.h"

#include <span>

namespace quorvel {

// What a screen reader says at the controls of the main window that show no
// caption of their own.
std::span<const platform::AccessibleText> form1AccessibleNames();

// What a subject click says after the new sentences when no arrow is shown:
// the dialogue ends with them. While it goes on, the click says the arrow's
// name.
QString form1LastSentenceText();

// What a screen reader says once the sentence of a speech button has been
// played, in the language of that button's caption first.
QString form1SentenceEndText(Language language);

// What the main window is, in one short sentence, for a screen reader.
QString form1WindowDescription();

} // namespace quorvel
