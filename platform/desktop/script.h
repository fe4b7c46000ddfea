// The script language of --script: one command a line, '#' starts a comment, design units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace desktop {

enum class HostEvent { Online, Offline, AdReady, VideoReady, VideoCompleted, VideoClosed };

struct Command {
    enum class Kind {
        Wait,
        Frames,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Back,
        Background,
        Foreground,
        Shot,
        Dump,
        Settings,
        Host
    };
    Kind kind = Kind::Wait;
    int line = 0;        // 1-based line in the script, for messages
    double seconds = 0;  // wait, drag
    int64_t frames = 0;  // frames
    vel::Vec2 from;      // tap, down, move, up, drag
    vel::Vec2 to;        // drag
    std::string path;    // shot, dump, settings
    HostEvent host = HostEvent::Online;
};

struct ParsedScript {
    std::vector<Command> commands;
    std::string error;  // "NAME:LINE: what is wrong"; empty when the whole script parsed
    bool ok() const { return error.empty(); }
};

// Parses the whole text before anything runs, so a bad line stops the program with nothing done.
ParsedScript parseScript(std::string_view text, std::string_view name);

const char* commandName(Command::Kind kind);
const char* hostEventName(HostEvent event);

// Longest wait, drag or frame count a line may ask for (one hour).
inline constexpr double kMaxScriptSeconds = 3600.0;
// Largest distance from the origin a point may have, in design units.
inline constexpr double kMaxScriptCoordinate = 1000000.0;

}  // namespace desktop
