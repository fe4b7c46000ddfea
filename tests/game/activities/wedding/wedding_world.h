// What the ceremony tests start from: the game world with the bride's look at its defaults,
// the ceremony open, every sound heard with its time, and a player who taps what is offered.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/activities/wedding/wedding_play.h"
#include "game/activities/wedding/wedding_view.h"
#include "game/globals/globals.h"
#include "tests/game/app/game_world.h"

namespace weddingtest {

struct Heard {
    std::string file;
    double at;
};

inline vel::Vec2 worldCentre(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    vel::Vec2 mid{box.getMidX(), box.getMidY()};
    return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
}

struct WeddingWorld : apptest::GameWorld {
    explicit WeddingWorld(vel::Size window = {768, 1024}) : apptest::GameWorld(window) {}

    game::WeddingView* open() {
        h.run(game::WeddingView::createScene().get());
        view = layer<game::WeddingView>();
        return view;
    }

    // One frame, noting the sounds it started.
    void frame() {
        h.advanceFrames(1);
        collect();
    }
    void advance(double seconds) {
        for (int f = int(seconds * 60 + 0.5); f > 0; --f) frame();
    }
    void tap(vel::Vec2 p) {
        h.tap(p);
        collect();
    }
    void collect() {
        std::vector<vel::AudioCall> played = h.audio().callsOf(vel::AudioCall::Op::PlayEffect);
        for (std::size_t i = seen; i < played.size(); ++i) heard.push_back({played[i].file, h.time()});
        seen = played.size();
    }
    int heardCount(const std::string& file) const {
        return int(std::count_if(heard.begin(), heard.end(), [&](const Heard& x) { return x.file == file; }));
    }

    bool busy() const {
        return view->getChildByTag(333) || view->backdrop()->getNumberOfRunningActions() != 0;
    }
    bool ringViewOpen() const {
        return view->ringView()->getPosition() == vel::Vec2(0, 0) && view->ringMode() != 0;
    }
    bool ceremonyOpen() const {
        return view->ringCeremony()->getPosition() == vel::Vec2(0, 0) && view->ringCeremonyMode() != 0;
    }
    bool finished() const { return view->nextButton()->getNumberOfRunningActions() != 0; }

    // Taps what the ceremony offers now, as the tour does; false when nothing is offered.
    bool tapOffered(bool yes) {
        std::optional<vel::Vec2> at = game::ceremonyOfferedTap(*view, yes);
        if (at) tap(*at);
        return at.has_value();
    }

    // Plays on until done() holds, checking each frame; false after maxSeconds.
    template <class Done>
    bool playUntil(Done done, bool yes = true, double maxSeconds = 700) {
        for (int f = int(maxSeconds * 60); f > 0; --f) {
            if (done()) return true;
            if (!tapOffered(yes)) frame();
        }
        return done();
    }

    game::WeddingView* view = nullptr;
    std::vector<Heard> heard;
    std::size_t seen = 0;
};

}  // namespace weddingtest
