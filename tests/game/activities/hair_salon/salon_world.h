// What the salon tests start from: the game world with the salon open and its input live.
#pragma once

#include "game/activities/hair_salon/hair_salon.h"
#include "tests/game/app/game_world.h"

namespace hairtest {

inline vel::Vec2 centreOf(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

struct SalonWorld : apptest::GameWorld {
    game::hairSalon* open() {
        h.run(game::hairSalon::createScene().get());
        h.advance(2.1);
        return salon();
    }
    game::hairSalon* salon() const { return layer<game::hairSalon>(); }

    // Arrow taps until `page` shows, each waiting out the tools' scale-in.
    void showPage(int page) {
        while (salon()->panelPage() < page) {
            h.tap(salon()->nextArrow()->getPosition());
            h.advance(0.35);
        }
        while (salon()->panelPage() > page) {
            h.tap(salon()->previousArrow()->getPosition());
            h.advance(0.35);
        }
    }
    // Shows the tool's page and picks it.
    void pick(int tool, int page) {
        showPage(page);
        h.tap(centreOf(salon()->panelTools()[std::size_t(tool)].get()));
        h.advanceFrames(1);
    }
    bool playing(const std::string& file) const {
        for (const auto& e : h.audio().playingEffects())
            if (e.file == file) return true;
        return false;
    }
};

}  // namespace hairtest
