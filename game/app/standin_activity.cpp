#include "game/app/standin_activity.h"

#include "game/app/activities.h"

namespace game {
namespace {

// A scene holding one stand-in of class A, which is the name logs and dumps show.
template <class A>
vel::RefPtr<vel::Scene> standinScene(ActivityId activity, const char* backdrop) {
    return sceneHolding(vel::create<A>(activity, backdrop));
}

}  // namespace

// Each activity's backdrop; a definition goes when the activity's own scene replaces it.
vel::RefPtr<vel::Scene> SpaView::createScene() {
    return standinScene<SpaView>(ActivityId::SpaView, "Spa_Bg.png");
}
vel::RefPtr<vel::Scene> MakeupView::createScene() {
    return standinScene<MakeupView>(ActivityId::MakeupView, "MV_Bg.png");
}
vel::RefPtr<vel::Scene> DressupView::createScene() {
    return standinScene<DressupView>(ActivityId::DressupView, "DV_Bg.png");
}
vel::RefPtr<vel::Scene> WeddingView::createScene() {
    return standinScene<WeddingView>(ActivityId::WeddingView, "WV_Bg.png");
}
vel::RefPtr<vel::Scene> BukeyView::createScene() {
    return standinScene<BukeyView>(ActivityId::BukeyView, "BVB_Bg.png");
}
vel::RefPtr<vel::Scene> Photoshoot::createScene() {
    return standinScene<Photoshoot>(ActivityId::Photoshoot, "PSV_Bg_1.jpg");
}

}  // namespace game
