// The eight activities the level screen opens, in its order. Until an activity's own scene
// lands it is a stand-in; replace its line here with the activity's header and drop its
// definition from standin_activity.cpp.
#pragma once

#include "game/activities/car/car_decoration.h"
#include "game/activities/car/car_view.h"
#include "game/activities/hair_salon/hair_salon.h"
#include "game/app/standin_activity.h"

namespace game {

#define GAME_STANDIN_ACTIVITY(Name)                   \
    class Name final : public StandinActivity {       \
    public:                                           \
        using StandinActivity::StandinActivity;       \
        static vel::RefPtr<vel::Scene> createScene(); \
    };

GAME_STANDIN_ACTIVITY(SpaView)
GAME_STANDIN_ACTIVITY(MakeupView)
GAME_STANDIN_ACTIVITY(DressupView)
GAME_STANDIN_ACTIVITY(WeddingView)
GAME_STANDIN_ACTIVITY(BukeyView)
GAME_STANDIN_ACTIVITY(Photoshoot)

#undef GAME_STANDIN_ACTIVITY

}  // namespace game
