#pragma once

#include "browse/subject_cursors.h"
#include "catalogue/phrase_catalogue.h"

#include <array>

namespace quorvel::test {

// Each subject's number of entries, from the catalogue's subject table, in
// the form the subject cursors take: counts[s - 1] is N of subject s.
inline std::array<int, SubjectCursors::kSubjects> entryCounts()
{
    std::array<int, SubjectCursors::kSubjects> counts{};
    for (const Subject& s : subjects())
        counts.at(static_cast<std::size_t>(s.number - 1)) = s.entryCount;
    return counts;
}

} // namespace quorvel::test
