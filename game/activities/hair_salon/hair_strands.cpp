/*
 * Maps strand tags and colour indices to pictures and tints, and keeps bubbles or drops packed at
 * the front of a fixed list of sprites. Once nodes are adopted, add and remove only shift the
 * border count_ between active and parked ones, so neither creates a sprite. An attachment is
 * really a position and a tag: the node that shows it can change when an earlier one goes, so an
 * index or node pointer holds only until the next remove.
 */
#include "game/activities/hair_salon/hair_strands.h"

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "game/kit/scene_helpers.h"

namespace game {
namespace {

constexpr vel::Color3B kColourTable[kHairColours] = {
    {255, 0, 0},   {255, 127, 0}, {255, 255, 0}, {127, 255, 0}, {0, 255, 0},   {0, 255, 127},   {0, 255, 255},
    {0, 127, 255}, {0, 0, 255},   {127, 0, 255}, {255, 0, 255}, {255, 0, 127}, {255, 255, 255}, {30, 30, 30},
};

vel::RefPtr<vel::Action> bubblePulse() {
    return vel::RepeatForever::create(vel::Sequence::create({
        vel::ScaleTo::create(0.2f, 1.0f),
        vel::ScaleTo::create(0.2f, 0.9f),
    }));
}

// Two random draws keep drops out of step: for fractions from 0 to 1, one sets the peak (0.4 to
// 0.55 for the shower, 0.1 to 0.2 for the steamer), the other a pause of 0.5 to 0.8 seconds.
vel::RefPtr<vel::Action> dropPulse(DropPulse pulse) {
    float r = float(vel::randomFraction());
    float r2 = float(vel::randomFraction());
    float peak = pulse == DropPulse::Shower ? 0.4f + 0.15f * r : 0.1f + 0.1f * r;
    return vel::RepeatForever::create(vel::Sequence::create({
        vel::ScaleTo::create(0.3f, peak),
        vel::ScaleTo::create(0.1f, 0.0f),
        vel::DelayTime::create(0.5f + 0.3f * r2),
    }));
}

}  // namespace

void clearWetMark(vel::Node* strand) {
    if (strand && isWet(*strand)) strand->setRotation(kDryHangingRotation);
}

std::string getHairName(int tag) {
    switch (tag) {
        case kStraightHair:
            return "HV_Straight_Hair_%d.png";
        case kCurlHair:
            return "HV_Curl_Hair_%d.png";
        case kSoftCurlHair:
            return "HV_Soft_Curl_Hair_%d.png";
        default:
            return "";
    }
}

std::string hairPicture(int tag, int frame) {
    std::string format = getHairName(tag);
    if (format.empty()) return format;
    return formatted(format.c_str(), frame);
}

vel::Color3B hairColour(int index) {
    if (index < 1 || index > kHairColours) return vel::Color3B::WHITE;
    return kColourTable[index - 1];
}

void AttachmentPool::adopt(vel::Sprite* node) {
    node->setPosition(kParked);
    node->setTag(kParkedTag);
    nodes_.emplace_back(node);
}

void AttachmentPool::add(vel::Vec2 at, int strand, DropPulse pulse) {
    if (count_ >= size()) return;
    vel::Sprite* n = node(count_);
    n->stopAllActions();
    // A reused node still has the scale of its last use, and a drop without a pulse must stay at
    // 0.
    n->setScale(0);
    n->setTag(kStrandTagBase + strand);
    n->setPosition(at);
    if (kind_ == AttachmentKind::Bubble) {
        n->runAction(bubblePulse());
    } else if (pulse != DropPulse::None) {
        n->runAction(dropPulse(pulse));
    }
    ++count_;
}

void AttachmentPool::remove(int k) {
    // Outside the active range nothing goes: a stray index must not take off another one.
    if (k < 0 || k >= count_) return;
    vel::Sprite* last = node(count_ - 1);
    vel::Vec2 carriedPos = last->getPosition();
    int carriedTag = last->getTag();
    // A parked bubble keeps pulsing until it is activated again; a drop stops.
    if (kind_ == AttachmentKind::Drop) last->stopAllActions();
    last->setPosition(kParked);
    last->setTag(kParkedTag);
    --count_;
    // With four active and k = 1, node 3 is parked, node 2 takes its place and tag, and node 1
    // takes node 2's, so the order left is 0, 2, 3.
    for (int j = count_ - 1; j >= k; --j) {
        vel::Sprite* n = node(j);
        vel::Vec2 pos = n->getPosition();
        int tag = n->getTag();
        n->setPosition(carriedPos);
        n->setTag(carriedTag);
        carriedPos = pos;
        carriedTag = tag;
    }
}

void AttachmentPool::removeStrand(int strand) {
    // Counting down matters: remove shifts later attachments into k, and those have been checked
    // already.
    for (int k = count_ - 1; k >= 0; --k) {
        if (strandOf(k) == strand) remove(k);
    }
}

bool AttachmentPool::anyWithin(vel::Vec2 at, float radius) const {
    for (int k = 0; k < count_; ++k) {
        if (node(k)->getPosition().distance(at) < radius) return true;
    }
    return false;
}

}  // namespace game
