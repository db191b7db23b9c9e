// Built with every build: the headers of the catalogue's spoken forms and of
// the sound lookup both speak of Language, and one file may include both.
#include "catalogue/spoken_forms.h"
#include "sound/sound_lookup.h"

static_assert(quorvel::Language::English != quorvel::Language::Polish);
