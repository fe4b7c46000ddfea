// The three figures of the ceremony: priest, groom and bride, each a body picture with its
// lips, eyes and hand as children, built off screen for the entrance. Their eyes glance
// about on their own; the lips move while they speak.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/sprite.h"

namespace game {

// The priest or the groom: lips that speak in two pictures and an eyeball that glances over
// its eye white; the groom also holds out a hand (none on the priest).
struct SpeakerFigure {
    vel::Sprite* body = nullptr;
    vel::Sprite* hand = nullptr;
    vel::Sprite* lips = nullptr;
    vel::Sprite* eyeWhite = nullptr;
    vel::Sprite* eyeBall = nullptr;
};

struct BrideFigure {
    vel::Sprite* body = nullptr;
    vel::Sprite* hand = nullptr;
    // Open mouth over the lips, at opacity 0 until she speaks.
    vel::Sprite* mouth = nullptr;
    // The eyes layer (makeup 4): her glancing eyes.
    vel::Sprite* eyes = nullptr;
};

struct CeremonyFigures {
    SpeakerFigure priest;
    SpeakerFigure groom;
    BrideFigure bride;
};

// Each on the layer at its start off screen, eyes already glancing.
SpeakerFigure createPriest(vel::Node* layer);
SpeakerFigure createBoy(vel::Node* layer);
// The bride in the look the player chose (the appearance arrays).
BrideFigure createGirl(vel::Node* layer);
// The pictures createGirl() shows now, appended to into.
void girlPictures(std::vector<std::string>& into);

// Mouths of two pictures and the bride's overlay.
inline constexpr const char* kPriestLipsClosed = "WV_Priest_Lip_1.png";
inline constexpr const char* kPriestLipsOpen = "WV_Priest_Lip_2.png";
inline constexpr const char* kGroomLipsClosed = "WV_Boy_Lips1.png";
inline constexpr const char* kGroomLipsOpen = "WV_Boy_Lips2.png";

// The hands that hold rings and coins.
inline constexpr const char* kGroomHandFree = "WV_Boy_Hand_1.png";
inline constexpr const char* kGroomHandHolding = "WV_Boy_Hand_3.png";
inline constexpr const char* kBrideHandFree = "WV_Girl_Hand_1.png";
inline constexpr const char* kBrideHandHolding = "WV_Girl_Hand_2.png";

}  // namespace game
