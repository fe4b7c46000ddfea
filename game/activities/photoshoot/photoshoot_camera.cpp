// Camera mode, the viewfinder miniature, the photo and what is done with it.
#include <string>

#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/director.h"
#include "game/activities/photoshoot/photoshoot.h"
#include "game/activities/photoshoot/photoshoot_layout.h"
#include "game/bridge/bridge_class.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"

namespace game {

using namespace photoshoot;

namespace {

using Drawing = Photoshoot::Drawing;

constexpr float kSpinSeconds = 1.0f;
// How dark the dim layer behind a photo shades the scene.
constexpr uint8_t kShade = 150;

// A whole turn, one way or the other, each node its own draw.
float spinTurn() { return vel::random32() % 2 == 0 ? 360.0f : -360.0f; }

// Scale and visibility of a few nodes, put back when the capture is over.
class Staged {
public:
    void hide(vel::Node* node) {
        saved_.push_back({node, node->getScaleX(), node->getScaleY(), node->isVisible()});
        node->setVisible(false);
    }
    void unscale(vel::Node* node) {
        saved_.push_back({node, node->getScaleX(), node->getScaleY(), node->isVisible()});
        node->setScale(1);
    }
    ~Staged() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            it->node->setScale(it->sx, it->sy);
            it->node->setVisible(it->visible);
        }
    }

private:
    struct Saved {
        vel::Node* node;
        float sx, sy;
        bool visible;
    };
    std::vector<Saved> saved_;
};

vel::RefPtr<vel::RenderTexture> renderLayer(vel::Node* layer, Drawing drawing) {
    vel::Size area = designArea();
    vel::RefPtr<vel::RenderTexture> picture = vel::RenderTexture::create(int(area.width), int(area.height));
    if (!picture) return nullptr;
    picture->begin();
    picture->drawNode(layer);
    if (drawing == Drawing::InBackground)
        picture->endInBackground();
    else
        picture->end();
    return picture;
}

}  // namespace

vel::RefPtr<vel::RenderTexture> Photoshoot::renderWithoutTopBar(Drawing drawing) {
    Staged staged;
    for (vel::Node* n : {static_cast<vel::Node*>(homeButton()), static_cast<vel::Node*>(cameraView_),
                         static_cast<vel::Node*>(nextButton())})
        staged.hide(n);
    staged.unscale(this);
    return renderLayer(this, drawing);
}

void Photoshoot::opencameraView() {
    pages_->setTouchEnabled(false);
    cameraView_->setOpacity(0);
    // Only what no picture holds goes: the pictures on show keep their one decoded copy.
    vel::TextureCache::getInstance()->removeUnusedTextures();
    takeCameraViewPart();
    for (vel::Sprite* n : {focus_, surround_, camera_, shutter_, wheel_}) n->setOpacity(kUsable);
}

void Photoshoot::closecameraView() {
    pages_->setTouchEnabled(true);
    cameraView_->setOpacity(kUsable);
    for (vel::Sprite* n : {focus_, surround_, camera_, shutter_, wheel_}) n->setOpacity(0);
    removeChildByTag(kViewfinderTag);
}

void Photoshoot::takeCameraViewPart() {
    removeChildByTag(kViewfinderTag);
    vel::RefPtr<vel::RenderTexture> shot = renderWithoutTopBar();
    vel::RefPtr<vel::Sprite> mask = vel::Sprite::create(kMaskPicture);
    vel::Size maskSize = mask->getContentSize();
    vel::RefPtr<vel::RenderTexture> view =
        vel::RenderTexture::create(int(maskSize.width), int(maskSize.height));
    if (!shot || !view) return;

    // The mask writes itself, and the snapshot then shows only where the mask is opaque.
    mask->setPosition(maskSize.width / 2, maskSize.height / 2);
    mask->setBlendFunc(vel::BlendFunc::DISABLE);
    vel::RefPtr<vel::Sprite> snapshot = vel::Sprite::createWithTexture(shot->getTexture());
    snapshot->setBlendFunc({vel::BlendFactor::DstAlpha, vel::BlendFactor::Zero});
    snapshot->setScale(maskSize.width / designArea().width);
    snapshot->setPosition(mask->getPosition() + kSnapshotLift);
    view->begin();
    view->drawNode(mask.get());
    view->drawNode(snapshot.get());
    view->end();

    vel::RefPtr<vel::Sprite> miniature = vel::Sprite::createWithTexture(view->getTexture());
    addChild(miniature.get(), 5, kViewfinderTag);
    miniature->setPosition(kViewfinderAt);
}

