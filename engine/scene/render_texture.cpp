#include "engine/scene/render_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"

namespace vel {
namespace {

// One ready future shared by every immediate end(): copying it allocates nothing.
const std::shared_future<void>& alreadyDrawn() {
    static const std::shared_future<void> ready = [] {
        std::promise<void> done;
        done.set_value();
        return done.get_future().share();
    }();
    return ready;
}

uint8_t unitToByte(float v) {
    return uint8_t(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f));
}

}  // namespace

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide ||
        int64_t(width) * height > kMaxImagePixels) {
        logFormat("render texture: refusing size %dx%d", width, height);
        return nullptr;
    }
    return vel::create<RenderTexture>(width, height);
}

RenderTexture::RenderTexture(int width, int height)
    : texture_(makeRef<Texture2D>(width, height, Texture2D::Unfilled{})), drawn_(alreadyDrawn()) {
    // Transparent, made by the first drawing's clear: a photo's 3 MB are written once, on the
    // worker that draws it, not zeroed here first.
    Compositor::clearLater(*texture_, {0, 0, 0, 0});
}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::init() {
    setContentSize(texture_->getContentSize());
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!sprite_) return false;
    // The texture holds rows bottom-up; the own sprite turns them upright.
    sprite_->setFlippedY(true);
    sprite_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(sprite_.get());
    return true;
}

void RenderTexture::begin() {
    if (collecting_) end();
    list_.clear();
    pending_.clear();
    collecting_ = true;
    clearPending_ = false;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clearPending_ = true;
    clearColor_ = {unitToByte(r), unitToByte(g), unitToByte(b), unitToByte(a)};
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    Node* parent = node->getParent();
    // Rows count upwards from the bottom: design space maps onto pixels as it is.
    drawWith(node, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
}

void RenderTexture::drawNode(Node* node, const Node* ancestor) {
    if (!node) return;
    if (!ancestor) return drawNode(node);
    // Multiplied link by link rather than through an inverse, so a node of the ancestor
    // lands on exactly the pixels it has in the ancestor's space.
    AffineTransform toAncestor = AffineTransform::identity();
    const Node* p = node->getParent();
    for (; p && p != ancestor; p = p->getParent()) toAncestor = p->getNodeToParentTransform() * toAncestor;
    if (p != ancestor) {
        Node* parent = node->getParent();
        AffineTransform world = parent ? parent->getNodeToWorldTransform() : AffineTransform::identity();
        toAncestor = ancestor->getWorldToNodeTransform() * world;
    }
    drawWith(node, toAncestor);
}

void RenderTexture::drawWith(Node* node, const AffineTransform& parentToTarget) {
    const bool immediate = !collecting_;
    if (immediate) begin();
    RenderContext ctx;
    ctx.list = &list_;
    ctx.targetBounds = Rect(0, 0, float(texture_->width()), float(texture_->height()));
    const std::size_t first = list_.size();
    node->visit(ctx, parentToTarget);
    for (std::size_t i = first; i < list_.size(); ++i) {
        const Texture2D* t = list_.commands()[i].texture;
        if (t && (pending_.empty() || pending_.back().get() != t)) pending_.emplace_back(t);
    }
    if (immediate) end();
}

void RenderTexture::end() {
    if (!collecting_) return;
    collecting_ = false;
    compositor_.execute(list_, *texture_, clearPending_, clearColor_);
    drawn_ = alreadyDrawn();
    inBackground_ = false;
    list_.clear();
    pending_.clear();
    clearPending_ = false;
}

void RenderTexture::endInBackground() {
    if (!collecting_) return;
    collecting_ = false;
    // The drawing holds the pictures it reads itself.
    drawn_ = compositor_.executeInBackground(list_, *texture_, clearPending_, clearColor_);
    inBackground_ = true;
    list_.clear();
    pending_.clear();
    clearPending_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

const std::shared_future<void>& RenderTexture::drawn() const {
    // A picture nothing has drawn into yet gets its transparent start first.
    if (!inBackground_) Compositor::join(*texture_);
    return drawn_;
}

bool RenderTexture::saveToFile(const std::string& path) const {
    std::string full = path;
    if (full.empty() || full.front() != '/') full = FileUtils::getInstance()->getWritablePath() + path;
    Compositor::join(*texture_);
    return saveTextureAsPng(*texture_, full, true);
}

}  // namespace vel
