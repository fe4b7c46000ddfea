/*
 * Checks the ceremony's text and its spoken script, first each by itself and then against each
 * other. The passages are compared with a table of byte lengths, openings and closing answers, and
 * the parser is fed a small text with bad lines in it. The numbered lines of the script are then
 * walked dialogue by dialogue: a dialogue names its passage by key, and the files it speaks must
 * equal the recordings listed there.
 */
#include "game/activities/wedding/ceremony_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/activities/wedding/ceremony_passages.h"

namespace {

using game::ceremonyDialogue;
using game::findCeremonyPassage;

// Expected shape of one passage, found by `key`. A null `lastLine` or a zero `lines` switches that
// check off for the row.
struct PassageCase {
    const char* key;
    std::size_t bytes;
    const char* opening;
    const char* lastLine;  // the couple's answer after a line break; null: none
    int lines;             // lines of text, where it matters
};

// Numbers 8 and 9 have two passages each, a declaration and a question, which makes 28 rows for 26
// numbers. The space that opens "9 declaration" belongs to the text and to its 184 bytes.
const PassageCase kPassages[] = {
    {"1", 235, "Be attentive to our prayers, O Lord", "Amen.", 0},
    {"2", 314, "The earth is full of the goodness", "Thanks be to God.", 3},
    {"3", 678, "What will separate us from the love", "Thanks be to God.", 3},
    {"4", 110, "Emma and Ethan", "I have.", 0},
    {"5", 124, "Are you prepared, as you follow", "I am.", 0},
    {"6", 142, "Since it is your intention to enter", nullptr, 0},
    {"7", 67, "Is the priest can obtain consent", nullptr, 1},
    {"8 declaration", 180, "I, Ethan, take you, Emma", nullptr, 0},
    {"8 question", 192, "Ethan, do you take Emma", "I do.", 0},
    {"9 declaration", 184, " I, Emma, take you, Ethan", nullptr, 0},
    {"9 question", 195, "Emma, do you take Ethan", "I do.", 0},
    {"10", 488, "May the Lord in his kindness", "Thanks be to God.", 0},
    {"11", 110, "May the Lord bless these rings", "Amen.", 0},
    {"12", 125, "Emma, receive this ring", nullptr, 0},
    {"13", 126, "Ethan, receive this ring", nullptr, 0},
    {"14", 123, "Bless, O Lord, these arras", nullptr, 0},
    {"15", 101, "Emma, receive these arras", nullptr, 0},
    {"16", 102, "Ethan, receive these arras", nullptr, 0},
    {"17", 191, "We pray that the love", "Lord, graciously hear us.", 0},
    {"18", 234, "We pray for Emma and Ethan as", "Lord, graciously hear us.", 0},
    {"19", 155, "For Emma and Ethan that the Lord", "Lord, graciously hear us.", 0},
    {"20", 320, "We pray for Emma and Ethan, that", "Lord, graciously hear us.", 0},
    {"21", 308, "On this special day we ask", "Lord, graciously hear us.", 0},
    {"22", 215, "For Emma and Ethan who begin", "Lord, graciously hear us.", 0},
    {"23", 125, "Heavenly Father we ask you", "Amen.", 0},
    {"24", 241, "God of everlasting love", "Amen.", 0},
    {"25", 110, "And may almighty God bless", "Amen.", 0},
    {"26", 65, "Go in peace", "Thanks be to God.", 0},
};

TEST(CeremonyPassages, LengthsOpeningsAndAnswersAsTheCeremonyWantsThem) {
    EXPECT_EQ(game::ceremonyPassages().size(), std::size(kPassages));
    for (const PassageCase& c : kPassages) {
        const game::CeremonyPassage* p = findCeremonyPassage(c.key);
        ASSERT_NE(p, nullptr) << c.key;
        std::string text(p->text);
        EXPECT_EQ(text.size(), c.bytes) << c.key;
        // rfind with a start of 0 can match only at the very beginning, so this is a "starts with"
        // test.
        EXPECT_EQ(text.rfind(c.opening, 0), 0u) << c.key << ": " << text.substr(0, 40);
        if (c.lastLine) {
            // Searches from the end, so what follows the break is the whole last line and must
            // equal the answer exactly.
            std::size_t brk = text.rfind('\n');
            ASSERT_NE(brk, std::string::npos) << c.key;
            EXPECT_EQ(text.substr(brk + 1), c.lastLine) << c.key;
        }
        if (c.lines) {
            // Breaks plus one: three lines mean two breaks, and a break at the end of the text
            // would count as a fourth line.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, c.lines) << c.key;
        }
    }
    // The question is shown verbatim, not typed from the text.
    EXPECT_EQ(findCeremonyPassage("7")->text, game::kQuestionText);
    EXPECT_EQ(game::kQuestionText.size(), 67u);
    // The arras passages carry a curly apostrophe: three bytes in the count.
    EXPECT_NE(findCeremonyPassage("15")->text.find("\xE2\x80\x99"), std::string_view::npos);
    EXPECT_NE(findCeremonyPassage("16")->text.find("\xE2\x80\x99"), std::string_view::npos);
}

TEST(CeremonyPassages, MalformedTextIsLoggedAndSkippedNotFatal) {
    std::vector<std::string> lines;
    int observer = vel::addLogObserver([&](std::string_view l) { lines.emplace_back(l); });
    // Holds a comment, blank lines and two bad lines: a recording without its fields, and text
    // that follows the recordings. Passage 2 comes after both, so it also shows that parsing
    // carries on.
    std::vector<game::CeremonyPassage> parsed = game::parseCeremonyText(
        "# comment\n== 1\nFirst line\nAmen.\n\n-- a.mp3 | priest | First line\n-- broken line\nstray "
        "text\n== 2\n"
        "Second\n");
    // Removed before the first ASSERT, which may return early; the observer refers to the local
    // `lines` and must not outlive it.
    vel::removeLogObserver(observer);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].text, "First line\nAmen.");
    EXPECT_EQ(parsed[0].recordings, std::vector<std::string_view>{"a.mp3"});
    EXPECT_EQ(parsed[1].text, "Second");
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(game::findCeremonyPassage("27"), nullptr);
}

