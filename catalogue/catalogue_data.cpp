// The phrasebook's content: twelve short dialogues of everyday conversation,
// one row per line of dialogue, in catalogue order.
//
// Each row gives the English sentence, the Polish sentence as Text2 shows it
// (plain ASCII, diacritics written as their base letters) and the same Polish
// sentence with its diacritics. The ASCII text is always the diacritic text
// with the diacritics taken off, checked while compiling; the diacritic text is what the marks are
// placed from (tools/place_marks.py) and what the recordings say.
//
// Every space matters: a sound is found by comparing the text in a box with
// these texts character for character, so the doubled spaces of 3.1 and 5.1,
// "ifyou", "I 've" and the space before the full stop in 9.1 stay as
// recorded.

#include "catalogue/catalogue_data.h"
#include "catalogue/subject_table.h"
#include "marks/diacritics.h"

#include <iterator>

namespace quorvel {
namespace {

// A row holds subject number, entry number, English, ASCII Polish and Polish with diacritics, in
// that order. Position carries meaning as well as the numbers: entry e of subject s sits at the
// sum of the earlier subjects' counts plus e - 1. So 3.1 is at index 6 + 4 + 0 = 10, and 12.6 is
// at index 63. A new row therefore goes directly after its subject's last one, not at the end of
// the array. The asserts below read the numbers and the two Polish texts; the English wording is
// kept right by hand.
constexpr PhraseText kTexts[] = {
    // 1 Directions: the way to Main Street.
    {1, 1,
     "Excuse me, sir. I am lost. Where is the Main Street?",
     "Przepraszam Pana bardzo. Ja jestem zgubiony. Gdzie jest ulica Glowna?",
     "Przepraszam Pana bardzo. Ja jestem zgubiony. Gdzie jest ulica Główna?"},
    {1, 2,
     "Go straight ahead for two blocks and then turn left at the traffic light.",
     "Prosze isc prosto przez dwie przecznice, a potem skrecic w lewo na swiatlach.",
     "Proszę iść prosto przez dwie przecznice, a potem skręcić w lewo na światłach."},
    {1, 3,
     "Is it far from here? Can I walk there?",
     "Czy to daleko stad? Czy moge tam dojsc pieszo?",
     "Czy to daleko stąd? Czy mogę tam dojść pieszo?"},
    {1, 4,
     "No, it is only ten minutes on foot, right past the old church.",
     "Nie, to tylko dziesiec minut piechota, zaraz za starym kosciolem.",
     "Nie, to tylko dziesięć minut piechotą, zaraz za starym kościołem."},
    {1, 5,
     "Thank you very much for your help. You have been very kind to me.",
     "Bardzo dziekuje za pomoc. Byl pan dla mnie bardzo mily.",
     "Bardzo dziękuję za pomoc. Był pan dla mnie bardzo miły."},
    {1, 6,
     "You're welcome. Have a nice day and enjoy your walk around town!",
     "Nie ma za co. Milego dnia i udanego spaceru po miescie!",
     "Nie ma za co. Miłego dnia i udanego spaceru po mieście!"},

    // 2 Personal information: getting to know John.
    {2, 1,
     "What is your name? My name is John. How old are you? I am 23 years old.",
     "Jak sie nazywasz? Mam na imie John. Ile masz lat? Mam 23 lata.",
     "Jak się nazywasz? Mam na imię John. Ile masz lat? Mam 23 lata."},
    {2, 2,
     "Where are you from, John? Why did you come to Poland?",
     "Skad jestes, John? Dlaczego przyjechales do Polski?",
     "Skąd jesteś, John? Dlaczego przyjechałeś do Polski?"},
    {2, 3,
     "I was born in Chicago. I came here with my wife, who is Polish.",
     "Urodzilem sie w Chicago. Przyjechalem tu z zona, ktora jest Polka.",
     "Urodziłem się w Chicago. Przyjechałem tu z żoną, która jest Polką."},
    {2, 4,
     "What do you do for a living? I work as an engineer at a big company.",
     "Czym sie zajmujesz? Pracuje jako inzynier w duzej spolce.",
     "Czym się zajmujesz? Pracuję jako inżynier w dużej spółce."},

    // 3 Travel: a trip around the world.
    {3, 1,
     "What would you do ifyou were a millionaire?  I would travel around the World.",
     "Co bys zrobil gdybys byl milionerem?  Ja bym podrozowal dookola swiata.",
     "Co byś zrobił gdybyś był milionerem?  Ja bym podróżował dookoła świata."},
    {3, 2,
     "Where would you like to go first?",
     "Dokad chcialbys pojechac najpierw?",
     "Dokąd chciałbyś pojechać najpierw?"},
    {3, 3,
     "First I would fly to Australia to see the kangaroos and swim in the ocean.",
     "Najpierw polecialbym do Australii, zeby zobaczyc kangury i poplywac w oceanie.",
     "Najpierw poleciałbym do Australii, żeby zobaczyć kangury i popływać w oceanie."},
    {3, 4,
     "Would you travel alone or with your friends?",
     "Podrozowalbys sam czy z przyjaciolmi?",
     "Podróżowałbyś sam czy z przyjaciółmi?"},
    {3, 5,
     "I would take my whole family. Traveling is more fun together.",
     "Zabralbym cala rodzine. Razem podrozuje sie przyjemniej.",
     "Zabrałbym całą rodzinę. Razem podróżuje się przyjemniej."},
    {3, 6,
     "Don't forget to send me a postcard from every place you visit!",
     "Nie zapomnij przyslac mi pocztowki z kazdego miejsca, ktore odwiedzisz!",
     "Nie zapomnij przysłać mi pocztówki z każdego miejsca, które odwiedzisz!"},

    // 4 On the phone: a message for Mr Snow.
    {4, 1,
     "May I speak to Mr Snow, please? May I ask who's calling? This is John speaking.",
     "Czy moge rozmawiac z Panem Sniegiem? Czy moge zapytac kto dzwoni? To jest John.",
     "Czy mogę rozmawiać z Panem Śniegiem? Czy mogę zapytać kto dzwoni? To jest John."},
    {4, 2,
     "I'm afraid Mr Snow is out of the office today. Would you like to leave a message?",
     "Obawiam sie ze Pan Snieg nie jest w biurze dzisiaj. Czy chcialbys zostawic wiadomosc?",
     "Obawiam się że Pan Śnieg nie jest w biurze dzisiaj. Czy chciałbyś zostawić wiadomość?"},
    {4, 3,
     "Yes, please tell him that John called and ask him to call me back this evening.",
     "Tak, prosze mu przekazac, ze dzwonil John, i poprosic, zeby oddzwonil do mnie jeszcze dzisiaj wieczorem.",
     "Tak, proszę mu przekazać, że dzwonił John, i poprosić, żeby oddzwonił do mnie jeszcze dzisiaj wieczorem."},
    {4, 4,
     "Of course, I will gladly pass on the message as soon as he is back. Does he have your cell number?",
     "Oczywiscie, chetnie przekaze mu te wiadomosc, gdy tylko wroci. Czy ma panski numer komorki?",
     "Oczywiście, chętnie przekażę mu tę wiadomość, gdy tylko wróci. Czy ma pański numer komórki?"},
    {4, 5,
     "Yes, he has my number. Thanks a lot, goodbye!",
     "Tak, ma moj numer. Dziekuje bardzo i do uslyszenia!",
     "Tak, ma mój numer. Dziękuję bardzo i do usłyszenia!"},

    // 5 Shopping: looking for a cheaper buy.
    {5, 1,
     "Excuse me, how much does it cost?  It costs $50. That is too expensive!",
     "Przepraszam bardzo, ile to kosztuje?  To kosztuje $50. To jest za drogo!",
     "Przepraszam bardzo, ile to kosztuje?  To kosztuje $50. To jest za drogo!"},
    {5, 2,
     "Do you have anything cheaper? I can't spend that much money.",
     "Czy ma pan cos tanszego? Nie moge wydac az tyle pieniedzy.",
     "Czy ma pan coś tańszego? Nie mogę wydać aż tyle pieniędzy."},
    {5, 3,
     "This coat is on sale for only $20. Would you like to try it on?",
     "Ten plaszcz jest przeceniony, kosztuje tylko $20. Czy chcialby pan go przymierzyc?",
     "Ten płaszcz jest przeceniony, kosztuje tylko $20. Czy chciałby pan go przymierzyć?"},
    {5, 4,
     "That is a good price. Where else can I buy something this cheap?",
     "To dobra cena. Gdzie jeszcze moge kupic cos rownie taniego?",
     "To dobra cena. Gdzie jeszcze mogę kupić coś równie taniego?"},
    {5, 5,
     "You can always run to the discount stores whenever you're out of something you need right away.",
     "Kiedy nie masz czegos czego potrzebujesz natychmiast to zawsze mozesz poleciec do sklepu znizkowego.",
     "Kiedy nie masz czegoś czego potrzebujesz natychmiast to zawsze możesz polecieć do sklepu zniżkowego."},

    // 6 Housing: trouble in the apartment.
    {6, 1,
     "My kitchen sink is clogged! What is wrong with the drain?",
     "Moj zlew kuchenny jest zapchany. Co jest zepsute z tym odplywem?",
     "Mój zlew kuchenny jest zapchany. Co jest zepsute z tym odpływem?"},
    {6, 2,
     "My water faucet is dripping badly now.",
     "Moj kurek wodny bardzo cieknie teraz.",
     "Mój kurek wodny bardzo cieknie teraz."},
    {6, 3,
     "Don't you have air-conditioning in your apartment?",
     "Czy nie masz wentylacji w twoim apartamencie?",
     "Czy nie masz wentylacji w twoim apartamencie?"},
    {6, 4,
     "Can I open a window and get some fresh air in here?",
     "Czy moge otworzyc okno i przewietrzyc troche tutaj?",
     "Czy mogę otworzyć okno i przewietrzyć trochę tutaj?"},

    // 7 Health: a cold coming on.
    {7, 1,
     "I think I'm running a temperature. Do you have anything for a cold?",
     "Mysle ze mam temperature. Czy masz cokolwiek przeciwko przeziebieniu?",
     "Myślę że mam temperaturę. Czy masz cokolwiek przeciwko przeziębieniu?"},
    {7, 2,
     "I have some aspirin, but maybe you should see a doctor.",
     "Mam troche aspiryny, ale moze powinienes pojsc do lekarza.",
     "Mam trochę aspiryny, ale może powinieneś pójść do lekarza."},
    {7, 3,
     "My throat hurts and I have a terrible headache.",
     "Boli mnie gardlo i mam okropny bol glowy.",
     "Boli mnie gardło i mam okropny ból głowy."},
    {7, 4,
     "You should stay in bed and drink a lot of hot tea.",
     "Powinienes zostac w lozku i pic duzo goracej herbaty.",
     "Powinieneś zostać w łóżku i pić dużo gorącej herbaty."},
    {7, 5,
     "Thanks. If I don't feel better tomorrow, I will go to the doctor.",
     "Dzieki. Jesli jutro nie bedzie lepiej, pojde do lekarza.",
     "Dzięki. Jeśli jutro nie będzie lepiej, pójdę do lekarza."},

    // 8 Life: a busy working day.
    {8, 1,
     "I 've got a pretty tight schedule today! I'm up to my neck in work.",
     "Moj dzisiejszy plan dnia jest bardzo zajety! Jestem po szyje zawalony robota.",
     "Mój dzisiejszy plan dnia jest bardzo zajęty! Jestem po szyję zawalony robotą."},
    {8, 2,
     "What time do you usually get up when you have to go to work?",
     "O ktorej zwykle wstajesz, kiedy musisz isc do pracy?",
     "O której zwykle wstajesz, kiedy musisz iść do pracy?"},
    {8, 3,
     "I get up at six, take a shower, eat breakfast and leave home at seven.",
     "Wstaje o szostej, biore prysznic, jem sniadanie i o siodmej wychodze z domu.",
     "Wstaję o szóstej, biorę prysznic, jem śniadanie i o siódmej wychodzę z domu."},
    {8, 4,
     "Then I go to the office and work there until four in the afternoon.",
     "Potem jade do biura i pracuje tam do czwartej po poludniu.",
     "Potem jadę do biura i pracuję tam do czwartej po południu."},
    {8, 5,
     "And what do you like to do in the evening when you get home?",
     "A co lubisz robic wieczorem, kiedy wracasz do domu?",
     "A co lubisz robić wieczorem, kiedy wracasz do domu?"},
    {8, 6,
     "I cook dinner, read something or spend time with my kids.",
     "Gotuje kolacje, czytam cos albo spedzam czas z dziecmi.",
     "Gotuję kolację, czytam coś albo spędzam czas z dziećmi."},
    {8, 7,
     "Your day is busy, but it sounds like a happy life.",
     "Twoj dzien jest pracowity, ale to brzmi jak szczesliwe zycie.",
     "Twój dzień jest pracowity, ale to brzmi jak szczęśliwe życie."},

    // 9 Emotions: comforting a friend who lost his job.
    {9, 1,
     "You look concerned. What's on your mind?",
     "Wygladasz zatroskany . Co cie gnebi?",
     "Wyglądasz zatroskany . Co cię gnębi?"},
    {9, 2,
     "I lost my job yesterday and I really don't know what to do now.",
     "Wczoraj stracilem prace i naprawde nie wiem, co mam teraz robic.",
     "Wczoraj straciłem pracę i naprawdę nie wiem, co mam teraz robić."},
    {9, 3,
     "I am so sorry to hear that. You must be very upset.",
     "Bardzo mi przykro to slyszec. Musisz byc bardzo zmartwiony.",
     "Bardzo mi przykro to słyszeć. Musisz być bardzo zmartwiony."},
    {9, 4,
     "Yes, and I don't know how I will pay my bills next month.",
     "Tak, a do tego nie wiem, z czego zaplace rachunki w przyszlym miesiacu.",
     "Tak, a do tego nie wiem, z czego zapłacę rachunki w przyszłym miesiącu."},
    {9, 5,
     "Don't worry. I am sure you will find a better job soon.",
     "Nie martw sie. Jestem pewien, ze wkrotce znajdziesz lepsza prace.",
     "Nie martw się. Jestem pewien, że wkrótce znajdziesz lepszą pracę."},
    {9, 6,
     "Thank you for cheering me up. You are a true friend.",
     "Dziekuje, ze mnie pocieszasz. Jestes prawdziwym przyjacielem.",
     "Dziękuję, że mnie pocieszasz. Jesteś prawdziwym przyjacielem."},
    {9, 7,
     "That's what friends are for. Coffee is on me today!",
     "Od tego sa przyjaciele. Dzis ja stawiam kawe!",
     "Od tego są przyjaciele. Dziś ja stawiam kawę!"},

    // 10 Memory: the name of a restaurant.
    {10, 1,
     "It simply slipped my mind. I can't remember it right now.",
     "Po prostu wypadlo mi to z glowy. Nie moge sobie teraz tego przypomniec.",
     "Po prostu wypadło mi to z głowy. Nie mogę sobie teraz tego przypomnieć."},
    {10, 2,
     "Take it easy, it will come back to you. Do you mean the name of that little restaurant?",
     "Spokojnie, przypomnisz sobie. Chodzi ci o nazwe tej malej restauracji?",
     "Spokojnie, przypomnisz sobie. Chodzi ci o nazwę tej małej restauracji?"},
    {10, 3,
     "Yes, the one where we had dinner last summer.",
     "Tak, tej, w ktorej jedlismy kolacje zeszlego lata.",
     "Tak, tej, w której jedliśmy kolację zeszłego lata."},
    {10, 4,
     "Now I remember! It was called Under the Old Oak.",
     "Juz pamietam! Nazywala sie Pod Starym Debem.",
     "Już pamiętam! Nazywała się Pod Starym Dębem."},

    // 11 Traffic: getting to work without a car.
    {11, 1,
     "My car broke down. It turned out to be a piece of junk.",
     "Moj samochod sie zepsul. Okazalo sie ze jest on kupa zlomu.",
     "Mój samochód się zepsuł. Okazało się że jest on kupą złomu."},
    {11, 2,
     "So how are you going to get to work now?",
     "To jak teraz bedziesz dojezdzal do pracy?",
     "To jak teraz będziesz dojeżdżał do pracy?"},
    {11, 3,
     "I will probably have to take the bus, but the traffic in town is terrible.",
     "Chyba bede musial jechac autobusem, ale korki w miescie sa okropne.",
     "Chyba będę musiał jechać autobusem, ale korki w mieście są okropne."},
    {11, 4,
     "Why don't you buy a bike then?",
     "To moze kupilbys sobie po prostu rower?",
     "To może kupiłbyś sobie po prostu rower?"},
    {11, 5,
     "Good idea! On a bike I will avoid the traffic jams and lose some weight too.",
     "Dobry pomysl! Rowerem omine korki i przy okazji schudne.",
     "Dobry pomysł! Rowerem ominę korki i przy okazji schudnę."},

    // 12 Time: late for a meeting.
    {12, 1,
     "Excuse me, what time is it? It's quarter after two.",
     "Przepraszam, ktora jest godzina? Jest kwadrans po drugiej.",
     "Przepraszam, która jest godzina? Jest kwadrans po drugiej."},
    {12, 2,
     "Thanks. Oh no, I won't make it to my meeting!",
     "Dzieki. O nie, nie zdaze na spotkanie!",
     "Dzięki. O nie, nie zdążę na spotkanie!"},
    {12, 3,
     "What time does your meeting start?",
     "O ktorej zaczyna sie panskie spotkanie?",
     "O której zaczyna się pańskie spotkanie?"},
    {12, 4,
     "At half past two, in a small office building on the other side of town.",
     "O wpol do trzeciej, w malym biurowcu na drugim koncu miasta.",
     "O wpół do trzeciej, w małym biurowcu na drugim końcu miasta."},
    {12, 5,
     "If you take a taxi, you can still make it on time.",
     "Jesli pojedzie pan taksowka, jeszcze pan zdazy.",
     "Jeśli pojedzie pan taksówką, jeszcze pan zdąży."},
    {12, 6,
     "You're right, that's just what I'll do. Thanks and have a nice day!",
     "Ma pan racje, tak wlasnie zrobie. Dziekuje i milego dnia!",
     "Ma pan rację, tak właśnie zrobię. Dziękuję i miłego dnia!"},
};

// The array takes its size from its initialisers, so this pins the total by hand: 6 + 4 + 6 + 5 +
// 5 + 4 + 5 + 7 + 7 + 4 + 5 + 6 = 64. It is not made redundant by the check that follows. If a row
// were deleted and its subject's count lowered to match, that check would still hold, and only
// this number would stop the build. Change it whenever rows are added or removed on purpose.
static_assert(std::size(kTexts) == 64);

// The rows run 1.1 to 12.6 in catalogue order, each subject's entries
// numbered from 1 up to its count in the subject table: the catalogue finds
// an entry's row by those counts.
constexpr bool rowsFollowTheSubjectCounts()
{
    // One index runs through the whole array and is not reset between subjects, because the rows
    // of the subjects follow one another without gaps. After the six entries of subject 1 it
    // stands at 6, where the row has to be {2, 1}, and after the four of subject 2 it stands at
    // 10, where the row has to be {3, 1}.
    std::size_t row = 0;
    // The nested loops produce the expected numbers and compare them with the row reached. Were
    // the count of subject 2 raised to 5, the step for 2.5 would meet row 10, which is {3, 1}, and
    // fail. The bound has to be tested first: with a count of 7 for subject 12, row would reach
    // 64, and reading kTexts[64] in a constant expression is a compile error in itself. Stopping
    // short of that read returns false, so the assert's own message is what appears.
    for (const Subject& s : kSubjects)
        for (int e = 1; e <= s.entryCount; ++e, ++row)
            if (row >= std::size(kTexts) || kTexts[row].subject != s.number || kTexts[row].entry != e)
                return false;
    // The loop proves that the expected rows are there, and this line proves that nothing is left
    // over. With a count of 5 for subject 12, the loop would end without a mismatch at row 63,
    // leaving 12.6 unvisited, and the comparison with 64 gives false. A count too low for an
    // earlier subject is noticed sooner: with 5 for subject 1, row 5 is {1, 6} where {2, 1} is
    // expected.
    return row == std::size(kTexts);
}
// Evaluated by the compiler, so it costs nothing when the program runs. Rows and counts have to
// change together: to add an entry 6.5, put its row after 6.4, raise the count of subject 6 to 5
// and raise the total above to 65. The new row then takes index 30, and 7.1 and the rows after it
// move up by one, so an index into the array must not be stored anywhere as a lasting name for a
// phrase; subject and entry are the stable pair.
static_assert(rowsFollowTheSubjectCounts(), "the phrase rows disagree with the subject counts of subject_table.h");

// What Text2 shows is the sentence with its diacritics taken off, and every
// diacritic is one that a mark picture makes.
constexpr bool polishIsTheDiacriticTextStripped()
{
    // Rows are judged one at a time, and the first that fails ends the search. The answer is a
    // single yes or no, so a failing build does not say which row is at fault; look first at the
    // one edited last. A sentence without diacritics, such as 5.1 or 6.3, still fills both
    // columns, with the same text twice, and passes.
    for (const PhraseText& row : kTexts)
        if (!isStrippedOf(row.polish, row.polishWithDiacritics))
            return false;
    // Reached only when no row has failed. A table without rows would get here as well, so this
    // result says nothing about how many rows there are; that is left to the two asserts above.
    return true;
}
// A change to a Polish sentence has to be made in both columns, down to the spaces: the doubled
// space of 3.1 and the one before the full stop in 9.1 stand in both. The check goes from the
// diacritic text to the ASCII text and cannot judge spelling. For 1.1, "Główna" gives "Glowna",
// but so would "Glówna" with one mark forgotten, so the diacritic text needs reading by eye. As
// the marks are placed from that text, editing it means placing them again too.
static_assert(polishIsTheDiacriticTextStripped(), "a row's Polish is not its diacritic text stripped (marks/diacritics.h)");

} // namespace

// The table has internal linkage, and this function is how other source files reach it. Callers
// receive the rows in catalogue order, with the numbering and the Polish texts already proved by
// the asserts, so they can work out a row's index from the subject counts without checking the
// order again at run time.
std::span<const PhraseText> phraseTexts()
{
    // The array converts to a span that carries its address and its length of 64, and no row is
    // copied. The view stays valid for the whole run because kTexts has static storage duration;
    // if the table were moved into this function as an ordinary local array, the span would dangle
    // on return. Being constexpr, the table is also ready before any dynamic initialisation, so
    // other files' static objects may call this while they are being constructed. The elements are
    // const, so callers can read the rows but not alter them.
    return kTexts;
}

} // namespace quorvel
