/*
 * Keeps the recorded lines in one constant array and cuts it into dialogues as spans, so both
 * versions of a dialogue share the same storage scheme and no line is copied. Small builder
 * functions turn a speaker's timing into the fields of a line, which keeps the long table
 * readable. Dialogues refer to lines by number and are themselves found by number, so the order of
 * the tables is part of the data: moving an entry changes what is spoken.
 */
#include "game/activities/wedding/ceremony_script.h"

#include <iterator>

namespace game {
namespace {

// Priest, groom, bride, couple (bride pulses and groom seconds), nobody's lips and everybody's.
// A priest's or a groom's line is followed by the next one when it ends; the couple's
// answers close their dialogues.
constexpr SpokenLine P(int n, const char* file, float seconds) {
    // The one duration fills both the priest's lips and the wait, so the next line starts as his
    // lips stop: P(1, ..., 4.41f) gives priest 4.41, groom 0, bride 0, then 4.41.
    return {n, {file, nullptr}, seconds, 0, 0, seconds};
}
// As P(), with the duration in the groom's field instead of the priest's.
constexpr SpokenLine G(int n, const char* file, float seconds) {
    return {n, {file, nullptr}, 0, seconds, 0, seconds};
}
// Her mouth is counted in pulses, which give no length in seconds, so the wait has to be passed
// separately: B(37, ..., 18, 3.79f) means 18 pulses and the next line after 3.79 s. The default of
// 0 suits a line that ends its dialogue.
constexpr SpokenLine B(int n, const char* file, int pulses, float then = 0) {
    return {n, {file, nullptr}, 0, 0, pulses, then};
}
constexpr SpokenLine C2(int n, const char* first, const char* second, int pulses, float seconds,
                        float then = 0) {
    return {n, {first, second}, 0, seconds, pulses, then};
}
// One shared recording for both speakers. The wait stays 0, so use this for a line that closes its
// dialogue; followed by another line, it would leave no pause before it.
constexpr SpokenLine C(int n, const char* file, int pulses, float seconds) {
    return C2(n, file, nullptr, pulses, seconds);
}
constexpr SpokenLine Silent(int n, const char* file, float then) {
    return {n, {file, nullptr}, 0, 0, 0, then};
}
// The duration goes to priest and groom alike. Seconds come before pulses here, the reverse of
// C(); swapped arguments would still compile, since int and float convert silently in a call.
constexpr SpokenLine All(int n, const char* file, float seconds, int pulses) {
    return {n, {file, nullptr}, seconds, seconds, pulses, 0};
}

constexpr const char* kAmen = "Amen.mp3";
constexpr const char* kThanks = "Thanks be to God.mp3";

// The couple's answers that close many dialogues, each always spoken the same way.
constexpr SpokenLine Amen(int n) { return C(n, kAmen, 5, 1); }
constexpr SpokenLine Thanks(int n) { return C(n, kThanks, 7, 1.5f); }
constexpr SpokenLine HearUs(int n) { return C(n, "Lord, graciously hear us.mp3", 12, 2.43f); }

// Line n sits at index n - 1, and lines() relies on that. Inserting a line in the middle means
// renumbering those after it and shifting the ranges in kDialogues and kQuestions.
const SpokenLine kLines[] = {
    // 1: opening prayer
    P(1, "Opening Prayer by priest 1.mp3", 4.41f),
    P(2, "Opening Prayer by priest 2.mp3", 4.73f),
    P(3, "Opening Prayer by priest 3.mp3", 5.28f),
    P(4, "Opening Prayer by priest 4.mp3", 1.78f),
    Amen(5),
    // 2: first reading
    P(6, "First Reading 1.mp3", 5.3f),
    P(7, "First Reading 2.mp3", 5.3f),
    P(8, "First Reading 3.mp3", 4.94f),
    P(9, "First Reading 4.mp3", 4.44f),
    Thanks(10),
    // 3: second reading
    P(11, "Second Reading 1.mp3", 5.22f),
    P(12, "Second Reading 2.mp3", 5.12f),
    P(13, "Second Reading 3.mp3", 4.83f),
    P(14, "Second Reading 4.mp3", 4.99f),
    P(15, "Second Reading 5.mp3", 5.02f),
    P(16, "Second Reading 6.mp3", 4.52f),
    P(17, "Second Reading 7.mp3", 4.94f),
    P(18, "Second Reading 8.mp3", 4.78f),
    P(19, "Second Reading 9.mp3", 4.26f),
    P(20, "Second Reading 10.mp3", 1.52f),
    Thanks(21),
    // 4, 5: before the consent
    P(22, "before the Consent 1 1.mp3", 4.81f),
    P(23, "before the Consent 1 2.mp3", 1.93f),
    C2(24, "I have groom.mp3", "I have bride.mp3", 5, 1),
    P(25, "before the Consent 2 1.mp3", 3.66f),
    P(26, "before the Consent 2 2.mp3", 4.1f),
    C2(27, "I am bride.mp3", "I am groom.mp3", 5, 1),
    // 6: the invitation
    P(28, "Consent Priest 1 1.mp3", 4.18f),
    P(29, "Consent Priest 1 2.mp3", 5.2f),
    // 8: the groom's declaration, or the priest's question to him
    G(30, "Consent Groom 1.mp3", 5.3f),
    G(31, "Consent Groom 2.mp3", 3.19f),
    G(32, "Consent Groom 3.mp3", 2.87f),
    P(33, "Consent Priest 2 1.mp3", 2.95f),
    P(34, "Consent Priest 2 2.mp3", 4.55f),
    P(35, "Consent Priest 2 3.mp3", 5.07f),
    G(36, "I do groom.mp3", 1),
    // 9: the bride's declaration, or the priest's question to her
    B(37, "Consent Bride 1.mp3", 18, 3.79f),
    B(38, "Consent Bride 2.mp3", 25, 5.04f),
    B(39, "Consent Bride 3.mp3", 13),
    P(40, "Consent Priest 3 1.mp3", 4.08f),
    P(41, "Consent Priest 3 2.mp3", 5.25f),
    P(42, "Consent Priest 3 3.mp3", 3.76f),
    B(43, "I do bride.mp3", 5),
    // 10: reception of the consent
    P(44, "Reception of Consent 1.mp3", 5.25f),
    P(45, "Reception of Consent 2.mp3", 4.44f),
    P(46, "Reception of Consent 3.mp3", 5.04f),
    P(47, "Reception of Consent 4.mp3", 4.91f),
    P(48, "Reception of Consent 5.mp3", 4.91f),
    P(49, "Reception of Consent 6.mp3", 4.57f),
    P(50, "Reception of Consent 7.mp3", 2.61f),
    Thanks(51),
    // 11-13: the rings
    P(52, "Blessing and Giving of Rings Priest 1.mp3", 2.46f),
    P(53, "Blessing and Giving of Rings Priest 2.mp3", 4.36f),
    Amen(54),
    G(55, "Blessing and Giving of Rings Groom 1.mp3", 3.58f),
    G(56, "Blessing and Giving of Rings Groom 2.mp3", 3.79f),
    B(57, "Blessing and Giving of Rings Bride 1.mp3", 24, 4.96f),
    B(58, "Blessing and Giving of Rings Bride 2.mp3", 12),
    // 14-16: the arras
    P(59, "Blessing and Giving of Arras Priest 1.mp3", 5.07f),
    P(60, "Blessing and Giving of Arras Priest 2.mp3", 3.37f),
    G(61, "Blessing and Giving of Arras Groom.mp3", 5.25f),
    B(62, "Blessing and Giving of Arras Bride.mp3", 26),
    // 17-22: the petitions
    P(63, "Universal Prayer 1 1.mp3", 4.31f),
    P(64, "Universal Prayer 1 2.mp3", 4.94f),
    P(65, "Universal Prayer 1 3.mp3", 1.75f),
    HearUs(66),
    P(67, "Universal Prayer 2 1.mp3", 5.3f),
    P(68, "Universal Prayer 2 2.mp3", 4.15f),
    P(69, "Universal Prayer 2 3.mp3", 4.83f),
    HearUs(70),
    P(71, "Universal Prayer 3 1.mp3", 4.91f),
    P(72, "Universal Prayer 3 2.mp3", 4.39f),
    HearUs(73),
    P(74, "Universal Prayer 4 1.mp3", 4.57f),
    P(75, "Universal Prayer 4 2.mp3", 4.49f),
    P(76, "Universal Prayer 4 3.mp3", 3.6f),
    P(77, "Universal Prayer 4 4.mp3", 5.02f),
    P(78, "Universal Prayer 4 5.mp3", 1.65f),
    HearUs(79),
    P(80, "Universal Prayer 5 1.mp3", 5.3f),
    P(81, "Universal Prayer 5 2.mp3", 5.02f),
    P(82, "Universal Prayer 5 3.mp3", 4.08f),
    P(83, "Universal Prayer 5 4.mp3", 3.89f),
    HearUs(84),
    P(85, "Universal Prayer 6 1.mp3", 4.96f),
    P(86, "Universal Prayer 6 2.mp3", 5.25f),
    P(87, "Universal Prayer 6 3.mp3", 2.8f),
    HearUs(88),
    // 23: closing prayer
    P(89, "Universal Prayer Priest 1.mp3", 4.26f),
    P(90, "Universal Prayer Priest 2.mp3", 3.79f),
    Amen(91),
    // 24: the couple's prayer
    C2(92, "Universal Prayer Couple Bride 1.mp3", "Universal Prayer Couple Groom 1.mp3", 22, 4.65f, 4.65f),
    C2(93, "Universal Prayer Couple Bride 2.mp3", "Universal Prayer Couple Groom 2.mp3", 20, 4, 4),
    C2(94, "Universal Prayer Couple Bride 3.mp3", "Universal Prayer Couple Groom 3.mp3", 25, 4.99f, 5.17f),
    P(95, kAmen, 1),
    // 25: final blessing
    P(96, "Concluding Rite Blessing 1.mp3", 4.36f),
    P(97, "Concluding Rite Blessing 2.mp3", 3.5f),
    Amen(98),
    // 26: dismissal, answered by priest and couple together
    Silent(99, "Dismissal.mp3", 2.72f),
    All(100, kThanks, 1.2f, 6),
};
// Catches a line added or dropped, but not two lines swapped or a wrong number.
static_assert(std::size(kLines) == 100);

// The lines 1..100 from `first` on, `count` of them.
constexpr std::span<const SpokenLine> lines(int first, int count) {
    return std::span<const SpokenLine>(kLines).subspan(std::size_t(first - 1), std::size_t(count));
}

// Dialogues in number order; 8 and 9 in their declaration version.
const Dialogue kDialogues[] = {
    {1, "1", lines(1, 5)},
    {2, "2", lines(6, 5)},
    {3, "3", lines(11, 11)},
    {4, "4", lines(22, 3)},
    {5, "5", lines(25, 3)},
    {6, "6", lines(28, 2)},
    {7, "7", {}},
    {8, "8 declaration", lines(30, 3)},
    {9, "9 declaration", lines(37, 3)},
    {10, "10", lines(44, 8)},
    {11, "11", lines(52, 3)},
    {12, "12", lines(55, 2)},
    {13, "13", lines(57, 2)},
    {14, "14", lines(59, 2)},
    {15, "15", lines(61, 1)},
    {16, "16", lines(62, 1)},
    {17, "17", lines(63, 4)},
    {18, "18", lines(67, 4)},
    {19, "19", lines(71, 3)},
    {20, "20", lines(74, 6)},
    {21, "21", lines(80, 5)},
    {22, "22", lines(85, 4)},
    {23, "23", lines(89, 3)},
    {24, "24", lines(92, 4)},
    {25, "25", lines(96, 3)},
    {26, "26", lines(99, 2)},
};
// ceremonyDialogue() indexes by number, so the table needs an entry for each one. That is why
// dialogue 7 is listed with no lines: without it, dialogues 8 to 26 would slip by one place. The
// order itself is not checked here.
static_assert(std::size(kDialogues) == kDialogueCount);

// The priest's questions that replace the declarations after a YES.
const Dialogue kQuestions[] = {
    {8, "8 question", lines(33, 4)},
    {9, "9 question", lines(40, 4)},
};

}  // namespace

const Dialogue* ceremonyDialogue(int number, bool consent) {
    // Must come before the indexing below, which has no check of its own.
    if (number < 1 || number > kDialogueCount) return nullptr;
    if (!consent) {
        for (const Dialogue& q : kQuestions) {
            if (q.number == number) return &q;
        }
    }
    return &kDialogues[number - 1];
}

// The span refers to the static array, so a caller may keep it. It is not a playing order, as one
// ceremony speaks a single version of dialogues 8 and 9.
std::span<const SpokenLine> ceremonyLines() { return kLines; }

}  // namespace game