TEST(CeremonyScript, HundredLinesInOrderWithTheRecordingsOfTheirPassages) {
    std::span<const game::SpokenLine> all = game::ceremonyLines();
    ASSERT_EQ(all.size(), 100u);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].number, int(i) + 1);

    // Every dialogue in both versions speaks exactly the files its passage lists, in order.
    int dialogues = 0;
    for (int n = 1; n <= game::kDialogueCount; ++n) {
        for (bool consent : {true, false}) {
            const game::Dialogue* d = ceremonyDialogue(n, consent);
            ASSERT_NE(d, nullptr) << n;
            EXPECT_EQ(d->number, n);
            std::vector<std::string_view> files;
            for (const game::SpokenLine& line : d->lines) {
                for (const char* f : line.files) {
                    if (f) files.push_back(f);
                }
            }
            const game::CeremonyPassage* p = findCeremonyPassage(d->passage);
            ASSERT_NE(p, nullptr) << d->passage;
            EXPECT_EQ(files, p->recordings) << d->passage;
            // The consent pass counts each of the 26 numbers once, and the other pass adds just 8
            // and 9, whose words differ: 26 + 2 = 28, the number of passages.
            dialogues += consent || n == 8 || n == 9;
        }
    }
    EXPECT_EQ(dialogues, 28);
    EXPECT_EQ(ceremonyDialogue(8, true)->lines.front().number, 30);
    EXPECT_EQ(ceremonyDialogue(8, false)->lines.front().number, 33);
    EXPECT_EQ(ceremonyDialogue(9, true)->lines.back().number, 39);
    EXPECT_EQ(ceremonyDialogue(9, false)->lines.back().number, 43);
    // The question dialogue exists but has no spoken lines, unlike numbers 0 and 27, which lie
    // outside the range and give null.
    EXPECT_TRUE(ceremonyDialogue(game::kQuestionDialogue, true)->lines.empty());
    EXPECT_EQ(ceremonyDialogue(0, true), nullptr);
    EXPECT_EQ(ceremonyDialogue(27, true), nullptr);
}

}  // namespace
