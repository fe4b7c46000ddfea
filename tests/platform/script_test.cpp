/*
 * Feeds script text straight to parseScript and checks the commands or the exact error that come
 * back; no session runs and no script file is read. Tables of cases cover accepted lines, rejected
 * lines and the quoting of hostile input, and a last test covers line numbers over several lines.
 * The second argument is only the name that error messages start with.
 */
#include "platform/desktop/script.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

using Kind = Command::Kind;

// One accepted line and the whole Command it must become. Fields the command does not use are
// listed too, at zero, empty or Online, so a value leaking into the wrong field fails the test.
struct GoodLine {
    const char* text;
    Kind kind;
    double seconds;
    int64_t frames;
    vel::Vec2 from, to;
    const char* path;
    HostEvent host;
};

TEST(ScriptParser, ReadsEveryCommand) {
    // The rows also pin the number and spacing rules: "1e2" reads as 100, negative and fractional
    // coordinates pass, tabs and repeated spaces separate words, and a trailing comment or
    // carriage return is dropped.
    const GoodLine cases[] = {
        {"wait 1.5", Kind::Wait, 1.5, 0, {}, {}, "", HostEvent::Online},
        {"wait 0", Kind::Wait, 0, 0, {}, {}, "", HostEvent::Online},
        {"frames 12", Kind::Frames, 0, 12, {}, {}, "", HostEvent::Online},
        {"tap 384 512", Kind::Tap, 0, 0, {384, 512}, {}, "", HostEvent::Online},
        {"down -5 10.25", Kind::Down, 0, 0, {-5, 10.25f}, {}, "", HostEvent::Online},
        {"move 1e2 2", Kind::Move, 0, 0, {100, 2}, {}, "", HostEvent::Online},
        {"up 0 0", Kind::Up, 0, 0, {0, 0}, {}, "", HostEvent::Online},
        {"drag 10 20 30 40 0.5", Kind::Drag, 0.5, 0, {10, 20}, {30, 40}, "", HostEvent::Online},
        {"back", Kind::Back, 0, 0, {}, {}, "", HostEvent::Online},
        {"background", Kind::Background, 0, 0, {}, {}, "", HostEvent::Online},
        {"foreground", Kind::Foreground, 0, 0, {}, {}, "", HostEvent::Online},
        {"shot out/main.png", Kind::Shot, 0, 0, {}, {}, "out/main.png", HostEvent::Online},
        {"dump tree.txt", Kind::Dump, 0, 0, {}, {}, "tree.txt", HostEvent::Online},
        {"settings keys.txt", Kind::Settings, 0, 0, {}, {}, "keys.txt", HostEvent::Online},
        {"host online", Kind::Host, 0, 0, {}, {}, "", HostEvent::Online},
        {"host offline", Kind::Host, 0, 0, {}, {}, "", HostEvent::Offline},
        {"host ad-ready", Kind::Host, 0, 0, {}, {}, "", HostEvent::AdReady},
        {"host video-ready", Kind::Host, 0, 0, {}, {}, "", HostEvent::VideoReady},
        {"host video-completed", Kind::Host, 0, 0, {}, {}, "", HostEvent::VideoCompleted},
        {"host video-closed", Kind::Host, 0, 0, {}, {}, "", HostEvent::VideoClosed},
        {"\t tap   1  2  # comment after the command", Kind::Tap, 0, 0, {1, 2}, {}, "", HostEvent::Online},
        {"back\r", Kind::Back, 0, 0, {}, {}, "", HostEvent::Online},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedScript p = parseScript(c.text, "s");
        ASSERT_TRUE(p.ok()) << p.error;
        // Fatal on purpose: the next line indexes the first command, which must exist.
        ASSERT_EQ(p.commands.size(), 1u);
        const Command& cmd = p.commands[0];
        EXPECT_EQ(cmd.kind, c.kind);
        // Lines are numbered from 1.
        EXPECT_EQ(cmd.line, 1);
        EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds);
        EXPECT_EQ(cmd.frames, c.frames);
        // Exact comparison works because the coordinates in the table, 10.25 included, have exact
        // float values.
        EXPECT_EQ(cmd.from, c.from);
        EXPECT_EQ(cmd.to, c.to);
        EXPECT_EQ(cmd.path, c.path);
        EXPECT_EQ(cmd.host, c.host);
    }
}

