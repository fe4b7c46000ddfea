// The ceremony's script as data: 26 dialogues (8 and 9 in a declaration and a question
// version) and the 100 recorded lines they speak, each with its speakers' lip movement and
// the wait before the next line. The scene walks these tables; the passages' wording comes
// from the embedded ceremony text.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace game {

// One recorded line: its files start together, and each speaker named moves the lips.
struct SpokenLine {
    int number;  // 1..100, in script order
    std::array<const char*, 2> files;
    float priest;  // priest speaks for this many seconds (0: silent)
    float groom;   // groom speaks for this many seconds
    int bride;     // pulses of the bride's open mouth
    float then;    // seconds to the next line of the dialogue (unused after the last)
};

struct Dialogue {
    int number;  // 1..26
    // Key of its passage in the ceremony text.
    std::string_view passage;
    std::span<const SpokenLine> lines;
};

inline constexpr int kDialogueCount = 26;
// The question answered with YES or NO; shown at once, not typed, and never spoken.
inline constexpr int kQuestionDialogue = 7;
inline constexpr std::string_view kQuestionText =
    "Is the priest can obtain consent from the couple through questions?";

// The dialogue of that number (1..26); dialogues 8 and 9 take the priest's question version
// once the couple has agreed to be asked (consent false). Null outside 1..26.
const Dialogue* ceremonyDialogue(int number, bool consent);

// All 100 lines in script order (both versions of 8 and 9).
std::span<const SpokenLine> ceremonyLines();

}  // namespace game
