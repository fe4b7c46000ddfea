// The bride's hair in the salon: strands are plain picture nodes whose own properties hold
// their state (rotation, length as scale Y, shaved as opacity 0, texture family as tag, tint),
// plus four pools of bubbles and drops that sit on strands and name their strand by tag.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/sprite.h"

namespace game {

inline constexpr int kFrontStrands = 76;
inline constexpr int kBackStrands = 58;
inline constexpr int kStyleRows = kFrontStrands + kBackStrands;

// Front strands lie over the figure, back strands behind it.
inline constexpr int kBackHairZ = 1;
inline constexpr int kFigureZ = 2;
inline constexpr int kFrontHairZ = 3;

inline constexpr vel::Vec2 kStrandAnchor{0.48f, 0.04f};

// Texture families, stored in a strand's tag.
inline constexpr int kStraightHair = 1;
inline constexpr int kCurlHair = 2;
inline constexpr int kSoftCurlHair = 3;

// A rotation of exactly 180.0 marks a wet strand (the shower hung it straight down and put
// drops on it); the sweeps that dry it leave it at 180.1, still hanging but dry.
inline constexpr float kWetRotation = 180.0f;
inline constexpr float kDryHangingRotation = 180.1f;
inline bool isWet(const vel::Node& strand) { return strand.getRotation() == kWetRotation; }
void clearWetMark(vel::Node* strand);

// The picture name format of a texture family ("" for any other tag); the caller fills in
// frame 1 (at rest) or 2 (fluttering).
std::string getHairName(int tag);
std::string hairPicture(int tag, int frame);

// Hair colours by index: 1-12 around the colour wheel, 13 white, 14 the dark regrowth;
// anything else white.
inline constexpr int kHairColours = 14;
inline constexpr int kRegrowthColour = 14;
vel::Color3B hairColour(int index);

// The hairdo the bride arrives with (content data, one row per strand).
extern const vel::Vec2 (&posFrontHair)[kFrontStrands];
extern const vel::Vec2 (&posBackHair)[kBackStrands];
// Front rows 0-75, then back rows 0-57.
extern const float (&HairRotation)[kStyleRows];
extern const float (&HairScaleX)[kStyleRows];
extern const float (&HairScaleY)[kStyleRows];
extern const int (&HairOpacity)[kStyleRows];
extern const int (&HairTag)[kStyleRows];

// How a drop pulses while it hangs: the shower's big drip, the steamer's small bead, or not
// at all (it stays at scale 0).
enum class DropPulse { None, Shower, Steamer };

enum class AttachmentKind { Bubble, Drop };

// A fixed set of preallocated nodes whose first count() are active attachments; the rest are
// parked far off screen. Active nodes carry 1000 + their strand's index as tag.
class AttachmentPool {
public:
    static constexpr int kSize = 1000;
    static constexpr int kStrandTagBase = 1000;
    static constexpr int kParkedTag = 1;
    static constexpr vel::Vec2 kParked{100000, 100000};

    explicit AttachmentPool(AttachmentKind kind) : kind_(kind) {}

    // Takes over a parked node (during the build only).
    void adopt(vel::Sprite* node);
    AttachmentKind kind() const { return kind_; }
    int count() const { return count_; }
    int size() const { return int(nodes_.size()); }
    vel::Sprite* node(int k) const { return nodes_[std::size_t(k)].get(); }
    // The strand index active node k belongs to.
    int strandOf(int k) const { return node(k)->getTag() - kStrandTagBase; }

    // Activates the next node on the strand; a bubble pops up and pulses, a drop pulses as
    // `pulse` says. A full pool ignores it.
    void add(vel::Vec2 at, int strand, DropPulse pulse = DropPulse::None);
    // Takes active node k off; those behind it move one place forward (positions and tags
    // move, each node keeps its own animation). Does nothing for k outside the active range.
    void remove(int k);
    // Removes every active node whose strand is `strand`, from the last down.
    void removeStrand(int strand);
    // Whether an active node lies within `radius` of `at`.
    bool anyWithin(vel::Vec2 at, float radius) const;

private:
    AttachmentKind kind_;
    std::vector<vel::RefPtr<vel::Sprite>> nodes_;
    int count_ = 0;
};

}  // namespace game
