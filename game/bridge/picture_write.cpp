#include "game/bridge/picture_write.h"

#include <utility>

#include "engine/render/image.h"
#include "engine/runtime/director.h"

namespace game {

PictureWrite::~PictureWrite() {
    self_.reset();
    finish();
}

std::pair<vel::TimerCallback, std::string> PictureWrite::begin(vel::RefPtr<vel::RenderTexture> picture,
                                                               const std::string& fullPath, Done done) {
    finish();
    picture_ = std::move(picture);
    done_ = std::move(done);
    const vel::Texture2D* texture = picture_->getTexture();
    writing_ = std::async(std::launch::async, [texture, fullPath, drawn = picture_->drawn()] {
        drawn.wait();  // a picture still being drawn on a worker
        return vel::saveTextureAsPng(*texture, fullPath, true);
    });
    // Each write has its own timer key; a timer outliving its write (finished early, or this
    // object gone) does nothing, so none needs cancelling on a clock that may be gone by then.
    unsigned generation = ++generation_;
    return {[self = std::weak_ptr<PictureWrite*>(self_), generation](float) {
                std::shared_ptr<PictureWrite*> write = self.lock();
                if (write && generation == (*write)->generation_) (*write)->finish();
            },
            "pictureWrite" + std::to_string(generation)};
}

void PictureWrite::start(vel::RefPtr<vel::RenderTexture> picture, const std::string& fullPath,
                         vel::Node* clock, Done done) {
    auto [timer, key] = begin(std::move(picture), fullPath, std::move(done));
    clock->scheduleOnce(std::move(timer), kSettleSeconds, key);
}

void PictureWrite::start(vel::RefPtr<vel::RenderTexture> picture, const std::string& fullPath, Done done) {
    auto [timer, key] = begin(std::move(picture), fullPath, std::move(done));
    if (!directorTimers_) directorTimers_ = vel::Node::create();
    // Not paused: the node is in no scene, and the director's own pause still stops it.
    vel::Director::getInstance()->getScheduler().schedule(std::move(timer), directorTimers_.get(), 0.f, 1,
                                                          kSettleSeconds, false, key);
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
