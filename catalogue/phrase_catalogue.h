#pragma once

#include "marks/mark_placement.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The two languages of every entry: its texts, its recordings and the
// boxes that show them.
enum class Language { English, Polish };

// The subjects are numbered 1 to kSubjectCount, as their buttons are.
inline constexpr int kSubjectCount = 12;

struct Subject {
    int number;
    std::string_view englishCaption;
    std::string_view polishCaption;
    int entryCount;
};

// The twelve subjects in subject-number order.
std::span<const Subject> subjects();

// Each subject's number of entries, as the subject cursors take them:
// counts[s - 1] is N of subject s.
std::array<int, kSubjectCount> subjectEntryCounts();

struct PhraseEntry {
    int subject;
    int entry;
    std::string_view english;
    // What Text2 shows: the Polish sentence with its diacritics written as
    // their base letters.
    std::string_view polish;
    // The same sentence as a Pole writes it, UTF-8: spoken by the recordings,
    // read by screen readers, and the source the marks were placed from.
    std::string_view polishWithDiacritics;
    std::span<const MarkPlacement> marks;

    std::string englishWaveFile() const;
    std::string polishWaveFile() const;
};

// "\WE6.wav" for 6.1, "\WP6_4.wav" for 6.4: never a "_1" suffix.
std::string waveFileName(char language, int subject, int entry);

class PhraseCatalogue {
public:
    // Builds the 64 entries in catalogue order, English text before Polish.
    PhraseCatalogue();

    int entryCount(int subject) const;
    const PhraseEntry& entry(int subject, int entry) const;
    // All entries from 1.1 to 12.6.
    std::span<const PhraseEntry> entries() const { return entries_; }
    // The entries whose text in the language is exactly `text`, in
    // catalogue order: what a box holding that text shows.
    std::vector<const PhraseEntry*> entriesShowing(Language language, std::string_view text) const;

private:
    std::vector<PhraseEntry> entries_;
};

} // namespace quorvel
