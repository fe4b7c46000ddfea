// The scene graph's base object: geometry, state, children in draw order, actions and timers.
//
// Geometry is in design units, y up. The node-to-parent transform is: translate to position,
// rotate/skew (clockwise degrees), scale, then offset by -anchor * content size. Nodes that
// ignore the anchor for positioning (layers, scenes) are placed by their lower-left corner and
// still scale and rotate about their anchor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/scene/node_services.h"

namespace vel {

class Scene;
class Touch;

// What a node shows, for dumps and finders.
struct NodeContent {
    enum class Kind : uint8_t { None, Picture, Text };
    Kind kind = Kind::None;
    std::string_view value;
};

class Node : public Ref {
public:
    static RefPtr<Node> create();

    Node();
    ~Node() override;

    // Builds the node after construction; create<T>() returns null when it fails.
    virtual bool init() { return true; }

    // --- Geometry ---------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Fraction of the content size; (0.5, 0.5) by default.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    // The X scale; callers that use uniform scales read this.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Clockwise degrees; sets both rotation skews.
    void setRotation(float degrees);
    float getRotation() const { return skewX_; }
    // Skew X tilts the node's vertical axis, skew Y its horizontal axis.
    void setRotationSkewX(float degrees);
    void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return skewX_; }
    float getRotationSkewY() const { return skewY_; }

    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // --- State ------------------------------------------------------------------------
    // Hides the node and its children from drawing only; actions and touches go on.
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Opacity and colour belong to the node's own drawing and do not cascade.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Non-zero sorts the node against the whole scene instead of among its siblings.
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    // What the node shows (a picture name, a text); plain nodes show nothing.
    virtual NodeContent getContent() const { return {}; }

    // --- Tree -------------------------------------------------------------------------
    // A node that already has a parent, the node itself or one of its ancestors is refused
    // with a log line.
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    // The node survives removal while a RefPtr holds it. Cleanup stops its actions and timers
    // (and those of its children).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZ);

    Node* getParent() const { return parent_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    // Children in insertion order; sortAllChildren() puts them in draw order.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // Sorts by local z-order, then insertion order. Cheap when nothing changed.
    void sortAllChildren();
    // The scene this node belongs to, or null.
    Scene* getScene() const;

    // --- Lifecycle --------------------------------------------------------------------
    // True while the node is part of a running scene: only then do its actions and timers
    // run and its listeners hear input.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();

    // --- Transforms -------------------------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpaceAR(Vec2 local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // Content rectangle mapped into the parent's space; empty (holds no point) at scale 0.
    Rect getBoundingBox() const;

    // --- Actions ----------------------------------------------------------------------
    // The node keeps the action alive while it runs. Returns the action that runs (a clone
    // when the given one is already busy on a node).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Top-level running actions: a sequence counts as one.
    std::size_t getNumberOfRunningActions() const;

    // --- Timers -----------------------------------------------------------------------
    // update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Every frame.
    void schedule(TimerCallback callback, const std::string& key);
    // Every interval seconds, without end.
    void schedule(TimerCallback callback, float interval, const std::string& key);
    // repeat is the total number of calls (kRepeatForever: no end); the first comes after
    // delay when delay > 0, else after interval.
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pauses actions and timers of this node only.
    void pause();
    void resume();

    // --- Drawing ----------------------------------------------------------------------
    // Emits this node and its subtree into ctx in draw order: local z, then insertion order,
    // negative z before the parent; non-zero global z sorts against the whole subtree.
    // parentToTarget maps the parent's space to target pixels.
    void visit(RenderContext& ctx, const AffineTransform& parentToTarget);
    // Emits the node's own commands; nodeToTarget maps its content space to target pixels.
    virtual void draw(RenderContext& /*ctx*/, const AffineTransform& /*nodeToTarget*/) {}
    // Whether the content rectangle, mapped by nodeToTarget, touches the target (culling).
    bool isInTarget(const RenderContext& ctx, const AffineTransform& nodeToTarget) const;
    // Every node of the subtree, hidden ones too, in draw order by local z (global z not applied).
    template <class F>
    void forEachInDrawOrder(F&& fn);

protected:
    void markTransformDirty() { transformDirty_ = true; }

private:
    struct DrawQueue;
    void collect(DrawQueue& queue, const AffineTransform& parentToTarget);
    void insertChild(Node* child, int localZ);
    void detachChild(std::size_t index, bool cleanup);
    bool isAncestorOrSelf(const Node* n) const;
    template <class F>
    void walkDrawOrder(F& fn);

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float skewX_ = 0.f, skewY_ = 0.f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool childrenSorted_ = true;
    mutable bool transformDirty_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    int tag_ = -1;
    int localZ_ = 0;
    float globalZ_ = 0.f;
    uint64_t arrival_ = 0;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    mutable AffineTransform transform_;
};

// Whether drawing a fully transparent source leaves the target as it was: true for the usual
// blends, false for those that scale the target by the source (a mask, a clear).
inline bool blendKeepsTargetUnderTransparent(BlendFunc b) {
    return b.dst == BlendFactor::One || b.dst == BlendFactor::OneMinusSrcAlpha ||
           b.dst == BlendFactor::OneMinusSrcColor;
}

// Creates T, runs init() and returns it, or null when init() fails.
template <class T, class... Args>
RefPtr<T> create(Args&&... args) {
    RefPtr<T> node(new T(std::forward<Args>(args)...));
    if (!node->init()) return nullptr;
    return node;
}

template <class F>
void Node::walkDrawOrder(F& fn) {
    sortAllChildren();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->walkDrawOrder(fn);
    fn(*this);
    for (; i < children_.size(); ++i) children_[i]->walkDrawOrder(fn);
}

template <class F>
void Node::forEachInDrawOrder(F&& fn) {
    walkDrawOrder(fn);
}

}  // namespace vel
