// The bride: her look (the appearance arrays), the layered figure every scene rebuilds from
// it, and the small animations of her face (eyes that follow the finger, blink, lips).
//
// Using it from a scene:
//   Figure fig = buildFigure(this, kCloseUpFigure);      // or kFullBodyFigure, kBouquetFrontFigure
//   fig.advance(Look::Makeup, 7);                          // one tool use: next value, shown and stored
//   fig.followEyes(touchWorld);  fig.homeEyes();           // touch moved; touch ended or cancelled
//   EyeBlink blink(lid, fig.layer(Look::Makeup, 5));       // a scene member; blink.startEyeBlink()
//   speakTwoPictures(lips, "closed.png", "open.png", 1.5f);
// A new figure variant is one more table of FigureRow (see figure_variants.cpp); the builder
// walks any table, so a scene with its own pictures adds rows, not code.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace game {

// ---- Appearance -------------------------------------------------------------------------

// Entry k - 1 holds the value of category k; 0 means nothing chosen. Lives for the process,
// never stored.
extern int makeupMaintain[20];
extern int dressupMaintain[20];

enum class Look : unsigned char { Makeup, Dressup };

inline constexpr int kMakeupCategories = 10;
inline constexpr int kDressupCategories = 4;

struct Category {
    Look look;
    int k;
    // What the layer is built with, and the pictures of its values (formed with v + offset).
    const char* buildPicture;
    const char* format;
    // Two-layer categories: the second layer's pictures (the right eye, the front veil).
    const char* secondBuildPicture;
    const char* secondFormat;
    int pictureOffset;
    bool hiddenAtZero;
    int largest;
    // Makeup 7: the picture stays, the value picks a colour of kMakeupColours.
    bool tinted;
};

// Null for a category that does not exist.
const Category* findCategory(Look look, int k);
// The array entry of a category; null for one that does not exist.
int* maintainEntry(Look look, int k);
// The picture that shows value v on the category's first or second layer.
std::string categoryPicture(const Category& c, int v, bool second = false);

// Makeup 7's colours; index 0 is the colour a layer keeps at value 0.
inline constexpr std::array<vel::Color3B, 11> kMakeupColours{{
    {255, 255, 255},
    {242, 0, 75},
    {235, 0, 14},
    {237, 0, 124},
    {255, 84, 20},
    {249, 225, 29},
    {18, 237, 20},
    {0, 135, 232},
    {0, 0, 228},
    {168, 0, 239},
    {99, 0, 60},
}};
vel::Color3B makeupColour(int index);

// ---- Figure -----------------------------------------------------------------------------

enum class RowKind : unsigned char {
    Picture,      // a plain picture
    Layer,        // a category's first layer, which carries its tag
    SecondLayer,  // a two-layer category's other layer
    Container,    // an empty full-screen layer, scaled (the head container)
    HeadSet,      // the fifteen head layers, into the container row `parent`
    Bouquet,      // the bouquet in hand: `format` with the build's bouquet number
};

inline constexpr int kOnFigureParent = -1;

enum class Place : unsigned char {
    At,            // at the row's `at`
    ParentCentre,  // at the centre of the parent picture
    ScreenCentre,  // at the centre of the design area
};

struct FigureRow {
    RowKind kind = RowKind::Picture;
    // Picture rows: the file. Layer rows: what they are built with (null: the category's).
    const char* picture = nullptr;
    vel::Vec2 at{};
    Look look = Look::Makeup;
    int k = 0;
    // The row it is added to (an earlier row of the same table), or the figure's parent.
    int parent = kOnFigureParent;
    int z = 0;
    Place place = Place::At;
    vel::Vec2 anchor{0.5f, 0.5f};
    float scale = 1.0f;
    bool flippedX = false;
    // Layer rows of a scene with its own pictures: the value format (null: the category's).
    // Bouquet rows: the picture format.
    const char* format = nullptr;
};

// Two eye pictures and where they rest: the one eye-follow rule, for the figure and for
// scenes that draw their own eyes.
struct EyePair {
    vel::Node* left = nullptr;
    vel::Node* right = nullptr;
    vel::Vec2 homeLeft, homeRight;

    // Each eye goes from its home toward the finger (world point, seen from the eye's parent)
    // by factor. An eye not in the scene graph stays put.
    void follow(vel::Vec2 world, float factor) const;
    // Touch ended or cancelled.
    void home() const;
};

struct FigureVariant {
    std::span<const FigureRow> rows;
    // Category tags start at 0 (close-up, full body); otherwise only the stored values set them.
    bool resetTags;
    // Eye follow: how far the eyes go toward the finger.
    float eyeFollow;
};

// The head: eye whites, both eyes, face, makeup layers and lips, in drawing order. A HeadSet
// row's `at` is where makeup 10 sits, which depends on the head's parent.
std::span<const FigureRow> headSetRows();
inline constexpr vel::Vec2 kNecklaceCloseUpAt{398, 155};
inline constexpr vel::Vec2 kNecklaceInHeadAt{393.09f, 125.64f};
inline constexpr float kHeadScale = 0.22f;
inline constexpr vel::Vec2 kHeadAt{6, 353};
inline constexpr float kEyeFollowScene = 0.03f;
inline constexpr float kEyeFollowHead = 0.005f;

// Makeup scene: body and head on the scene layer.
extern const FigureVariant kCloseUpFigure;
// Dress-up scene and photoshoot: the body, dress-up layers and the head at 0.22.
extern const FigureVariant kFullBodyFigure;
// Bouquet scene's front view: the raised arm with the bouquet; no dress-up 3 layer.
extern const FigureVariant kBouquetFrontFigure;

struct BuildOptions {
    // The bouquet row's number.
    int bouquet = 1;
};

