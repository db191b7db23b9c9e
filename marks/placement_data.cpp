// Where the diacritic pictures go over the ASCII Polish text of each entry.
//
// Text2 shows "Moj", and a slash picture laid over the o turns it into "Mój".
// Nothing is measured at run time: each left is the summed advance widths
// (in twips, 15 to the pixel) of Text2's font over the characters before the
// letter, plus a base that puts the picture on the right spot of that letter,
// with the letter's top: both in the table of marks/diacritics.h.
//
// The lists marked "kept" were placed by hand against the screen and stay as
// they are, order and odd twip included (6.4 even lacks the ć of
// "przewietrzyć"). tools/place_marks.py computes every other list from the
// entry's diacritic text in catalogue/catalogue_data.cpp and rewrites the
// part between the marker comments; edit the text there, not the numbers here.

#include "marks/placement_lists.h"

namespace quorvel {
namespace {

using enum MarkKind;

struct EntryMarks {
    int subject;
    int entry;
    std::span<const MarkPlacement> marks;
};

// BEGIN placement lists (tools/place_marks.py --write)
// 1.1 Przepraszam ... Główna: ł ó (kept)
constexpr MarkPlacement k1_1[] = {
    {Slash, 0, 5020, 2110},
    {Slash, 1, 5070, 2110},
};
// 1.2 Proszę ... światłach: ę ę ś ć ć ś ł
constexpr MarkPlacement k1_2[] = {
    {Hook, 0, 810, 2250},
    {Hook, 1, 4140, 2250},
    {Slash, 0, 1000, 2110},
    {Slash, 1, 1090, 2110},
    {Slash, 2, 4390, 2110},
    {Slash, 3, 5275, 2110},
    {Slash, 4, 5625, 2110},
};
// 1.3 Czy ... pieszo: ą ę ś ć
constexpr MarkPlacement k1_3[] = {
    {Hook, 0, 1545, 2250},
    {Hook, 1, 2460, 2250},
    {Slash, 0, 3130, 2110},
    {Slash, 1, 3220, 2110},
};
// 1.4 Nie ... kościołem: ę ą ć ś ł
constexpr MarkPlacement k1_4[] = {
    {Hook, 0, 1695, 2250},
    {Hook, 1, 2865, 2250},
    {Slash, 0, 1825, 2110},
    {Slash, 1, 4375, 2110},
    {Slash, 2, 4650, 2110},
};
// 1.5 Bardzo ... miły: ę ę ł ł
constexpr MarkPlacement k1_5[] = {
    {Hook, 0, 1155, 2250},
    {Hook, 1, 1455, 2250},
    {Slash, 0, 2565, 2110},
    {Slash, 1, 4260, 2110},
};
// 1.6 Nie ... mieście: ł ś
constexpr MarkPlacement k1_6[] = {
    {Slash, 0, 1620, 2110},
    {Slash, 1, 4150, 2110},
};
// 2.1 Jak ... lata: ę ę (kept)
constexpr MarkPlacement k2_1[] = {
    {Hook, 0, 820, 2250},
    {Hook, 1, 2580, 2250},
};
// 2.2 Skąd ... Polski: ą ś ł ś
constexpr MarkPlacement k2_2[] = {
    {Hook, 0, 615, 2250},
    {Slash, 0, 1195, 2110},
    {Slash, 1, 3225, 2110},
    {Slash, 2, 3355, 2110},
};
// 2.3 Urodziłem ... Polką: ę ą ą ł ł ó ż
constexpr MarkPlacement k2_3[] = {
    {Hook, 0, 1260, 2250},
    {Hook, 1, 3765, 2250},
    {Hook, 2, 4950, 2250},
    {Slash, 0, 885, 2110},
    {Slash, 1, 2940, 2110},
    {Slash, 2, 4110, 2110},
    {Dot, 0, 3510, 2110},
};
// 2.4 Czym ... spółce: ę ę ó ł ż ż
constexpr MarkPlacement k2_4[] = {
    {Hook, 0, 945, 2250},
    {Hook, 1, 2340, 2250},
    {Slash, 0, 4170, 2110},
    {Slash, 1, 4245, 2110},
    {Dot, 0, 2940, 2110},
    {Dot, 1, 3735, 2110},
};
// 3.1 Co ... świata: ś ł ś ł ż ó ł ł ś (kept)
constexpr MarkPlacement k3_1[] = {
    {Slash, 0, 850, 2110},
    {Slash, 1, 1290, 2110},
    {Slash, 2, 1800, 2110},
    {Slash, 3, 2070, 2110},
    {Dot, 0, 3990, 2110},
    {Slash, 4, 3950, 2110},
    {Slash, 5, 4380, 2110},
    {Slash, 6, 4900, 2110},
    {Slash, 7, 5100, 2110},
};
// 3.2 Dokąd ... najpierw: ą ł ś ć
constexpr MarkPlacement k3_2[] = {
    {Hook, 0, 720, 2250},
    {Slash, 0, 1350, 2110},
    {Slash, 1, 1555, 2110},
    {Slash, 2, 2260, 2110},
};
// 3.3 Najpierw ... oceanie: ł ć ł ć ż
constexpr MarkPlacement k3_3[] = {
    {Slash, 0, 1605, 2110},
    {Slash, 1, 3805, 2110},
    {Slash, 2, 4875, 2110},
    {Slash, 3, 5215, 2110},
    {Dot, 0, 2805, 2110},
};
// 3.4 Podróżowałbyś ... przyjaciółmi: ó ł ś ó ł ż
constexpr MarkPlacement k3_4[] = {
    {Slash, 0, 780, 2110},
    {Slash, 1, 1230, 2110},
    {Slash, 2, 1435, 2110},
    {Slash, 3, 2820, 2110},
    {Slash, 4, 2895, 2110},
    {Dot, 0, 840, 2110},
};
// 3.5 Zabrałbym ... przyjemniej: ą ę ę ł ł ó ż
constexpr MarkPlacement k3_5[] = {
    {Hook, 0, 1410, 2250},
    {Hook, 1, 1965, 2250},
    {Hook, 2, 3525, 2250},
    {Slash, 0, 855, 2110},
    {Slash, 1, 1395, 2110},
    {Slash, 2, 3030, 2110},
    {Dot, 0, 3090, 2110},
};
// 3.6 Nie ... odwiedzisz: ł ć ó ó ż
constexpr MarkPlacement k3_6[] = {
    {Slash, 0, 1740, 2110},
    {Slash, 1, 1885, 2110},
    {Slash, 2, 2595, 2110},
    {Slash, 3, 4500, 2110},
    {Dot, 0, 3240, 2110},
};
// 4.1 Czy ... John: ę ę ć Ś ć (kept)
constexpr MarkPlacement k4_1[] = {
    {Hook, 0, 1020, 2250},
    {Hook, 1, 3990, 2250},
    {Slash, 0, 1850, 2110},
    {Slash, 1, 2630, 2080},
    {Slash, 2, 4620, 2110},
};
// 4.2 Obawiam ... wiadomość: ę Ś ł ś ć ś ć ż (kept)
constexpr MarkPlacement k4_2[] = {
    {Hook, 0, 1250, 2250},
    {Slash, 0, 1920, 2080},
    {Slash, 1, 4740, 2110},
    {Slash, 2, 4930, 2110},
    {Slash, 3, 5610, 2110},
    {Slash, 4, 6360, 2110},
    {Slash, 5, 6450, 2110},
    {Dot, 0, 1360, 2110},
};
// 4.3 Tak ... wieczorem: ę ć ł ć ł ż ż
constexpr MarkPlacement k4_3[] = {
    {Hook, 0, 1170, 2250},
    {Slash, 0, 2245, 2110},
    {Slash, 1, 3105, 2110},
    {Slash, 2, 4225, 2110},
    {Slash, 3, 5430, 2110},
    {Dot, 0, 2385, 2110},
    {Dot, 1, 4365, 2110},
};
// 4.4 Oczywiście ... komórki: ę ę ę ś ś ć ó ń ó ż
constexpr MarkPlacement k4_4[] = {
    {Hook, 0, 1485, 2250},
    {Hook, 1, 2430, 2250},
    {Hook, 2, 2865, 2250},
    {Slash, 0, 955, 2110},
    {Slash, 1, 3655, 2110},
    {Slash, 2, 3745, 2110},
    {Slash, 3, 4755, 2110},
    {Slash, 4, 5790, 2110},
    {Slash, 5, 6900, 2110},
    {Dot, 0, 2355, 2110},
};
// 4.5 Tak ... usłyszenia: ę ę ó ł
constexpr MarkPlacement k4_5[] = {
    {Hook, 0, 2085, 2250},
    {Hook, 1, 2385, 2250},
    {Slash, 0, 1200, 2110},
    {Slash, 1, 3525, 2110},
};
// 5.1 Przepraszam ... drogo: no marks (kept)
// 5.2 Czy ... pieniędzy: ę ę ś ń ć ż
constexpr MarkPlacement k5_2[] = {
    {Hook, 0, 2955, 2250},
    {Hook, 1, 4425, 2250},
    {Slash, 0, 1495, 2110},
    {Slash, 1, 1755, 2110},
    {Slash, 2, 3505, 2110},
    {Dot, 0, 3690, 2110},
};
// 5.3 Ten ... przymierzyć: ł ł ć
constexpr MarkPlacement k5_3[] = {
    {Slash, 0, 855, 2110},
    {Slash, 1, 4620, 2110},
    {Slash, 2, 6145, 2110},
};
// 5.4 To ... taniego: ę ć ś ó
constexpr MarkPlacement k5_4[] = {
    {Hook, 0, 2880, 2250},
    {Slash, 0, 3355, 2110},
    {Slash, 1, 3655, 2110},
    {Slash, 2, 3825, 2110},
};
// 5.5 Kiedy ... zniżkowego: ś ć ż ż (kept)
constexpr MarkPlacement k5_5[] = {
    {Slash, 0, 1970, 2110},
    {Slash, 1, 6240, 2110},
    {Dot, 0, 5320, 2110},
    {Dot, 1, 7260, 2100},
};
// 6.1 Mój ... odpływem: ó ł (kept)
constexpr MarkPlacement k6_1[] = {
    {Slash, 0, 580, 2110},
    {Slash, 1, 4710, 2110},
};
// 6.2 Mój ... teraz: ó (kept)
constexpr MarkPlacement k6_2[] = {
    {Slash, 0, 580, 2110},
};
// 6.3 Czy ... apartamencie: no marks (kept)
// 6.4 Czy ... tutaj: ę ę ć (kept; no mark for the ć of przewietrzyć)
constexpr MarkPlacement k6_4[] = {
    {Hook, 0, 1020, 2250},
    {Hook, 1, 3580, 2250},
    {Slash, 0, 1740, 2110},
};
// 7.1 Myślę ... przeziębieniu: ę ę ę ś ż (kept)
constexpr MarkPlacement k7_1[] = {
    {Hook, 0, 730, 2250},
    {Hook, 1, 2200, 2250},
    {Hook, 2, 5020, 2250},
    {Slash, 0, 660, 2110},
    {Dot, 0, 870, 2110},
};
// 7.2 Mam ... lekarza: ę ś ó ś ć ż
constexpr MarkPlacement k7_2[] = {
    {Hook, 0, 1170, 2250},
    {Slash, 0, 3385, 2110},
    {Slash, 1, 3600, 2110},
    {Slash, 2, 3715, 2110},
    {Slash, 3, 3805, 2110},
    {Dot, 0, 2430, 2110},
};
// 7.3 Boli ... głowy: ł ó ł
constexpr MarkPlacement k7_3[] = {
    {Slash, 0, 1425, 2110},
    {Slash, 1, 2760, 2110},
    {Slash, 2, 3000, 2110},
};
// 7.4 Powinieneś ... herbaty: ą ś ć ł ó ć ż ż
constexpr MarkPlacement k7_4[] = {
    {Hook, 0, 3315, 2250},
    {Slash, 0, 1180, 2110},
    {Slash, 1, 1690, 2110},
    {Slash, 2, 1965, 2110},
    {Slash, 3, 2010, 2110},
    {Slash, 4, 2605, 2110},
    {Dot, 0, 2070, 2110},
    {Dot, 1, 2880, 2110},
};
// 7.5 Dzięki ... lekarza: ę ę ę ś ó
constexpr MarkPlacement k7_5[] = {
    {Hook, 0, 645, 2250},
    {Hook, 1, 1980, 2250},
    {Hook, 2, 3150, 2250},
    {Slash, 0, 1135, 2110},
    {Slash, 1, 2970, 2110},
};
// 8.1 Mój ... robotą: ę ę ą ó (kept)
constexpr MarkPlacement k8_1[] = {
    {Hook, 0, 3110, 2250},
    {Hook, 1, 4420, 2250},
    {Hook, 2, 5620, 2250},
    {Slash, 0, 590, 2110},
};
// 8.2 O ... pracy: ó ś ć
constexpr MarkPlacement k8_2[] = {
    {Slash, 0, 750, 2110},
    {Slash, 1, 3220, 2110},
    {Slash, 2, 3310, 2110},
};
// 8.3 Wstaję ... domu: ę ę ę ó ś ó
constexpr MarkPlacement k8_3[] = {
    {Hook, 0, 825, 2250},
    {Hook, 1, 1920, 2250},
    {Hook, 2, 5130, 2250},
    {Slash, 0, 1275, 2110},
    {Slash, 1, 3025, 2110},
    {Slash, 2, 4065, 2110},
};
// 8.4 Potem ... południu: ę ę ł
constexpr MarkPlacement k8_4[] = {
    {Hook, 0, 1125, 2250},
    {Hook, 1, 2385, 2250},
    {Slash, 0, 4095, 2110},
};
// 8.5 A ... domu: ć
constexpr MarkPlacement k8_5[] = {
    {Slash, 0, 1525, 2110},
};
// 8.6 Gotuję ... dziećmi: ę ę ę ś ć
constexpr MarkPlacement k8_6[] = {
    {Hook, 0, 795, 2250},
    {Hook, 1, 1350, 2250},
    {Hook, 2, 2880, 2250},
    {Slash, 0, 2275, 2110},
    {Slash, 1, 4210, 2110},
};
// 8.7 Twój ... życie: ę ó ń ś ż
constexpr MarkPlacement k8_7[] = {
    {Hook, 0, 3690, 2250},
    {Slash, 0, 675, 2110},
    {Slash, 1, 1125, 2110},
    {Slash, 2, 3805, 2110},
    {Dot, 0, 4170, 2110},
};
// 9.1 Wyglądasz ... gnębi: ą ę ę (kept)
constexpr MarkPlacement k9_1[] = {
    {Hook, 0, 780, 2250},
    {Hook, 1, 2500, 2250},
    {Hook, 2, 2820, 2250},
};
// 9.2 Wczoraj ... robić: ę ę ł ć
constexpr MarkPlacement k9_2[] = {
    {Hook, 0, 2025, 2250},
    {Hook, 1, 2850, 2250},
    {Slash, 0, 1440, 2110},
    {Slash, 1, 4975, 2110},
};
// 9.3 Bardzo ... zmartwiony: ł ć ć
constexpr MarkPlacement k9_3[] = {
    {Slash, 0, 1980, 2110},
    {Slash, 1, 2350, 2110},
    {Slash, 2, 3220, 2110},
};
// 9.4 Tak ... miesiącu: ę ą ł ł
constexpr MarkPlacement k9_4[] = {
    {Hook, 0, 3285, 2250},
    {Hook, 1, 5295, 2250},
    {Slash, 0, 3090, 2110},
    {Slash, 1, 4695, 2110},
};
// 9.5 Nie ... pracę: ę ą ę ó ż
constexpr MarkPlacement k9_5[] = {
    {Hook, 0, 1275, 2250},
    {Hook, 1, 4545, 2250},
    {Hook, 2, 4995, 2250},
    {Slash, 0, 3090, 2110},
    {Dot, 0, 2595, 2110},
};
// 9.6 Dziękuję ... przyjacielem: ę ę ś ż
constexpr MarkPlacement k9_6[] = {
    {Hook, 0, 645, 2250},
    {Hook, 1, 945, 2250},
    {Slash, 0, 2980, 2110},
    {Dot, 0, 1125, 2110},
};
// 9.7 Od ... kawę: ą ę ś
constexpr MarkPlacement k9_7[] = {
    {Hook, 0, 1110, 2250},
    {Hook, 1, 3495, 2250},
    {Slash, 0, 2320, 2110},
};
// 10.1 Po ... przypomnieć: ę ł ł ć (kept)
constexpr MarkPlacement k10_1[] = {
    {Hook, 0, 3350, 2250},
    {Slash, 0, 1620, 2110},
    {Slash, 1, 2370, 2110},
    {Slash, 2, 5490, 2110},
};
// 10.2 Spokojnie ... restauracji: ę ł
constexpr MarkPlacement k10_2[] = {
    {Hook, 0, 3780, 2250},
    {Slash, 0, 4350, 2110},
};
// 10.3 Tak ... lata: ę ó ś ł
constexpr MarkPlacement k10_3[] = {
    {Hook, 0, 2655, 2250},
    {Slash, 0, 1380, 2110},
    {Slash, 1, 1945, 2110},
    {Slash, 2, 3120, 2110},
};
// 10.4 Już ... Dębem: ę ę ę ł ż
constexpr MarkPlacement k10_4[] = {
    {Hook, 0, 1035, 2250},
    {Hook, 1, 2310, 2250},
    {Hook, 2, 3420, 2250},
    {Slash, 0, 2055, 2110},
    {Dot, 0, 585, 2110},
};
// 11.1 Mój ... złomu: ę ę ą ó ó ł ł ł ż (kept)
constexpr MarkPlacement k11_1[] = {
    {Hook, 0, 1600, 2250},
    {Hook, 1, 3010, 2250},
    {Hook, 2, 4140, 2250},
    {Slash, 0, 590, 2110},
    {Slash, 1, 1300, 2110},
    {Slash, 2, 2180, 2110},
    {Slash, 3, 2760, 2110},
    {Slash, 4, 4360, 2110},
    {Dot, 0, 3150, 2110},
};
// 11.2 To ... pracy: ę ł ż ż
constexpr MarkPlacement k11_2[] = {
    {Hook, 0, 1395, 2250},
    {Slash, 0, 2610, 2110},
    {Dot, 0, 2265, 2110},
    {Dot, 1, 2430, 2110},
};
// 11.3 Chyba ... okropne: ę ę ą ł ć ś
constexpr MarkPlacement k11_3[] = {
    {Hook, 0, 1005, 2250},
    {Hook, 1, 1185, 2250},
    {Hook, 2, 4650, 2250},
    {Slash, 0, 1740, 2110},
    {Slash, 1, 2230, 2110},
    {Slash, 2, 4270, 2110},
};
// 11.4 To ... rower: ł ś ż
constexpr MarkPlacement k11_4[] = {
    {Slash, 0, 1395, 2110},
    {Slash, 1, 1600, 2110},
    {Dot, 0, 870, 2110},
};
// 11.5 Dobry ... schudnę: ę ę ł
constexpr MarkPlacement k11_5[] = {
    {Hook, 0, 2505, 2250},
    {Hook, 1, 4410, 2250},
    {Slash, 0, 1350, 2110},
};
// 12.1 Przepraszam ... drugiej: ó (kept)
constexpr MarkPlacement k12_1[] = {
    {Slash, 0, 1580, 2110},
};
// 12.2 Dzięki ... spotkanie: ę ą ę ż
constexpr MarkPlacement k12_2[] = {
    {Hook, 0, 645, 2250},
    {Hook, 1, 1830, 2250},
    {Hook, 2, 1995, 2250},
    {Dot, 0, 1920, 2110},
};
// 12.3 O ... spotkanie: ę ó ń
constexpr MarkPlacement k12_3[] = {
    {Hook, 0, 1755, 2250},
    {Slash, 0, 750, 2110},
    {Slash, 1, 2100, 2110},
};
// 12.4 O ... miasta: ó ł ł ń
constexpr MarkPlacement k12_4[] = {
    {Slash, 0, 825, 2110},
    {Slash, 1, 900, 2110},
    {Slash, 2, 2160, 2110},
    {Slash, 3, 4050, 2110},
};
// 12.5 Jeśli ... zdąży: ą ą ś ó ż
constexpr MarkPlacement k12_5[] = {
    {Hook, 0, 2310, 2250},
    {Hook, 1, 3540, 2250},
    {Slash, 0, 610, 2110},
    {Slash, 1, 2040, 2110},
    {Dot, 0, 3630, 2110},
};
// 12.6 Ma ... dnia: ę ę ę ę ł ś ł
constexpr MarkPlacement k12_6[] = {
    {Hook, 0, 1260, 2250},
    {Hook, 1, 2610, 2250},
    {Hook, 2, 3015, 2250},
    {Hook, 3, 3315, 2250},
    {Slash, 0, 1845, 2110},
    {Slash, 1, 1975, 2110},
    {Slash, 2, 3690, 2110},
};

constexpr EntryMarks kEntries[] = {
    {1, 1, k1_1},
    {1, 2, k1_2},
    {1, 3, k1_3},
    {1, 4, k1_4},
    {1, 5, k1_5},
    {1, 6, k1_6},
    {2, 1, k2_1},
    {2, 2, k2_2},
    {2, 3, k2_3},
    {2, 4, k2_4},
    {3, 1, k3_1},
    {3, 2, k3_2},
    {3, 3, k3_3},
    {3, 4, k3_4},
    {3, 5, k3_5},
    {3, 6, k3_6},
    {4, 1, k4_1},
    {4, 2, k4_2},
    {4, 3, k4_3},
    {4, 4, k4_4},
    {4, 5, k4_5},
    {5, 1, {}},
    {5, 2, k5_2},
    {5, 3, k5_3},
    {5, 4, k5_4},
    {5, 5, k5_5},
    {6, 1, k6_1},
    {6, 2, k6_2},
    {6, 3, {}},
    {6, 4, k6_4},
    {7, 1, k7_1},
    {7, 2, k7_2},
    {7, 3, k7_3},
    {7, 4, k7_4},
    {7, 5, k7_5},
    {8, 1, k8_1},
    {8, 2, k8_2},
    {8, 3, k8_3},
    {8, 4, k8_4},
    {8, 5, k8_5},
    {8, 6, k8_6},
    {8, 7, k8_7},
    {9, 1, k9_1},
    {9, 2, k9_2},
    {9, 3, k9_3},
    {9, 4, k9_4},
    {9, 5, k9_5},
    {9, 6, k9_6},
    {9, 7, k9_7},
    {10, 1, k10_1},
    {10, 2, k10_2},
    {10, 3, k10_3},
    {10, 4, k10_4},
    {11, 1, k11_1},
    {11, 2, k11_2},
    {11, 3, k11_3},
    {11, 4, k11_4},
    {11, 5, k11_5},
    {12, 1, k12_1},
    {12, 2, k12_2},
    {12, 3, k12_3},
    {12, 4, k12_4},
    {12, 5, k12_5},
    {12, 6, k12_6},
};
// END placement lists

} // namespace

std::span<const MarkPlacement> placementsFor(int subject, int entry)
{
    for (const EntryMarks& e : kEntries) {
        if (e.subject == subject && e.entry == entry)
            return e.marks;
    }
    return {};
}

} // namespace quorvel
