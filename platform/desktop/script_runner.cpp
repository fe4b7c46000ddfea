#include "platform/desktop/session.h"

namespace desktop {

bool runScript(Session& s, const std::vector<Command>& commands, const std::string& scriptName,
               std::string& error) {
    using K = Command::Kind;
    using IK = vel::InputEvent::Kind;
    for (const Command& c : commands) {
        if (s.ended()) break;  // the game ended itself (the exit popup's yes)
        bool wrote = true;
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
                wrote = s.shot(c.path);
                break;
            case K::Dump:
                wrote = s.dump(c.path);
                break;
            case K::Settings:
                wrote = s.settings(c.path);
                break;
            case K::Host:
                s.host(c.host);
                break;
        }
        if (!wrote) {
            error = scriptName + ":" + std::to_string(c.line) + ": " + commandName(c.kind) +
                    ": cannot write '" + c.path + "'";
            return false;
        }
    }
    return true;
}

}  // namespace desktop
