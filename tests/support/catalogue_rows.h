#pragma once

#include "catalogue/catalogue_data.h"

namespace quorvel::test {

// The authored row of entry subject.entry; null for a key the table lacks.
inline const PhraseText* findRow(int subject, int entry)
{
    for (const PhraseText& row : phraseTexts())
        if (row.subject == subject && row.entry == entry)
            return &row;
    return nullptr;
}

} // namespace quorvel::test
