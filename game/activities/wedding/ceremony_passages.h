// The ceremony's passages and the recordings named for them, read from the text compiled into
// the game (assets/ceremony.txt). A passage is keyed as its header names it: "1" to "26", and
// "8 declaration", "8 question", "9 declaration", "9 question" for the two consent versions.
#pragma once

#include <string_view>
#include <vector>

namespace game {

// The whole embedded text.
std::string_view ceremonyText();

struct CeremonyPassage {
    std::string_view key;
    // Verbatim, line breaks included, without the break after its last line.
    std::string_view text;
    // The recorded files listed under it, in order.
    std::vector<std::string_view> recordings;
};

// Every passage in the text's order.
const std::vector<CeremonyPassage>& ceremonyPassages();
// The passage of that key; null (and one log line) when the text lacks it.
const CeremonyPassage* findCeremonyPassage(std::string_view key);

// Splits a ceremony text into passages; malformed lines are logged and skipped.
std::vector<CeremonyPassage> parseCeremonyText(std::string_view text);

}  // namespace game
