#pragma once

#include "catalogue/phrase_catalogue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvel {

// What one subject click decides: the entry to show, and whether the two
// continuation arrows are shown with it.
struct SubjectStep {
    int entry;
    bool arrowsVisible;

    friend bool operator==(const SubjectStep&, const SubjectStep&) = default;
};

// The twelve per-subject positions. A cursor is 0 until its subject is first
// clicked, and afterwards the number of the entry shown last (1 to N).
class SubjectCursors {
public:
    // entryCounts[s - 1] is N of subject s (subjectEntryCounts()).
    explicit SubjectCursors(std::span<const int, kSubjectCount> entryCounts);

    void resetAll();
    int cursor(int subject) const { return cursors_.at(slot(subject)); }

    // Advances the subject's cursor; the arrows are decided on the advanced
    // value before it wraps, so the click that wraps to entry 1 shows them.
    SubjectStep advance(int subject);

private:
    // Subjects are numbered from 1, as their buttons are.
    static std::size_t slot(int subject) { return static_cast<std::size_t>(subject - 1); }

    std::array<int, kSubjectCount> entryCounts_{};
    std::array<std::int16_t, kSubjectCount> cursors_{};
};

} // namespace quorvel
