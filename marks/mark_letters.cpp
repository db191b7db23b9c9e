#include "marks/mark_letters.h"

#include "marks/diacritics.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

std::size_t index(MarkKind kind) { return static_cast<std::size_t>(kind); }

// The length of the UTF-8 sequence that starts with this byte.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

bool markKindOf(std::string_view letter, MarkKind& kind)
{
    for (const Diacritic& d : kDiacritics) {
        if (d.letter == letter) {
            kind = d.kind;
            return true;
        }
    }
    return false;
}

namespace {

// Where in the sentence each placement's letter stands: its byte offset and
// length, or an empty view at the end where the placement has none.
std::vector<std::string_view> placedLetters(std::string_view polishWithDiacritics,
                                            std::span<const MarkPlacement> placements)
{
    // The sentence's marked letters, kind by kind, from the left.
    std::array<std::vector<std::string_view>, 3> byKind;
    for (std::size_t i = 0; i < polishWithDiacritics.size();) {
        const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(polishWithDiacritics[i])),
                                            polishWithDiacritics.size() - i);
        const std::string_view letter = polishWithDiacritics.substr(i, length);
        MarkKind kind{};
        if (markKindOf(letter, kind))
            byKind[index(kind)].push_back(letter);
        i += length;
    }

    // A mark's rank among the marks of its kind, counted from the left by
    // position; the list's order may interleave the kinds.
    std::vector<std::string_view> letters;
    letters.reserve(placements.size());
    for (const MarkPlacement& p : placements) {
        const auto rank = static_cast<std::size_t>(std::count_if(placements.begin(), placements.end(), [&](const MarkPlacement& other) {
            return other.kind == p.kind && other.left < p.left;
        }));
        const auto& candidates = byKind[index(p.kind)];
        letters.push_back(rank < candidates.size() ? candidates[rank] : polishWithDiacritics.substr(polishWithDiacritics.size()));
    }
    return letters;
}

// Spaces and punctuation end a word; every byte of a multi-byte letter is
// part of one.
bool inWord(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte > ' ' && std::string_view(".,;:!?\"()").find(c) == std::string_view::npos);
}

} // namespace

std::vector<std::string> completedLetters(std::string_view polishWithDiacritics,
                                          std::span<const MarkPlacement> placements)
{
    std::vector<std::string> letters;
    for (const std::string_view letter : placedLetters(polishWithDiacritics, placements))
        letters.emplace_back(letter);
    return letters;
}

std::vector<std::string> wordsOfCompletedLetters(std::string_view polishWithDiacritics,
                                                 std::span<const MarkPlacement> placements)
{
    std::vector<std::string> words;
    for (const std::string_view letter : placedLetters(polishWithDiacritics, placements)) {
        if (letter.empty()) {
            words.emplace_back();
            continue;
        }
        auto begin = std::size_t(letter.data() - polishWithDiacritics.data());
        auto end = begin + letter.size();
        while (begin > 0 && inWord(polishWithDiacritics[begin - 1]))
            --begin;
        while (end < polishWithDiacritics.size() && inWord(polishWithDiacritics[end]))
            ++end;
        words.emplace_back(polishWithDiacritics.substr(begin, end - begin));
    }
    return words;
}

} // namespace quorvel
