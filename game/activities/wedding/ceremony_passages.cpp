/*
 * Cuts the embedded ceremony text into passages in one pass over its lines, and finds a passage by
 * its key. The table is parsed on first use and then kept until the program ends. Keys, texts and
 * file names are views into the parsed text, so that text has to outlive the passages.
 */
#include "game/activities/wedding/ceremony_passages.h"

#include <string>

#include "engine/core/log.h"

namespace game {
namespace {

constexpr std::string_view kHeader = "== ";
constexpr std::string_view kRecording = "-- ";

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isBlank(std::string_view s) { return s.find_first_not_of(" \t\r") == std::string_view::npos; }

// Strips spaces but no tabs or carriage returns: " 8 question " becomes "8 question". Once a first
// non-space is found a last one exists too, so the length below cannot wrap.
std::string_view trimmed(std::string_view s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<CeremonyPassage> parseCeremonyText(std::string_view text) {
    std::vector<CeremonyPassage> out;
    // Where the current passage's text starts and ends in `text`.
    std::size_t bodyStart = 0, bodyEnd = 0;
    bool inBody = false;
    int lineNumber = 0;
    auto closeBody = [&] {
        if (inBody && !out.empty()) out.back().text = text.substr(bodyStart, bodyEnd - bodyStart);
        inBody = false;
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        ++lineNumber;
        if (startsWith(line, kHeader)) {
            closeBody();
            out.push_back({trimmed(line.substr(kHeader.size())), {}, {}});
            inBody = true;
            // With both ends equal the text stays empty until a line that is not blank moves
            // bodyEnd.
            bodyStart = bodyEnd = end + 1;
        } else if (startsWith(line, kRecording) && !out.empty()) {
            // The first recording line fixes the passage's text; further ones find inBody false
            // and leave it as it is.
            closeBody();
            std::string_view fields = line.substr(kRecording.size());
            std::string_view file = trimmed(fields.substr(0, fields.find('|')));
            // A line needs at least one bar with a name before it. What follows the bar is not
            // kept: "-- a.mp3 | X | hi" stores "a.mp3".
            if (fields.find('|') == std::string_view::npos || file.empty()) {
                vel::logFormat("ceremony text line %d: expected '-- FILE | VOICE | WORDS'", lineNumber);
            } else {
                out.back().recordings.push_back(file);
            }
        } else if (inBody) {
            // Blank lines end a passage only when nothing follows them.
            if (!isBlank(line)) bodyEnd = end;
        } else if (!out.empty() && !isBlank(line)) {
            vel::logFormat("ceremony text line %d: passage text after its recordings, skipped", lineNumber);
        }
        at = end + 1;
    }
    closeBody();
    return out;
}

const std::vector<CeremonyPassage>& ceremonyPassages() {
    static const std::vector<CeremonyPassage> passages = parseCeremonyText(ceremonyText());
    return passages;
}

const CeremonyPassage* findCeremonyPassage(std::string_view key) {
    // If a key occurs twice, the earlier passage wins.
    for (const CeremonyPassage& p : ceremonyPassages()) {
        if (p.key == key) return &p;
    }
    vel::logFormat("ceremony text has no passage \"%s\"", std::string(key).c_str());
    return nullptr;
}

}  // namespace game
