/*
 * Plays the wedding by itself for a scripted tour, stopping at chosen moments for a shot. Each
 * step after the first runs a function; most hand playUntil() a test for their moment, and it taps
 * whatever ceremonyOfferedTap() finds until the test holds. The steps depend on their order, since
 * each one carries on from the state in which the last left the ceremony.
 */
#include "game/activities/wedding/wedding_play.h"

#include <functional>

#include "game/activities/wedding/ceremony_passages.h"
#include "game/activities/wedding/wedding_view.h"
#include "game/kit/node_state.h"
#include "game/kit/transition_cover.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr double kFrame = 1.0 / 60;
// Longer than any wait of the ceremony between two offers.
constexpr double kMaxWait = 120.0;

// A bounding box is in the parent's space, so it is the parent that converts it; a node without
// one is taken as it stands.
vel::Vec2 worldCentre(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    vel::Vec2 mid{box.getMidX(), box.getMidY()};
    return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
}

// Null unless the running scene's first child is the wedding, which is how the helpers notice that
// the scene has changed.
WeddingView* ceremony(PlayDriver& d) {
    vel::Scene* scene = d.runningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<WeddingView*>(scene->getChildren().front().get());
}

// Being at the origin is not enough: the mode must be set too.
bool ringViewOpen(const WeddingView& v) {
    return v.ringView()->getPosition() == vel::Vec2(0, 0) && v.ringMode() != 0;
}

bool ringCeremonyOpen(const WeddingView& v) {
    return v.ringCeremony()->getPosition() == vel::Vec2(0, 0) && v.ringCeremonyMode() != 0;
}

bool idle(const WeddingView& v) { return !hasCover(&v) && isIdle(v.backdrop()); }

// Plays on, tapping what is offered, until `moment` holds (checked between frames).
bool playUntil(PlayDriver& d, const std::function<bool(const WeddingView&)>& moment, bool yes = true) {
    // Counts the time since the last tap, not the whole play, so a long ceremony passes while a
    // stuck one gives up after about 7200 frames.
    for (double waited = 0; waited < kMaxWait;) {
        WeddingView* v = ceremony(d);
        if (!v) return false;
        // Tested before tapping, so that a tap cannot carry the play past the moment being sought.
        if (moment(*v)) return true;
        if (std::optional<vel::Vec2> at = ceremonyOfferedTap(*v, yes)) {
            d.tap(*at);
            waited = 0;
        } else {
            d.wait(kFrame);
            waited += kFrame;
        }
    }
    return false;
}

// Passage 3 is fully typed when the label equals its whole text. If the passage is missing, the
// step fails without playing.
bool readingTyped(PlayDriver& d) {
    const CeremonyPassage* reading = findCeremonyPassage("3");
    return reading &&
           playUntil(d, [reading](const WeddingView& v) { return v.label()->getString() == reading->text; });
}

bool ringDesigned(PlayDriver& d) {
    // The bride's ring with all three parts chosen; the done button comes up over the settle.
    return playUntil(d, [](const WeddingView& v) {
        if (!ringViewOpen(v) || !idle(v)) return false;
        for (int p = 1; p <= 3; ++p) {
            // Opacity 0 marks a part not yet chosen. With the third one chosen the test holds,
            // before the done button is tapped.
            if (v.ringPart(v.ringMode(), p)->getOpacity() == 0) return false;
        }
        return true;
    });
}

// A busy YES button is the sign that the question has come up. ringInHand() then plays on with the
// default answer, which taps YES.
bool questionAsked(PlayDriver& d) {
    // Offered: the buttons grow in over the settle, and the next step answers.
    return playUntil(d, [](const WeddingView& v) { return !isIdle(v.yesButton()); });
}

bool ringInHand(PlayDriver& d) {
    return playUntil(d, [](const WeddingView& v) { return ringCeremonyOpen(v) && idle(v); });
}

