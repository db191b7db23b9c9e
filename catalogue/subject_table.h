#pragma once

#include "catalogue/phrase_catalogue.h"

#include <array>

namespace quorvel {

// The twelve subjects in subject-number order, with the number of entries
// each holds. The phrase table's rows are checked against these counts
// while compiling (catalogue_data.cpp), so the two cannot drift apart.
inline constexpr std::array<Subject, kSubjectCount> kSubjects = {{
    {1, "DIRECTIONS", "DYREKCJE", 6},
    {2, "PERSONAL INFO", "DANE PERSONALNE", 4},
    {3, "TRAVEL", "PODROZ", 6},
    {4, "ON THE PHONE", "TELEFONOWANIE", 5},
    {5, "SHOPPING", "KUPOWANIE", 5},
    {6, "HOUSING", "MIESZKANIE", 4},
    {7, "HEALTH", "ZDROWIE", 5},
    {8, "LIFE", "ZYCIE", 7},
    {9, "EMOTIONS", "EMOCJE", 7},
    {10, "MEMORY", "PAMIEC", 4},
    {11, "TRAFFIC", "RUCH ULICZNY", 5},
    {12, "TIME", "CZAS", 6},
}};

} // namespace quorvel
