/*
 * Runs the cover's whole life as one action sequence on the cover itself, which fixes the order of
 * fades, callbacks and removal. RemoveSelf comes last, so the tag is still on the parent while
 * atBlack and atEnd run.
 */
#include "game/kit/transition_cover.h"

#include <utility>

#include "engine/actions/actions.h"
#include "engine/scene/layer.h"

namespace game {
namespace {

constexpr float kCoverScale = 5.0f;

}  // namespace

vel::LayerColor* runBlackCover(vel::Node* parent, float fadeOut, std::function<void()> atBlack,
                               std::function<void()> atEnd) {
    vel::RefPtr<vel::LayerColor> cover = vel::LayerColor::create(vel::Color4B{0, 0, 0, 255});
    parent->addChild(cover.get(), kCoverZ, kCoverTag);
    cover->setOpacity(0);
    cover->setScale(kCoverScale);
    auto call = [](std::function<void()> fn) {
        // Calling an empty std::function is an error, so the wrapper tests it and the sequence can
        // keep its step.
        return vel::CallFunc::create([fn = std::move(fn)] {
            if (fn) fn();
        });
    };
    cover->runAction(vel::Sequence::create({
        vel::FadeIn::create(kCoverFadeIn),
        call(std::move(atBlack)),
        vel::FadeOut::create(fadeOut),
        call(std::move(atEnd)),
        vel::RemoveSelf::create(),
    }));
    return cover.get();
}

// Looks at direct children only; a cover deeper in the tree does not count.
bool hasCover(const vel::Node* parent) {
    for (const vel::RefPtr<vel::Node>& child : parent->getChildren()) {
        if (child->getTag() == kCoverTag) return true;
    }
    return false;
}

}  // namespace game
