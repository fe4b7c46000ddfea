// What the bride tests start from: a running scene with one layer to build on, and the
// appearance arrays at their process-start values.
#pragma once

#include <algorithm>
#include <iterator>

#include "engine/scene/layer.h"
#include "engine/testing/harness.h"
#include "game/bride/bride.h"

namespace bridetest {

inline void clearLooks() {
    std::fill(std::begin(game::makeupMaintain), std::end(game::makeupMaintain), 0);
    std::fill(std::begin(game::dressupMaintain), std::end(game::dressupMaintain), 0);
}

struct BrideWorld {
    BrideWorld() {
        clearLooks();
        scene = vel::Scene::create();
        layer = vel::Layer::create();
        scene->addChild(layer.get());
        h.run(scene.get());
    }
    ~BrideWorld() { clearLooks(); }

    vel::testing::Harness h{{768, 1024}};
    vel::RefPtr<vel::Scene> scene;
    vel::RefPtr<vel::Layer> layer;
};

}  // namespace bridetest