void Photoshoot::cameraClick() {
    closecameraView();
    vel::RefPtr<vel::RenderTexture> photo = renderWithoutTopBar(Drawing::InBackground);
    dim_->setOpacity(kShade);
    frame_->removeAllChildren();
    if (photo) {
        // Rows come out of the render bottom-up: flipped, the photo stands upright.
        vel::RefPtr<vel::Sprite> picture = vel::Sprite::createWithTexture(photo->getTexture());
        picture->setFlippedY(true);
        vel::Size f = frame_->getContentSize();
        frame_->addChild(picture.get(), -1);
        picture->setPosition(f.width / 2, f.height / 2);
        // Its pixels are drawn on a worker while this frame goes on; it shows from the next
        // frame, which starts by taking them in. In this one it would be 1/60 of its size.
        picture->setVisible(false);
        vel::Director::getInstance()->postToMainThread([picture] {
            picture->setVisible(true);
            // Its pixels are in and stay as they are: it spins in through neighbour quads,
            // built on the workers (12 MB while it shows), not through the slower texel path.
            picture->getTexture()->setQuadsAtAnySize();
            picture->getTexture()->setQuadsBuilder(&vel::TextureCache::buildQuadsOnWorkers);
        });
    }
    frame_->stopAllActions();
    frame_->setScale(0);
    frame_->setOpacity(255);
    frame_->runAction(vel::Spawn::create({
        vel::ScaleTo::create(kSpinSeconds, kPhotoScale),
        vel::RotateBy::create(kSpinSeconds, spinTurn()),
    }));
    for (vel::Sprite* button : {close_, share_, save_}) {
        button->stopAllActions();
        button->setOpacity(kUsable);
        button->setScale(0);
        button->runAction(vel::Sequence::create({
            vel::DelayTime::create(kSpinSeconds),
            vel::Spawn::create({
                vel::ScaleTo::create(kSpinSeconds, 1.0f),
                vel::RotateBy::create(kSpinSeconds, spinTurn()),
            }),
        }));
    }
    couple_->setPosition(kCoupleAt);
    couple_->setScale(1);
}

void Photoshoot::tapClose() {
    TapButton();
    pauseInput();
    // A close while the buttons still spin in must not let them grow back afterwards.
    for (vel::Sprite* n : {frame_, close_, share_, save_}) n->stopAllActions();
    close_->runAction(pressBounce([this] { scheduleAutoChange(); }));
    dim_->runAction(vel::FadeTo::create(1.0f, 0));
    frame_->runAction(vel::Sequence::create({
        vel::ScaleTo::create(0.2f, 0.1f, 1.0f),
        vel::ScaleTo::create(0, 1.0f, 0.1f),
        vel::ScaleTo::create(0.2f, 0),
        vel::FadeTo::create(0, 0),
    }));
    for (vel::Sprite* button : {close_, share_, save_}) {
        button->runAction(vel::Sequence::create({
            vel::ScaleTo::create(0.2f, 1.0f, 0.1f),
            vel::ScaleTo::create(0, 0.1f, 1.0f),
            vel::ScaleTo::create(0.2f, 0),
        }));
    }
}

void Photoshoot::tapShare() {
    TapButton();
    pauseInput();
    share_->runAction(pressBounce());
    sharePhoto();
}

void Photoshoot::sharePhoto() {
    Staged staged;
    for (vel::Sprite* button : {close_, share_, save_}) staged.hide(button);
    staged.unscale(frame_);
    staged.unscale(this);
    BridgeClass::shareImage();
}

void Photoshoot::tapSave() {
    TapButton();
    pauseInput();
    save_->runAction(pressBounce());
    savePhoto();
}

bool Photoshoot::savePhoto() {
    // One save at a time: a second tap waits for the first to land (PictureWrite::start).
    vel::RefPtr<vel::RenderTexture> picture;
    {
        Staged staged;
        for (vel::Sprite* button : {close_, share_, save_}) staged.hide(button);
        staged.unscale(frame_);
        staged.unscale(this);
        // The worker that encodes it waits for its pixels.
        picture = renderLayer(this, Drawing::InBackground);
    }
    if (!picture) {
        saving_.finish();
        vel::logFormat("photoshoot: %s not saved, the gallery is not asked", kSavedImage);
        return false;
    }
    // Encoding and writing take longer than a frame: a worker does them, through a temporary
    // file and a rename, so the gallery only hears of a complete new picture.
    std::string path = vel::FileUtils::getInstance()->getWritablePath() + kSavedImage;
    saving_.start(picture, path, this, [](bool written) {
        if (!written) {
            vel::logFormat("photoshoot: %s not saved, the gallery is not asked", kSavedImage);
            return;
        }
        BridgeClass::saveToGallary(kSavedImage);
    });
    return true;
}

}  // namespace game