TEST(ScriptParser, RejectsBadLinesNamingFileAndLine) {
    // Messages are compared whole, so a change of wording in the parser has to be made here too.
    // The rows separate kinds of failure: "inf" is refused as not a number, while 1e60 is a finite
    // double and fails the range check instead. Command names are case-sensitive, and "argument"
    // is singular only for a count of 1.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"jump 1 2", "s:1: unknown command \"jump\""},
        {"Tap 1 2", "s:1: unknown command \"Tap\""},
        {"tap 1", "s:1: tap takes X Y, got 1 argument"},
        {"tap 1 2 3", "s:1: tap takes X Y, got 3 arguments"},
        {"tap x 2", "s:1: tap: \"x\" is not a number"},
        {"tap 1 2px", "s:1: tap: \"2px\" is not a number"},
        {"tap nan 2", "s:1: tap: \"nan\" is not a number"},
        {"tap inf 2", "s:1: tap: \"inf\" is not a number"},
        {"tap 1e60 2", "s:1: tap: coordinates must be between -1000000 and 1000000"},
        {"drag 1 2 3 -1e7 1", "s:1: drag: coordinates must be between -1000000 and 1000000"},
        {"wait", "s:1: wait takes SECONDS, got 0 arguments"},
        {"wait -1", "s:1: wait: seconds must be between 0 and 3600"},
        {"wait 3601", "s:1: wait: seconds must be between 0 and 3600"},
        {"frames 1.5", "s:1: frames: \"1.5\" is not a frame count (0 to 216000)"},
        {"frames -1", "s:1: frames: \"-1\" is not a frame count (0 to 216000)"},
        {"drag 1 2 3 4", "s:1: drag takes X1 Y1 X2 Y2 SECONDS, got 4 arguments"},
        {"drag 1 2 3 4 -0.1", "s:1: drag: seconds must be between 0 and 3600"},
        {"back now", "s:1: back takes no arguments, got 1 argument"},
        {"shot", "s:1: shot takes FILE, got 0 arguments"},
        {"shot a b", "s:1: shot takes FILE, got 2 arguments"},
        {"host",
         "s:1: host takes EVENT (online, offline, ad-ready, video-ready, video-completed, video-closed), got "
         "0 arguments"},
        {"host ready",
         "s:1: host: unknown host event \"ready\"; expected EVENT (online, offline, ad-ready, video-ready, "
         "video-completed, video-closed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedScript p = parseScript(c.text, "s");
        EXPECT_EQ(p.error, c.error);
        // A failed parse must leave no commands behind, so a caller cannot run part of a script by
        // mistake.
        EXPECT_TRUE(p.commands.empty());
    }
}

TEST(ScriptParser, ErrorLinesQuoteAndCutWhatTheyEcho) {
    // 10 << 20 is 10485760 bytes, a single word far longer than any message should echo.
    const std::string huge(10 << 20, 'A');
    // Both fields are std::string, and the rows holding a NUL pass an explicit length (8 and 12
    // bytes); built from a plain literal, the text would end at the NUL. Echoed words have control
    // bytes written as \x and two hex digits, and quotes and backslashes escaped. They are cut at
    // 60 bytes, with the dots after the closing quote. In the last row 59 letters plus a two-byte
    // character make 61 bytes, so only the 59 letters are shown.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {std::string("ta\0p 1 2", 8), "s:1: unknown command \"ta\\x00p\""},
        {std::string("shot a.png\0b", 12), "s:1: shot: a file name may not contain a NUL byte"},
        {"\x1b[2Jtap 1 2", "s:1: unknown command \"\\x1b[2Jtap\""},
        {"tap \"1\\ 2", "s:1: tap: \"\\\"1\\\\\" is not a number"},
        {"tap " + huge + " 2", "s:1: tap: \"" + huge.substr(0, 60) + "\"... is not a number"},
        // Cut before a two-byte character that would straddle the limit.
        {"host " + std::string(59, 'e') + "\xc3\xa9", "s:1: host: unknown host event \"" +
                                                          std::string(59, 'e') +
                                                          "\"...; expected EVENT (online, offline, ad-ready, "
                                                          "video-ready, video-completed, video-closed)"},
    };
    // The input is not added to the failure trace here, since one of the texts would print ten
    // megabytes.
    for (const auto& c : cases) {
        ParsedScript p = parseScript(c.text, "s");
        EXPECT_EQ(p.error, c.error);
        // Bounds the whole message, fixed wording included, however long the input is.
        EXPECT_LT(p.error.size(), 200u);
    }
}

TEST(ScriptParser, CountsLinesAcrossCommentsAndBlanks) {
    ParsedScript good = parseScript("# intro\n\nwait 1\n  # indented comment\ntap 5 6\n", "demo.txt");
    ASSERT_TRUE(good.ok()) << good.error;
    ASSERT_EQ(good.commands.size(), 2u);
    EXPECT_EQ(good.commands[0].line, 3);
    EXPECT_EQ(good.commands[1].line, 5);

    // A bad line anywhere rejects the whole script, so nothing runs half-way.
    ParsedScript bad = parseScript("wait 1\r\ntap 1 2\r\n\r\nflip\r\nwait 2\r\n", "demo.txt");
    // Each "\r\n" ends one line: wait is 1, tap 2, the blank 3 and flip 4.
    EXPECT_EQ(bad.error, "demo.txt:4: unknown command \"flip\"");
    EXPECT_TRUE(bad.commands.empty());

    // An empty script is valid and has no commands, so success must be judged by ok() and not by
    // whether commands came back.
    EXPECT_TRUE(parseScript("", "empty").ok());
    EXPECT_TRUE(parseScript("", "empty").commands.empty());
}

}  // namespace
}  // namespace desktop