// Makes a single tap without waiting, so it relies on ringInHand() having left the view open and
// idle. With no view `at` is empty, and the test below returns before using the pointer.
bool ringTapped(PlayDriver& d) {
    WeddingView* v = ceremony(d);
    std::optional<vel::Vec2> at = v ? ceremonyOfferedTap(*v, true) : std::nullopt;
    if (!at || !ringCeremonyOpen(*v)) return false;
    d.tap(*at);
    return true;
}

bool coinsHeld(PlayDriver& d) {
    // The coins by their holders, before the dim cover lifts.
    return playUntil(d, [](const WeddingView& v) {
        // The coins can be null, so both are tested before their positions are read.
        return v.coin(true) && v.coin(false) && v.coin(true)->getPosition() == WeddingView::kByTheGroom &&
               v.coin(false)->getPosition() == WeddingView::kByTheBride;
    });
}

bool ceremonyOver(PlayDriver& d) {
    return playUntil(d, [](const WeddingView& v) { return v.nextButton()->getScale() > 0.9f; });
}

// Taps the button directly because ceremonyOfferedTap() does not offer it; playUntil() therefore
// stays in the finale.
bool nextArrow(PlayDriver& d) {
    WeddingView* v = ceremony(d);
    if (!v) return false;
    d.tap(worldCentre(v->nextButton()));
    return true;
}

// The tour's arrival shot is at 2.2 s, as the entrance begins; the figures stand by 5 s.
constexpr PlayStep kWedding[] = {
    {.scene = "WeddingView", .settle = 3.0, .shot = "WeddingView_entrance"},
    {.act = Do::Run, .run = readingTyped, .scene = "WeddingView", .shot = "WeddingView_reading"},
    {.act = Do::Run,
     .run = ringDesigned,
     .scene = "WeddingView",
     .settle = 0.6,
     .shot = "WeddingView_ring_design"},
    {.act = Do::Run,
     .run = questionAsked,
     .scene = "WeddingView",
     .settle = 0.5,
     .shot = "WeddingView_question"},
    {.act = Do::Run, .run = ringInHand, .scene = "WeddingView", .shot = "WeddingView_ring_in_hand"},
    {.act = Do::Run,
     .run = ringTapped,
     .scene = "WeddingView",
     .settle = 1.2,
     .shot = "WeddingView_hands_met"},
    {.act = Do::Run, .run = coinsHeld, .scene = "WeddingView", .settle = 0.2, .shot = "WeddingView_arras"},
    {.act = Do::Run,
     .run = ceremonyOver,
     .scene = "WeddingView",
     .settle = 0.5,
     .shot = "WeddingView_finale"},
    // The bouquet takes input 2 s after it is built, so the tour's back key counts there.
    {.act = Do::Run, .run = nextArrow, .scene = "BukeyView", .settle = 2.2},
};

}  // namespace

PlayPath weddingPlay() { return kWedding; }

// Checks from the topmost view down: ring design, ring ceremony, answer buttons, then the popup
// arrow.
std::optional<vel::Vec2> ceremonyOfferedTap(const WeddingView& v, bool yes) {
    if (!idle(v) || v.isLeaving()) return std::nullopt;
    if (ringViewOpen(v)) {
        for (int p = 1; p <= 3; ++p) {
            // Takes the first usable panel whose part is unchosen, one per call: with part 1
            // chosen, the next tap goes to panel 2.
            if (isUsable(v.ringPanel(p)) && v.ringPart(v.ringMode(), p)->getOpacity() == 0) {
                return worldCentre(v.ringPanel(p));
            }
        }
        if (v.doneButton()->getScaleX() > 0.5f) return worldCentre(v.doneButton());
        // Stops here so that nothing outside the open ring view gets tapped.
        return std::nullopt;
    }
    // Mode 1 taps box 2 and other modes tap box 1.
    if (ringCeremonyOpen(v)) return worldCentre(v.ringBox(v.ringCeremonyMode() == 1 ? 2 : 1));
    vel::Sprite* answer = yes ? v.yesButton() : v.noButton();
    // A button counts as offered once it has grown past half size.
    if (answer->getScale() > 0.5f) return worldCentre(answer);
    if (v.popupArrow()->getScale() > 0.5f) return worldCentre(v.popupArrow());
    return std::nullopt;
}

}  // namespace game