class Figure {
public:
    // One node per row of the variant, in the table's order; the head set's rows follow its
    // HeadSet row. Null for a HeadSet row.
    vel::Node* row(std::size_t i) const { return i < nodes_.size() ? nodes_[i] : nullptr; }
    std::size_t rowCount() const { return nodes_.size(); }
    // The first node built with this picture, or null.
    vel::Sprite* built(std::string_view picture) const;
    // The head container, or null in a figure without one.
    vel::Node* head() const { return head_; }
    vel::Sprite* bouquet() const { return bouquet_; }

    // A category's layer (first or second); null when the figure has none.
    vel::Sprite* layer(Look look, int k, bool second = false) const;
    // The value a category shows: its tag carrier's tag.
    int value(Look look, int k) const;

    // One use of a tool or thumbnail: the next value of the category (wrapping to 0 after its
    // largest), shown on its layers, stored in the tag and the appearance array.
    void advance(Look look, int k);
    // Shows the stored value of every category this figure has a layer for.
    void applyStored();

    // Touch moved: each eye goes from its base toward the finger by the variant's factor.
    void followEyes(vel::Vec2 world);
    void followEyes(vel::Vec2 world, float factor);
    // Touch ended or cancelled.
    void homeEyes();
    vel::Vec2 eyeBase(bool right) const { return right ? eyeBaseRight_ : eyeBaseLeft_; }

private:
    friend Figure buildFigure(vel::Node*, const FigureVariant&, BuildOptions);
    struct Layers {
        vel::Sprite* first = nullptr;
        vel::Sprite* second = nullptr;
        const char* format = nullptr;
        const char* secondFormat = nullptr;
    };
    Layers& slot(Look look, int k);
    const Layers* find(Look look, int k) const;
    void show(const Category& c, const Layers& l, int v);

    std::vector<vel::Node*> nodes_;
    std::vector<const FigureRow*> rows_;
    std::array<Layers, kMakeupCategories + kDressupCategories> layers_{};
    vel::Node* head_ = nullptr;
    vel::Sprite* bouquet_ = nullptr;
    vel::Vec2 eyeBaseLeft_, eyeBaseRight_;
    float eyeFollow_ = kEyeFollowScene;
};

// Builds the variant's rows on parent, sets the build state (tags, hidden layers) and
// applies the stored values. The nodes belong to the scene graph.
Figure buildFigure(vel::Node* parent, const FigureVariant& variant, BuildOptions options = {});
// The pictures buildFigure() would show now (the stored look), appended to into: what a scene
// that builds the figure names ahead, since its choices are made in other scenes.
void figurePictures(const FigureVariant& variant, std::vector<std::string>& into, BuildOptions options = {});
// The pictures the variant's layers of a category show after its next advance() (at the
// stored look), appended to into: what a scene names ahead so that a tool use decodes nothing.
void nextLookPictures(const FigureVariant& variant, Look look, int k, std::vector<std::string>& into);

// ---- Blink ------------------------------------------------------------------------------

// The lid's blink, hold-closed and reopen, as steps on the lid node every 0.05 s; stopping the
// lid's actions stops it. The lid's tag is the step counter; `lashes` (makeup category 5) shows
// only while the lid is open. Lives as long as the lid: a member of the scene that owns both.
class EyeBlink {
public:
    static constexpr float kStepSeconds = 0.05f;

    EyeBlink() = default;
    EyeBlink(vel::Sprite* lid, vel::Sprite* lashes) : lid_(lid), lashes_(lashes) {}
    EyeBlink(const EyeBlink&) = delete;
    EyeBlink& operator=(const EyeBlink&) = delete;
    void attach(vel::Sprite* lid, vel::Sprite* lashes);

    void startEyeBlink();
    void stopEyeBlink(bool close);
    void startEyeBlinkFromStop();
    bool eyesClosed() const { return eyesClosed_; }

    // Lid picture of frame f (0 to 8); null outside.
    static const char* lidPicture(int frame);

private:
    enum class Walk { Blink, Reopen, Close, StopOpen };
    void run(Walk walk, int direction);
    void step(Walk walk, int direction);
    void showFrame(int frame);
    void restOpen();

    vel::Sprite* lid_ = nullptr;
    vel::Sprite* lashes_ = nullptr;
    bool eyesClosed_ = false;
};

// ---- Lips -------------------------------------------------------------------------------

inline constexpr float kLipFrameSeconds = 0.1f;
// Mouth cycles of 0.2 s for a line of d seconds: floor(d / 0.1 * 0.5), in double.
int lipCycles(float seconds);

// Groom, priest: shows `closed`, then n times open and closed at 0.1 s a frame.
void speakTwoPictures(vel::Sprite* lips, const char* closed, const char* open, float seconds);
// Bride in the ceremony: the open-mouth overlay fades in and out over 0.1 s each, n times.
void pulseMouthOverlay(vel::Sprite* overlay, float seconds);
void pulseMouthOverlayCycles(vel::Sprite* overlay, int cycles);

// The hair salon's reacting face: the squint lid and the chattering lips while a tool works.
class ReactingFace {
public:
    ReactingFace() = default;
    ReactingFace(vel::Sprite* lips, vel::Sprite* lid, vel::Sprite* squint)
        : lips_(lips), lid_(lid), squint_(squint) {}
    // The squint lid on parent at the eyelid's position: open picture, endless squint, hidden.
    static vel::Sprite* createSquintLid(vel::Node* parent, vel::Vec2 at, int z = 0);
    // 2 switches the reacting face on, any other mode off.
    void LipAction(int mode);

private:
    vel::Sprite* lips_ = nullptr;
    vel::Sprite* lid_ = nullptr;
    vel::Sprite* squint_ = nullptr;
};

}  // namespace game
