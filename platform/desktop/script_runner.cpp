/*
 * Runs parsed commands in order against one session, stopping early when a file cannot be written
 * or the session has ended. The two stops differ for the caller: a failed write fills the error
 * and returns false, while an ended session fills the notice and still returns true.
 */
#include "platform/desktop/quote.h"
#include "platform/desktop/session.h"

namespace desktop {

namespace {

bool writesFile(Command::Kind k) {
    return k == Command::Kind::Shot || k == Command::Kind::Dump || k == Command::Kind::Settings;
}

// What was left undone when the game ended before the script did.
std::string skippedNotice(const std::vector<Command>& commands, size_t next, const std::string& scriptName,
                          int status) {
    size_t outputs = 0;
    // Each true adds 1. With five commands and next at 3, two are reported as skipped, and those
    // of the two that write a file are counted here. next must be a valid index, since its line is
    // named below.
    for (size_t i = next; i < commands.size(); ++i) outputs += writesFile(commands[i].kind);
    return scriptName + ":" + std::to_string(commands[next].line) + ": the game ended (status " +
           std::to_string(status) + ") before this line; " + std::to_string(commands.size() - next) +
           " command(s) skipped, " + std::to_string(outputs) + " of them writing a file";
}

}  // namespace

bool runScript(Session& s, const std::vector<Command>& commands, const std::string& scriptName,
               std::string& error, std::string& notice) {
    using K = Command::Kind;
    using IK = vel::InputEvent::Kind;
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        // Tested before each command, so a game that ends during the last one leaves no notice, as
        // nothing was skipped.
        if (s.ended()) {  // the game ended itself (the exit popup's yes) or the window closed
            notice = skippedNotice(commands, i, scriptName, s.endStatus());
            break;
        }
        // Stays true for commands that write no file; only the three writing ones can clear it.
        bool wrote = true;
        std::string why;
        switch (c.kind) {
            case K::Wait:
                s.wait(c.seconds);
                break;
            case K::Frames:
                s.frames(c.frames);
                break;
            case K::Tap:
                s.tap(c.from);
                break;
            // One frame each, as a finger's events arrive in separate frames.
            case K::Down:
                s.touch(IK::TouchBegan, c.from);
                s.frames(1);
                break;
            case K::Move:
                s.touch(IK::TouchMoved, c.from);
                s.frames(1);
                break;
            case K::Up:
                s.touch(IK::TouchEnded, c.from);
                s.frames(1);
                break;
            case K::Drag:
                s.drag(c.from, c.to, c.seconds);
                break;
            case K::Back:
                // The extra frame follows the press before the next command runs, as with touches.
                s.back();
                s.frames(1);
                break;
            case K::Background:
                s.background();
                break;
            case K::Foreground:
                s.foreground();
                break;
            case K::Shot:
                wrote = s.shot(c.path, why);
                break;
            case K::Dump:
                wrote = s.dump(c.path, why);
                break;
            case K::Settings:
                wrote = s.settings(c.path, why);
                break;
            case K::Host:
                s.host(c.host);
                break;
        }
        if (!wrote) {
            // Here c.path is always set, because only commands that take a file get this far. The
            // reason is added only when the session gave one.
            error = scriptName + ":" + std::to_string(c.line) + ": " + commandName(c.kind) +
                    ": cannot write " + quotedCut(c.path, 200) + (why.empty() ? "" : ": " + why);
            return false;
        }
    }
    return true;
}

}  // namespace desktop
