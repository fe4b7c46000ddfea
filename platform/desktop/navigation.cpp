/*
 * Searches the running scene for sprites, tests whether they can be seen, and plays frames until a
 * named scene has settled.
 */
#include "platform/desktop/navigation.h"

#include "engine/runtime/director.h"
#include "engine/testing/finders.h"
#include "platform/desktop/session.h"

namespace desktop {

// An empty prefix matches every sprite, which is how the monkey collects its targets.
std::vector<vel::Sprite*> spritesWithPicture(const Session& session, std::string_view prefix) {
    std::vector<vel::Sprite*> out;
    vel::Scene* scene = session.scene();
    if (!scene) return out;
    auto match = vel::testing::where([prefix](const vel::Node& n) {
        auto* s = dynamic_cast<const vel::Sprite*>(&n);
        return s && s->getPictureName().starts_with(prefix);
    });
    // The cast holds because match lets only sprites through.
    for (vel::Node* n : vel::testing::findAllNodes(scene, match)) out.push_back(static_cast<vel::Sprite*>(n));
    return out;
}

bool isShown(const vel::Node& node) {
    for (const vel::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return !worldBox(node).isEmpty();
}

bool waitForScene(Session& session, std::string_view scene, double timeoutSeconds) {
    // Counts in frames at 60 a second: 12.0 s gives at most 720.
    auto limit = int64_t(timeoutSeconds * 60);
    for (int64_t i = 0; i < limit && !session.ended(); ++i) {
        if (session.sceneName() == scene && !vel::Director::getInstance()->isInTransition()) return true;
        session.frames(1);
    }
    // Looks once more, since the last frame played may have finished the fade.
    return session.sceneName() == scene && !vel::Director::getInstance()->isInTransition();
}

}  // namespace desktop
