// Activity 7: the couple before 21 backdrops that change by themselves until the first tap and
// can be swiped; a camera mode with a still miniature, a wandering focus mark and a zoom
// wheel; the shutter spins the photo in inside a frame, to be saved, shared or closed.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/render_texture.h"
#include "game/bridge/picture_write.h"
#include "game/kit/activity_frame.h"
#include "game/kit/page_scroll_layer.h"

namespace game {

class Photoshoot final : public ActivityFrame {
public:
    static constexpr int kBackdrops = 21;
    static constexpr int kViewfinderTag = 123456;
    static constexpr float kAutoChangeSeconds = 5.0f;
    static constexpr const char* kAutoChangeKey = "autoChangeBG";
    static constexpr const char* kSavedImage = "saveImage.png";
    static constexpr float kMinZoom = 1.0f, kMaxZoom = 2.0f;

    static vel::RefPtr<vel::Scene> createScene();
    // What its build shows of the player's choices (the bride's look), appended to into.
    static void choicePictures(std::vector<std::string>& into);
    Photoshoot();

    void CreateCharacter();
    // A random backdrop page.
    void autoChangeBG();
    void opencameraView();
    void closecameraView();
    // The still miniature in the camera, tagged kViewfinderTag.
    void takeCameraViewPart();
    // Takes the photo and spins it in inside the frame.
    void cameraClick();
    // Renders the shown photo and starts writing it to kSavedImage off the main thread; the
    // host is asked to copy it to the gallery once the write succeeded (finishSave). False
    // when nothing could be rendered; a failed write makes no host call.
    bool savePhoto();
    // True while a save started by savePhoto() has not been finished on the main thread.
    bool savePending() const { return saving_.pending(); }
    void sharePhoto();

    // The scene as the camera sees it: this layer at scale 1 without the top bar. In the
    // background, the picture is drawn on a worker and joined before anything shows it
    // (RenderTexture::endInBackground).
    enum class Drawing { Now, InBackground };
    vel::RefPtr<vel::RenderTexture> renderWithoutTopBar(Drawing drawing = Drawing::Now);
    // Waits for the write started by savePhoto() and, when it landed, tells the host.
    void finishSave() { saving_.finish(); }

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;
    void onTouchesMoved(vel::Touch* touch, vel::Event* event) override;

    PageScrollLayer* pages() const { return pages_; }
    vel::Node* couple() const { return couple_; }
    vel::Sprite* groom() const { return groom_; }
    vel::Sprite* focus() const { return focus_; }
    vel::Sprite* shutter() const { return shutter_; }
    vel::Sprite* wheel() const { return wheel_; }
    vel::Sprite* dim() const { return dim_; }
    vel::Sprite* frame() const { return frame_; }
    vel::Sprite* closeButton() const { return close_; }
    vel::Sprite* shareButton() const { return share_; }
    vel::Sprite* saveButton() const { return save_; }
    vel::Sprite* cameraViewButton() const { return cameraView_; }
    bool isCameraMode() const;
    bool isPhotoShown() const { return frame_ && frame_->getOpacity() != 0; }

protected:
    void buildContent() override;
    void startState() override;
    void onActivityTouch() override;
    bool topBarTakesTaps() const override { return !isPhotoShown(); }

private:
    void buildPages();
    void buildCameraNodes();
    void buildResultNodes();
    void scheduleAutoChange();
    // Holds input for a second: the home button's busy mark fading back.
    void pauseInput();
    void tapCameraView();
    void tapShutter();
    void tapClose();
    void tapShare();
    void tapSave();
    void turnWheel(vel::Vec2 at);
    void zoom(bool up);

    vel::Sprite* throttle_ = nullptr;
    PageScrollLayer* pages_ = nullptr;
    vel::Node* couple_ = nullptr;
    vel::Sprite* groom_ = nullptr;
    vel::Sprite* focus_ = nullptr;
    vel::Sprite* surround_ = nullptr;
    vel::Sprite* camera_ = nullptr;
    vel::Sprite* shutter_ = nullptr;
    vel::Sprite* wheel_ = nullptr;
    vel::Sprite* dim_ = nullptr;
    vel::Sprite* frame_ = nullptr;
    vel::Sprite* close_ = nullptr;
    vel::Sprite* share_ = nullptr;
    vel::Sprite* save_ = nullptr;
    vel::Sprite* cameraView_ = nullptr;
    vel::Vec2 wheelPoint_;
    // Destroyed mid-write, it finishes the save: the host hears of it as it would have.
    PictureWrite saving_;
};

}  // namespace game
