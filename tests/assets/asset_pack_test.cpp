// The generated asset pack against assets/manifest.txt: every listed file is there with the listed
// size and a sane header, and the pack holds nothing else. Also checks the ceremony wording that the
// spoken lines are made from.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One manifest line, or one file of a numbered series after expansion. fields holds the positional
// words that the kind requires, opts the key=value words after them. line counts from 1, and all
// files of a series share it.
struct Entry {
    std::string name, kind;
    std::vector<std::string> fields;
    std::map<std::string, std::string> opts;
    int line = 0;
};

// Splits on blanks; double quotes group a name or a value that holds blanks.
std::vector<std::string> tokenize(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    // any records that a token has begun, even an empty one: "" yields an empty token, while a run
    // of blanks yields none.
    bool quoted = false, any = false;
    for (char c : text) {
        // The quotes themselves are dropped and may open in the middle of a word, so key="a b"
        // becomes the single token key=a b.
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

// Puts the values in place of the %d marks from left to right: a_%d_%d.png with 2 and 5 becomes
// a_2_5.png. A mark with no value left is copied unchanged.
std::string fillNumbers(const std::string& pattern, const std::vector<int>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%d") == 0 && next < values.size()) {
            out += std::to_string(values[next++]);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Counts matches that do not overlap, since each search resumes behind the last match. what must
// not be empty, or the search would never move on.
size_t countOf(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
}

// "0..10" or "1..3,1..5": one range per %d.
std::vector<std::vector<int>> expandValues(const std::string& values) {
    // Starts with one empty combination, so the first range has something to extend. An empty text
    // therefore gives that single empty combination, not an empty list.
    std::vector<std::vector<int>> combos{{}};
    std::stringstream ranges(values);
    std::string range;
    while (std::getline(ranges, range, ',')) {
        size_t dots = range.find("..");
        int lo = std::stoi(range.substr(0, dots)), hi = std::stoi(range.substr(dots + 2));
        std::vector<std::vector<int>> next;
        for (const auto& c : combos)
            for (int v = lo; v <= hi; ++v) {
                // Each combination so far is copied once per value of the range. For 1..3,1..5 the
                // first range makes 3 and the second 15, with the last number changing fastest:
                // 1,1 then 1,2.
                next.push_back(c);
                next.back().push_back(v);
            }
        combos = next;
    }
    return combos;
}

// A malformed line is added to problems and reading goes on, so one run can report them all. A
// file that cannot be opened simply yields no entries.
std::vector<Entry> readManifest(const fs::path& path, std::vector<std::string>& problems) {
    std::ifstream in(path);
    std::vector<Entry> out;
    std::string text;
    // How many words must follow the name and the kind. For pictures the first two are width and
    // height; for an mp3 the second is compared with speech further down.
    const std::map<std::string, size_t> fieldCount{
        {"png", 4}, {"jpg", 4}, {"mp3", 2}, {"plist", 1}, {"ttf", 1}};
    for (int number = 1; std::getline(in, text); ++number) {
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        auto tokens = tokenize(text);
        auto kind = tokens.size() > 1 ? fieldCount.find(tokens[1]) : fieldCount.end();
        // An unknown kind or a line of one word gives end(), which must be tested first because
        // kind->second may not be read then.
        if (kind == fieldCount.end() || tokens.size() < 2 + kind->second) {
            problems.push_back("manifest line " + std::to_string(number) + ": malformed");
            continue;
        }
        Entry e{
            tokens[0], tokens[1], {tokens.begin() + 2, tokens.begin() + 2 + long(kind->second)}, {}, number};
        for (size_t i = 2 + kind->second; i < tokens.size(); ++i) {
            // A word without an equals sign becomes a key with an empty value.
            size_t eq = tokens[i].find('=');
            e.opts[tokens[i].substr(0, eq)] = eq == std::string::npos ? "" : tokens[i].substr(eq + 1);
        }
        size_t holes = countOf(e.name, "%d");
        if (holes == 0) {
            out.push_back(e);
            continue;
        }
        auto combos = expandValues(e.opts["values"]);
        // There must be one range per %d, and count= must match the product. Two marks with
        // values=1..3,1..5 need count=15. A mismatch is reported, yet the entries are still added.
        if (combos.front().size() != holes || std::to_string(combos.size()) != e.opts["count"])
            problems.push_back(e.name + ": values= and count= disagree with the name");
        for (const auto& c : combos) {
            out.push_back(e);
            out.back().name = fillNumbers(e.name, c);
        }
    }
    return out;
}

// Reads at most limit bytes, so a header check need not load a whole file. file_size throws when
// the file is missing.
std::string readBytes(const fs::path& path, size_t limit = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary);
    std::string data;
    data.resize(std::min<size_t>(limit, fs::file_size(path)));
    in.read(data.data(), std::streamsize(data.size()));
    return data;
}

// Reads a big-endian number: the bytes 00 00 01 00 give 256. The uint8_t casts keep bytes above
// 0x7F from turning negative where char is signed. The caller makes sure that at + 3 lies inside
// the string.
uint32_t be32(const std::string& d, size_t at) {
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
           uint32_t(uint8_t(d[at + 2])) << 8 | uint8_t(d[at + 3]);
}
uint32_t be16(const std::string& d, size_t at) { return uint32_t(uint8_t(d[at])) << 8 | uint8_t(d[at + 1]); }

// Width, height and whether the picture has an alpha channel; an error text when unreadable.
struct PictureHead {
    uint32_t w = 0, h = 0;
    // Stays false for JPEGs, which have no alpha channel.
    bool alpha = false;
    std::string error;
};

// IHDR is the first chunk of a PNG, so its fields sit at fixed places: the chunk name at 12, width
// at 16, height at 20 and colour type at 25. That is why 26 bytes are the least it accepts.
PictureHead pngHead(const fs::path& path) {
    std::string d = readBytes(path, 64);
    if (d.size() < 26 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || d.compare(12, 4, "IHDR") != 0)
        return {0, 0, false, "not a PNG"};
    uint8_t colourType = uint8_t(d[25]);
    // Types 4 and 6 are grey and RGB with an alpha channel. A palette picture counts as having
    // none, even if it carries transparency in a separate chunk.
    return {be32(d, 16), be32(d, 20), colourType == 6 || colourType == 4, ""};
}

PictureHead jpegHead(const fs::path& path) {
    // The whole file is read because metadata segments of varying length may come before the frame
    // header.
    std::string d = readBytes(path);
    if (d.size() < 4 || uint8_t(d[0]) != 0xFF || uint8_t(d[1]) != 0xD8) return {0, 0, false, "not a JPEG"};
    // The bound keeps the furthest byte read, the second one of the width at at + 8, inside the
    // data.
    for (size_t at = 2; at + 9 < d.size();) {
        if (uint8_t(d[at]) != 0xFF) return {0, 0, false, "broken JPEG marker"};
        uint8_t marker = uint8_t(d[at + 1]);
        // C0 to CF start a frame, apart from C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding settings). The height comes before the width in this header.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return {be16(d, at + 7), be16(d, at + 5), false, ""};
        // The stored length includes its own two bytes but not the two of the marker. A segment at
        // 2 with length 16 puts the next marker at 20.
        at += 2 + be16(d, at + 2);
    }
    return {0, 0, false, "JPEG without a frame header"};
}

// Accepts an ID3 tag or a frame's sync pattern of eleven set bits: FF, then a byte whose top three
// bits are set, such as FB.
bool looksLikeMp3(const std::string& head) {
    if (head.size() < 4) return false;
    if (head.compare(0, 3, "ID3") == 0) return true;
    return uint8_t(head[0]) == 0xFF && (uint8_t(head[1]) & 0xE0) == 0xE0;
}

const fs::path kSource = VEL_SOURCE_DIR;
const fs::path kPack = VEL_TEST_ASSETS;

// Returns the first thing wrong with the file, or an empty string when it passes. The kind needs
// no check here, since readManifest lets only the five known ones through.
std::string checkEntry(const Entry& e) {
    fs::path file = kPack / e.name;
    // Comes before the size check, because file_size would throw on a missing file and end the
    // test instead of reporting it.
    if (!fs::is_regular_file(file)) return "missing";
    if (fs::file_size(file) == 0) return "empty";
    if (e.kind == "png" || e.kind == "jpg") {
        PictureHead head = e.kind == "png" ? pngHead(file) : jpegHead(file);
        if (!head.error.empty()) return head.error;
        std::string want = e.fields[0] + "x" + e.fields[1];
        std::string got = std::to_string(head.w) + "x" + std::to_string(head.h);
        if (want != got) return "is " + got + ", manifest says " + want;
        if (e.kind == "png" && !head.alpha) return "PNG without alpha";
    } else if (e.kind == "mp3") {
        if (!looksLikeMp3(readBytes(file, 4))) return "does not start like an MP3";
    } else if (e.kind == "plist") {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) return "is not well-formed XML";
        pugi::xml_node dict = doc.child("plist").child("dict");
        if (!dict) return "has no <plist><dict>";
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
            if (std::string(key.text().get()) == "textureFileName") {
                // In a plist dictionary a key and its value are neighbouring elements, so the
                // value is the key's next sibling. The first textureFileName decides the result.
                std::string texture = key.next_sibling().text().get();
                if (!fs::is_regular_file(kPack / texture))
                    return "names texture " + texture + ", which the pack lacks";
                return "";
            }
        return "has no textureFileName";
    } else if (e.kind == "ttf") {
        std::string head = readBytes(file, 4);
        // The length is given because a string built from the bare literal would end at its first
        // zero byte, which here is the very first.
        if (head != std::string("\0\1\0\0", 4) && head != "true" && head != "OTTO")
            return "is not a TrueType font";
    }
    return "";
}

// Lists at most 25 problems so that a broken pack stays readable: 30 problems print 25 lines and
// "... and 5 more".
void reportProblems(const std::vector<std::string>& problems) {
    std::string text;
    for (size_t i = 0; i < problems.size() && i < 25; ++i) text += "\n  " + problems[i];
    if (problems.size() > 25) text += "\n  ... and " + std::to_string(problems.size() - 25) + " more";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << text;
}

TEST(AssetPack, EveryListedFileIsThereWithItsSizeAndFormat) {
    std::vector<std::string> problems;
    auto entries = readManifest(kSource / "assets" / "manifest.txt", problems);
    ASSERT_FALSE(entries.empty()) << "no entries read from the manifest";
    // Stops the test here when the folder is missing, since the directory walk below would throw.
    ASSERT_TRUE(fs::is_directory(kPack)) << kPack << " is missing: build the vel_assets target";
    std::set<std::string> names;
    for (const auto& e : entries) {
        // Names are compared after expansion, so a series that overlaps a single line or another
        // series is caught too.
        if (!names.insert(e.name).second) problems.push_back(e.name + ": listed twice");
        std::string p = checkEntry(e);
        if (!p.empty()) problems.push_back(e.name + " (manifest line " + std::to_string(e.line) + "): " + p);
    }
    // Not a generated asset: the build's tour of the game writes it into the pack afterwards.
    names.insert("picture_book.txt");
    // Looks at the top level only and compares bare names, so a subfolder is itself reported as an
    // unlisted item.
    for (const auto& file : fs::directory_iterator(kPack))
        if (!names.count(file.path().filename().string()))
            problems.push_back(file.path().filename().string() + ": in the pack but not in the manifest");
    reportProblems(problems);
}

// ---- ceremony wording ----

struct Passage {
    // key is what follows "== " in the file. text is the body joined with newlines, with none at
    // the end.
    std::string key, text;
    std::vector<std::array<std::string, 3>> lines;  // file, voice, words
};

// Each passage is a "== " heading, its body, then "-- " lines for the recordings. Once a recording
// line has been seen, other text up to the next heading is ignored.
std::vector<Passage> readCeremony(const fs::path& path) {
    std::ifstream in(path);
    std::vector<Passage> out;
    std::vector<std::string> body;
    auto close = [&] {
        // Once a passage has a recording line its text is already complete; going on would append
        // the body a second time.
        if (out.empty() || !out.back().lines.empty()) return;
        while (!body.empty() && body.back().find_first_not_of(' ') == std::string::npos) body.pop_back();
        for (size_t i = 0; i < body.size(); ++i) out.back().text += (i ? "\n" : "") + body[i];
    };
    for (std::string text; std::getline(in, text);) {
        // Lines starting with # are skipped everywhere, but blank lines only before the first
        // heading. Later ones belong to the body and count towards its bytes.
        if (text.rfind('#', 0) == 0 || (out.empty() && text.empty())) continue;
        if (text.rfind("== ", 0) == 0) {
            close();
            out.push_back({text.substr(3), "", {}});
            body.clear();
        } else if (text.rfind("-- ", 0) == 0 && !out.empty()) {
            close();
            std::array<std::string, 3> parts;
            std::stringstream fields(text.substr(3));
            for (auto& p : parts) {
                std::getline(fields, p, '|');
                p = p.substr(p.find_first_not_of(' '));
                p = p.substr(0, p.find_last_not_of(' ') + 1);
            }
            out.back().lines.push_back(parts);
        } else if (!out.empty() && out.back().lines.empty()) {
            body.push_back(text);
        }
    }
    close();
    return out;
}

// Turns each run of spaces and newlines into one space and drops a leading run, so words recorded
// in one go still match a passage that breaks the line between them. A trailing run leaves one
// space.
std::string squeeze(const std::string& s) {
    std::string out;
    for (char c : s) {
        bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// The scene types a passage at 0.073 s a byte and times its spoken lines to that pace, so the
// byte counts, openings and closing answers are fixed.
struct PassageRule {
    const char* key;
    // bytes is the UTF-8 size, not the number of characters: a curly apostrophe counts as 3. At
    // the pace above, 235 bytes take about 17.2 s to type.
    size_t bytes, textLines;
    const char* opening;
    const char* answer;  // the last line, "" where the passage has no answer
};
// Openings are compared from the first byte, so the leading blank in "9 declaration" is part of
// the expected text.
const PassageRule kPassages[] = {
    {"1", 235, 2, "Be attentive to our prayers, O Lord", "Amen."},
    {"2", 314, 3, "The earth is full of the goodness", "Thanks be to God."},
    {"3", 678, 3, "What will separate us from the love", "Thanks be to God."},
    {"4", 110, 2, "Emma and Ethan", "I have."},
    {"5", 124, 2, "Are you prepared, as you follow", "I am."},
    {"6", 142, 1, "Since it is your intention to enter", ""},
    {"7", 67, 1, "Is the priest can obtain consent from the couple through questions?", ""},
    {"8 declaration", 180, 1, "I, Ethan, take you, Emma", ""},
    {"8 question", 192, 2, "Ethan, do you take Emma", "I do."},
    {"9 declaration", 184, 1, " I, Emma, take you, Ethan", ""},
    {"9 question", 195, 2, "Emma, do you take Ethan", "I do."},
    {"10", 488, 2, "May the Lord in his kindness", "Thanks be to God."},
    {"11", 110, 2, "May the Lord bless these rings", "Amen."},
    {"12", 125, 1, "Emma, receive this ring", ""},
    {"13", 126, 1, "Ethan, receive this ring", ""},
    {"14", 123, 1, "Bless, O Lord, these arras", ""},
    {"15", 101, 1, "Emma, receive these arras", ""},
    {"16", 102, 1, "Ethan, receive these arras", ""},
    {"17", 191, 2, "We pray that the love", "Lord, graciously hear us."},
    {"18", 234, 2, "We pray for Emma and Ethan as", "Lord, graciously hear us."},
    {"19", 155, 2, "For Emma and Ethan that the Lord", "Lord, graciously hear us."},
    {"20", 320, 2, "We pray for Emma and Ethan, that", "Lord, graciously hear us."},
    {"21", 308, 2, "On this special day we ask", "Lord, graciously hear us."},
    {"22", 215, 2, "For Emma and Ethan who begin", "Lord, graciously hear us."},
    {"23", 125, 2, "Heavenly Father we ask you", "Amen."},
    {"24", 241, 2, "God of everlasting love", "Amen."},
    {"25", 110, 2, "And may almighty God bless", "Amen."},
    {"26", 65, 2, "Go in peace", "Thanks be to God."},
};

TEST(Ceremony, PassagesHaveTheirLengthOpeningAndAnswer) {
    auto passages = readCeremony(kSource / "assets" / "ceremony.txt");
    std::map<std::string, const Passage*> byKey;
    // The map points into passages, which must stay unchanged while it is used. Of two passages
    // with the same key the later one wins.
    for (const auto& p : passages) byKey[p.key] = &p;
    // Equal sizes together with the lookup of every key below mean that no passage is missing and
    // no extra key exists.
    ASSERT_EQ(byKey.size(), std::size(kPassages));
    for (const auto& rule : kPassages) {
        SCOPED_TRACE(std::string("dialogue ") + rule.key);
        ASSERT_TRUE(byKey.count(rule.key));
        const std::string& text = byKey[rule.key]->text;
        EXPECT_EQ(text.size(), rule.bytes);
        EXPECT_EQ(countOf(text, "\n") + 1, rule.textLines);
        // rfind from position 0 tests only the start of the text, so 0 means that it begins with
        // the opening.
        EXPECT_EQ(text.rfind(rule.opening, 0), 0u) << text.substr(0, 40);
        if (*rule.answer) {
            // Takes what follows the last newline. In a text without one, npos + 1 wraps to 0 and
            // the whole text is compared.
            EXPECT_EQ(text.substr(text.rfind('\n') + 1), rule.answer);
        }
    }
    // These three bytes are the UTF-8 form of U+2019. A plain apostrophe would also change the
    // byte count that the typing pace rests on.
    EXPECT_NE(byKey["15"]->text.find("\xE2\x80\x99"), std::string::npos) << "curly apostrophe";
    EXPECT_NE(byKey["16"]->text.find("\xE2\x80\x99"), std::string::npos) << "curly apostrophe";
}

// Checks both directions: each recording names a speech entry and uses words from its passage, and
// each speech entry has a recording line.
TEST(Ceremony, EverySpokenFileHasWordsFromItsPassage) {
    std::vector<std::string> problems;
    auto entries = readManifest(kSource / "assets" / "manifest.txt", problems);
    std::set<std::string> speech;
    for (const auto& e : entries)
        if (e.kind == "mp3" && e.fields[1] == "speech") speech.insert(e.name);
    std::map<std::string, std::string> wording;
    for (const auto& p : readCeremony(kSource / "assets" / "ceremony.txt")) {
        for (const auto& [file, voice, words] : p.lines) {
            if (!speech.count(file))
                problems.push_back(file + ": recorded but not a speech entry of the manifest");
            if (squeeze(p.text).find(squeeze(words)) == std::string::npos)
                problems.push_back(file + ": \"" + words + "\" is not in passage " + p.key);
            // emplace keeps the first wording, so a file may serve several passages as long as its
            // words are the same each time.
            auto [it, fresh] = wording.emplace(file, words);
            if (!fresh && it->second != words) problems.push_back(file + ": recurs with other words");
        }
    }
    for (const auto& name : speech)
        if (!wording.count(name)) problems.push_back(name + ": speech entry without wording");
    reportProblems(problems);
}

}  // namespace
