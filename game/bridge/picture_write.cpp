#include "game/bridge/picture_write.h"

#include <utility>

#include "engine/render/image.h"

namespace game {

PictureWrite::~PictureWrite() {
    self_.reset();
    finish();
}

void PictureWrite::start(vel::RefPtr<vel::RenderTexture> picture, const std::string& fullPath,
                         vel::Node* clock, Done done) {
    finish();
    picture_ = std::move(picture);
    done_ = std::move(done);
    const vel::Texture2D* texture = picture_->getTexture();
    writing_ = std::async(std::launch::async,
                          [texture, fullPath] { return vel::saveTextureAsPng(*texture, fullPath, true); });
    // Each write has its own timer key; a timer outliving its write (finished early, or this
    // object gone) does nothing, so none needs cancelling on a clock that may be gone by then.
    unsigned generation = ++generation_;
    clock->scheduleOnce(
        [self = std::weak_ptr<PictureWrite*>(self_), generation](float) {
            std::shared_ptr<PictureWrite*> write = self.lock();
            if (write && generation == (*write)->generation_) (*write)->finish();
        },
        kSettleSeconds, "pictureWrite" + std::to_string(generation));
}

void PictureWrite::finish() {
    if (!writing_.valid()) return;
    bool written = writing_.get();
    picture_ = nullptr;
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(written);
}

}  // namespace game
