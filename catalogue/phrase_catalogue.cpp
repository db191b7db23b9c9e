/*
 * Joins each phrase row with its marks in one vector, built once by the constructor, then finds
 * entries by number or by shown text. Lookup by number adds up the counts in kSubjects, so the row
 * order and those counts must agree.
 */
#include "catalogue/phrase_catalogue.h"

#include "catalogue/catalogue_data.h"
#include "catalogue/subject_table.h"
#include "marks/placement_lists.h"

#include <array>

namespace quorvel {

std::span<const Subject> subjects() { return kSubjects; }

std::array<int, kSubjectCount> subjectEntryCounts()
{
    std::array<int, kSubjectCount> counts{};
    // at() throws for a subject number outside 1 to 12 instead of writing past the array.
    for (const Subject& s : kSubjects)
        counts.at(static_cast<std::size_t>(s.number - 1)) = s.entryCount;
    return counts;
}

std::string waveFileName(char language, int subject, int entry)
{
    std::string name = "\\W";
    name += language;
    name += std::to_string(subject);
    if (entry > 1) {
        name += '_';
        name += std::to_string(entry);
    }
    name += ".wav";
    return name;
}

std::string PhraseEntry::englishWaveFile() const { return waveFileName('E', subject, entry); }
std::string PhraseEntry::polishWaveFile() const { return waveFileName('P', subject, entry); }

PhraseCatalogue::PhraseCatalogue()
{
    const auto rows = phraseTexts();
    entries_.reserve(rows.size());
    for (const PhraseText& row : rows) {
        PhraseEntry& e = entries_.emplace_back();
        e.subject = row.subject;
        e.entry = row.entry;
        // The texts are views, so the row's characters must outlive the catalogue.
        e.english = row.english;
        e.polish = row.polish;
        e.polishWithDiacritics = row.polishWithDiacritics;
        e.marks = placementsFor(row.subject, row.entry);
    }
}

// Several entries may share a text, and no match gives an empty vector. The pointers lead into
// entries_, so they last no longer than it does.
std::vector<const PhraseEntry*> PhraseCatalogue::entriesShowing(Language language, std::string_view text) const
{
    std::vector<const PhraseEntry*> shown;
    for (const PhraseEntry& e : entries_)
        if ((language == Language::English ? e.english : e.polish) == text)
            shown.push_back(&e);
    return shown;
}

// Subject 0 wraps to a huge index, which at() rejects by throwing.
int PhraseCatalogue::entryCount(int subject) const { return kSubjects.at(static_cast<std::size_t>(subject - 1)).entryCount; }

const PhraseEntry& PhraseCatalogue::entry(int subject, int entry) const
{
    // Entries are stored in catalogue order, so a subject's first entry sits
    // after the entries of all lower-numbered subjects; catalogue_data.cpp
    // holds the rows to that order and to the subjects' counts.
    std::size_t index = 0;
    // For 3.2 this adds 6 and 4, and entry - 1 makes the index 11.
    for (int s = 1; s < subject; ++s)
        index += static_cast<std::size_t>(entryCount(s));
    return entries_.at(index + static_cast<std::size_t>(entry - 1));
}

} // namespace quorvel
