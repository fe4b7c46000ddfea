#include "game/activities/spa/spa_play.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/activities/spa/spa_layout.h"

namespace game {
namespace {

using Do = PlayStep::Do;
using vel::Vec2;

constexpr const char* kScene = "SpaView";
// From the carried shower's place to where its drops come down.
constexpr Vec2 kShowerAim{178, 116};
// The tips in their pictures, from the picture's centre.
constexpr Vec2 kPimpleTip{5 - 20, 194 - 100};
constexpr Vec2 kPluckerTip{7 - 60, 60 - 100};

Vec2 toolAt(int tool) { return spa::kPanelTools[std::size_t(tool)].at; }
// The finger that holds the carried tool at `held`.
Vec2 fingerFor(Vec2 held) { return held - spa::kLift; }

// Every path the spa's play takes, made once.
struct Paths {
    std::vector<Vec2> firstHalf[3], secondHalf[3], showerTaste[3], shower[3], towel[3];
    std::vector<Vec2> pimples[spa::kPimples];
    std::vector<Vec2> brows[4];
    std::vector<Vec2> pieces[4];  // patch 8, 9, cucumber 10, 11
    std::vector<Vec2> steamTaste, steam, glow;
};

std::vector<Vec2> over(int tool, std::size_t from, std::size_t to) {
    std::vector<Vec2> p{toolAt(tool)};
    for (std::size_t i = from; i < to; ++i) p.push_back(fingerFor(spa::kCheckPointsAt[i]));
    return p;
}

// Lingers in a small circle over each check point's drop aim, twice round the face.
std::vector<Vec2> showerPath(int tool, int rounds, std::size_t points) {
    std::vector<Vec2> p{toolAt(tool)};
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < points; ++i) {
            const Vec2 c = fingerFor(spa::kCheckPointsAt[i] + kShowerAim);
            for (int k = 0; k <= 12; ++k) {
                const float a = float(k) * 3.14159265f / 6.0f;
                p.push_back(c + Vec2{14 * std::cos(a), 14 * std::sin(a)});
            }
        }
    }
    return p;
}

const Paths& paths() {
    static const Paths p = [] {
        Paths q;
        const int masks[] = {0, 3, 13};
        for (int s = 0; s < 3; ++s) {
            q.firstHalf[s] = over(masks[s], 0, 9);
            q.secondHalf[s] = over(masks[s], 9, spa::kCheckPoints);
            q.showerTaste[s] = showerPath(masks[s] + 1, 1, 4);
            q.shower[s] = showerPath(masks[s] + 1, 2, spa::kCheckPoints);
            q.towel[s] = over(masks[s] + 2, 0, spa::kCheckPoints);
        }
        for (int i = 0; i < spa::kPimples; ++i) {
            const Vec2 at = spa::kFigure[std::size_t(36 + i)].at;
            q.pimples[i] = {toolAt(6), fingerFor(at - kPimpleTip + Vec2{0, 40}), fingerFor(at - kPimpleTip)};
        }
        // Slowly along each brow, twice: each pluck holds the tweezers for 0.2 s.
        for (int b = 0; b < 4; ++b) {
            const bool left = b % 2 == 0;
            // Hairs 0 to 9 and 19 on the left brow, 10 to 18 on the right.
            std::vector<int> hairs;
            for (int i = left ? 0 : 10; i < (left ? 10 : 19); ++i) hairs.push_back(i);
            if (left) hairs.push_back(19);
            if (b >= 2) std::reverse(hairs.begin(), hairs.end());
            q.brows[b] = {toolAt(7)};
            for (int hair : hairs)
                q.brows[b].push_back(fingerFor(spa::kFigure[std::size_t(16 + hair)].at - kPluckerTip));
        }
        const Vec2 patches[] = {{302, 518}, {497, 518}, {296, 582}, {508, 582}};
        const int pieces[] = {8, 9, 10, 11};
        for (int i = 0; i < 4; ++i) {
            // From above, so the piece goes on the eye it is meant for.
            q.pieces[i] = {toolAt(pieces[i]), fingerFor(patches[i] + Vec2{100, 100}), fingerFor(patches[i])};
        }
        q.steamTaste = over(12, 0, 5);
        q.steam = over(12, 0, spa::kCheckPoints);
        q.glow = over(16, 0, spa::kCheckPoints);
        return q;
    }();
    return p;
}

PlayStep drag(const std::vector<Vec2>& points, double seconds, double settle, const char* shot = nullptr) {
    return {.act = Do::Drag,
            .points = points,
            .seconds = seconds,
            .scene = kScene,
            .settle = settle,
            .shot = shot};
}
// A step change keeps the panel busy for 1 s.
constexpr PlayStep kNextStep{
    .act = Do::TapRightmost, .picture = "PanelNext.png", .scene = kScene, .settle = 1.1};
// Every tool put back keeps the panel busy for 0.5 s.
constexpr double kBack = 0.6;
// The same wait after a step whose shot comes the moment the finger lifts.
constexpr PlayStep kPutBack{.scene = kScene, .settle = kBack};

void maskStep(std::vector<PlayStep>& out, int s, bool shots) {
    const Paths& p = paths();
    out.push_back(drag(p.firstHalf[s], 1.5, kBack, shots ? "SpaView_half_mask" : nullptr));
    out.push_back(drag(p.secondHalf[s], 1.5, kBack, shots ? "SpaView_mask" : nullptr));
    // A first taste of the shower, lifted at once so the drops and shut eyes are in the shot.
    out.push_back(drag(p.showerTaste[s], 1.5, 0, shots ? "SpaView_shower" : nullptr));
    out.push_back(kPutBack);
    out.push_back(drag(p.shower[s], 16, kBack, shots ? "SpaView_wet" : nullptr));
    out.push_back(drag(p.towel[s], 3, kBack));
}

std::vector<PlayStep> buildPlay() {
    const Paths& p = paths();
    std::vector<PlayStep> out;
    maskStep(out, 0, true);
    out.push_back(kNextStep);
    maskStep(out, 1, false);
    out.push_back(kNextStep);
    // Twice round: a pass on the way to one pimple may pop another and shake past the next.
    for (int round = 0; round < 2; ++round)
        for (const auto& pimple : p.pimples) out.push_back(drag(pimple, 0.5, 0.8));
    for (const auto& brow : p.brows) out.push_back(drag(brow, 4, kBack));
    out.push_back(drag(p.pieces[0], 0.6, kBack));
    out.push_back(drag(p.pieces[1], 0.6, 0.3, "SpaView_patches"));
    out.push_back({.scene = kScene, .settle = 2.3});  // both patches on keep the panel 2.5 s
    out.push_back(kNextStep);
    out.push_back(drag(p.pieces[2], 0.6, kBack));
    out.push_back(drag(p.steamTaste, 1.5, 0, "SpaView_cucumber_steam"));
    out.push_back(kPutBack);
    out.push_back(drag(p.steam, 3, kBack));
    out.push_back(drag(p.pieces[3], 0.6, 2.6));
    out.push_back(kNextStep);
    maskStep(out, 2, false);
    out.push_back(kNextStep);
    // The celebration comes 2 s after the glow is done.
    out.push_back(drag(p.glow, 3, 2.6, "SpaView_done"));
    out.push_back({.act = Do::TapPicture,
                   .picture = "setting_Back.png",
                   .scene = "MakeupView",
                   .settle = 2.2,
                   .shot = "MakeupView_next"});
    return out;
}

}  // namespace

PlayPath spaPlay() {
    static const std::vector<PlayStep> play = buildPlay();
    return play;
}

}  // namespace game
