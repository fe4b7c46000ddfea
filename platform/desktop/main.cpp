// velmoranth: the game in a desktop window, or headless for scripts, the tour and the monkey.
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/desktop/game_entry.h"
#include "platform/desktop/log_watch.h"
#include "platform/desktop/monkey.h"
#include "platform/desktop/options.h"
#include "platform/desktop/quote.h"
#include "platform/desktop/script.h"
#include "platform/desktop/session.h"
#include "platform/desktop/tour.h"
#include "platform/desktop/trace.h"

namespace {

constexpr int kBadInput = 2;

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "velmoranth: %s\n", message.c_str());
    return status;
}

// Runs the chosen mode and returns the exit status.
int play(desktop::Session& session, const desktop::Options& o, const desktop::ParsedScript& script) {
    if (!o.script.empty()) {
        std::string error, notice;
        if (!desktop::runScript(session, script.commands, o.script, error, notice)) return fail(1, error);
        if (!notice.empty()) std::fprintf(stderr, "velmoranth: %s\n", notice.c_str());
        return session.ended() ? session.endStatus() : 0;
    }
    if (!o.tour.empty()) return desktop::runTour(session, o.tour);
    if (o.monkey) return desktop::runMonkey(session, *o.monkey, uint32_t(o.seed.value_or(1)));
    session.runUntilEnd();
    return session.endStatus();
}

}  // namespace

int main(int argc, char** argv) {
    desktop::configureAllocator();
    std::vector<std::string_view> args(argv + 1, argv + argc);
    desktop::ParsedOptions parsed = desktop::parseOptions(args);
    if (!parsed.ok()) return fail(kBadInput, parsed.error);
    desktop::Options& o = parsed.options;
    if (o.help) {
        std::fputs(desktop::usage().c_str(), stdout);
        return 0;
    }
    if (o.headless && o.script.empty() && o.tour.empty() && !o.monkey)
        return fail(kBadInput, "--headless needs --script, --tour or --monkey (there is no one to play)");
    if (!o.start.empty() && !desktop::isStartableScene(o.start)) {
        std::string known;
        for (const std::string& n : desktop::startableScenes()) known += " " + n;
        return fail(kBadInput, "--start: unknown scene " + desktop::quotedArg(o.start) + "; known:" + known);
    }
    if (std::string e = desktop::checkInputs(o); !e.empty()) return fail(kBadInput, e);

    // The whole script is checked before the game starts, so a bad line leaves nothing behind.
    desktop::ParsedScript script;
    if (!o.script.empty()) {
        std::string text;
        if (std::string e = desktop::readScriptFile(o.script, text); !e.empty()) return fail(kBadInput, e);
        script = desktop::parseScript(text, o.script);
        if (!script.ok()) return fail(kBadInput, script.error);
    }

    // Everything is checked; now the folders and the trace are made, and taken away again if
    // one of them cannot be.
    desktop::MadeFolders made;
    std::string warning;
    if (std::string e = desktop::makeFolders(o, made, warning); !e.empty()) {
        made.undo();
        return fail(kBadInput, e);
    }
    std::string error;
    std::unique_ptr<desktop::Trace> trace;
    if (!o.trace.empty()) {
        trace = desktop::Trace::open(o.trace, desktop::virtualSeconds, error);
        if (!trace) {
            made.undo();
            return fail(kBadInput, error);
        }
    }
    if (!warning.empty()) std::fprintf(stderr, "velmoranth: %s\n", warning.c_str());

    // Watch from the first frame on: the launch itself loads pictures and sounds.
    auto watch = std::make_unique<desktop::LogWatch>();
    std::unique_ptr<desktop::Session> session = desktop::Session::create(o, std::move(trace), error);
    if (!session) return fail(1, error);

    int status = play(*session, o, script);
    if ((!o.tour.empty() || o.monkey) && status == 0) {
        auto problems = watch->problems();
        for (const std::string& p : problems)
            std::fprintf(stderr, "velmoranth: problem in the log: %s\n", p.c_str());
        if (!problems.empty())
            status = fail(1, std::to_string(problems.size()) + " problem line(s) in the log");
    }
    if (desktop::Trace* t = session->trace(); t && !t->finish(status, error)) status = fail(1, error);
    return status;
}
