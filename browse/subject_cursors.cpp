/*
 * Steps a subject's position through its entries, wrapping past the last one to entry 1.
 */
#include "browse/subject_cursors.h"

#include <algorithm>

namespace quorvel {

SubjectCursors::SubjectCursors(std::span<const int, kSubjectCount> entryCounts)
{
    std::copy(entryCounts.begin(), entryCounts.end(), entryCounts_.begin());
}

void SubjectCursors::resetAll() { cursors_.fill(0); }

SubjectStep SubjectCursors::advance(int subject)
{
    std::int16_t& c = cursors_.at(slot(subject));
    const int n = entryCounts_.at(slot(subject));
    c = static_cast<std::int16_t>(c + 1);
    // With N = 4, click four gives {4, false}; click five reaches 5 and gives {1, true}.
    const bool arrowsVisible = c != n;
    if (c == n + 1)
        c = 1;
    return {c, arrowsVisible};
}

} // namespace quorvel
