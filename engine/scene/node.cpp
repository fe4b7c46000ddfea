/*
 * Keeps the node tree, its cached transforms and its draw order, and forwards actions and timers
 * to services shared by all nodes. Entering a running parent sets running_ and resumes a node's
 * actions and timers; leaving clears it and pauses them. Setters mark the transform dirty and the
 * next read rebuilds it. Drawing takes two passes: collect() flattens the visible subtree into a
 * queue, then visit() sorts that queue if a global z is present and calls draw() on each item.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/scene/event.h"
#include "engine/scene/scene.h"

namespace vel {

namespace {

NodeServices& servicesSlot() {
    static NodeServices services;
    return services;
}

uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

float radians(float degrees) { return degrees * float(std::numbers::pi / 180.0); }

}  // namespace

// Replaces the whole set at once. The service pointers are not owned here and even ~Node() calls
// through them, so they must outlive the nodes or be reset to null first.
void setNodeServices(NodeServices services) { servicesSlot() = std::move(services); }
const NodeServices& nodeServices() { return servicesSlot(); }

// Nodes waiting to draw, kept between frames so steady state does not allocate. Nested
// visits (a render texture drawn while another visit runs) work on their own tail.
struct Node::DrawQueue {
    struct Item {
        Node* node;
        AffineTransform transform;
        float globalZ;
    };
    std::vector<Item> items;
    // Set by collect() when it queues a non-zero global z, so that ordinary scenes skip the sort.
    bool anyGlobalZ = false;
};

RefPtr<Node> Node::create() { return vel::create<Node>(); }

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
    // A child may outlive this node through another RefPtr; clearing its back pointer keeps it
    // from reaching a destroyed parent and lets it be added elsewhere.
    for (auto& child : children_) child->parent_ = nullptr;
    const NodeServices& s = nodeServices();
    // The services refer to nodes by address, so this one has to be withdrawn before its memory
    // goes.
    if (s.actions) s.actions->removeAllActionsFromTarget(this);
    if (s.timers) s.timers->unscheduleAllForTarget(this);
    if (s.nodeDestroyed) s.nodeDestroyed(this);
}

// --- Geometry ---------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    // The anchor offset is a fraction of the size, so a resize moves the content even when
    // position and scale stay the same.
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    skewX_ = skewY_ = degrees;
    transformDirty_ = true;
}

void Node::setRotationSkewX(float degrees) {
    skewX_ = degrees;
    transformDirty_ = true;
}

void Node::setRotationSkewY(float degrees) {
    skewY_ = degrees;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // An unchanged z returns early and keeps the node's place among its equals. reorderChild() has
    // no such check: with A and B both at z 0, reorderChild(A, 0) gives A a newer arrival number
    // and draws it after B.
    if (z == localZ_) return;
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZ_ = z;
    }
}

// --- Tree -------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZ, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ) {
    if (!child) {
        logLine("addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        logFormat("addChild: node (tag %d) already has a parent; not added again", child->tag_);
        return;
    }
    // A child without a parent can still be this node or the root of its tree. Accepting it would
    // close a loop, and the walks up parent_ would never end.
    if (child->isAncestorOrSelf(this)) {
        logFormat("addChild: node (tag %d) would become its own ancestor; not added", child->tag_);
        return;
    }
    insertChild(child, localZ);
    // Entering comes after insertion, so onEnter() can already use getParent() and getScene().
    // Under a parent that is not running, the child waits until the parent enters.
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int localZ) {
    children_.emplace_back(child);
    child->parent_ = this;
    child->localZ_ = localZ;
    // A fresh number puts the child after existing siblings of equal z, whatever number it got at
    // construction.
    child->arrival_ = nextArrival();
    child->transformDirty_ = true;
    childrenSorted_ = false;
}

bool Node::isAncestorOrSelf(const Node* n) const {
    for (const Node* p = n; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) detachChild(std::size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // Hold the child: onExit() or cleanup() may run code that drops other references.
    RefPtr<Node> child = children_[index];
    // The child leaves while parent_ is still set, so onExit() and cleanup() can still reach the
    // parent and the scene.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit() may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int localZ) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZ;
    child->arrival_ = nextArrival();
    childrenSorted_ = false;
}

// With duplicate tags the first in list order wins, and sorting can change which one that is.
// Nodes start with tag -1, so asking for -1 finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::sortAllChildren() {
    if (childrenSorted_) return;
    // Arrival numbers are unique, so (z, arrival) is a total order and an unstable in-place sort
    // gives the stable result without allocating. Not an insertion sort: a scene that adds
    // hundreds of children in falling z (the salon's strands) made that quadratic.
    std::sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        return a->localZ_ < b->localZ_ || (a->localZ_ == b->localZ_ && a->arrival_ < b->arrival_);
    });
    childrenSorted_ = true;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The topmost node need not be a Scene; in a detached subtree the cast yields null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- Lifecycle --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so that a child added from a sibling's onEnter() enters
    // at once through addChild(). The running_ check in the loop then keeps it from entering
    // twice.
    running_ = true;
    resume();
    // By index: a child's onEnter() may add or remove siblings.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // Holds the child through its own onEnter(), which may remove it from the list.
        RefPtr<Node> c = children_[i];
        if (!c->running_) c->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    // Pausing keeps the actions and timers. A node removed without cleanup can therefore be added
    // again and go on where it stopped, while cleanup() discards them.
    pause();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (c->running_) c->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        c->cleanup();
    }
}

// --- Transforms -------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    float ry = radians(skewY_), rx = radians(skewX_);
    // Clockwise in a y-up space: skew Y turns the horizontal axis, skew X the vertical one.
    float a = std::cos(ry) * scaleX_, b = -std::sin(ry) * scaleX_;
    float c = std::sin(rx) * scaleY_, d = std::cos(rx) * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    // Layers are placed by their lower-left corner but turn and scale about their anchor.
    Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
    // The offset puts the anchor at origin. A 100 x 50 node at (10, 20), turned by 90 degrees with
    // anchor (0.5, 0.5), has a = 0, b = -1, c = 1, d = 0 and anchor point (50, 25), so the offset
    // is (10 - 25, 20 + 50) = (-15, 70). The point (50, 25) then maps back to (10, 20).
    transform_ = {
        a, b, c, d, origin.x - (a * anchor.x + c * anchor.y), origin.y - (b * anchor.x + d * anchor.y)};
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
// Shifts the origin to the anchor: in a 100 x 50 node with anchor (0.5, 0.5), a point at (60, 25)
// from the corner becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- Actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    const NodeServices& s = nodeServices();
    // Without an action service the action is handed back but does not run, so a non-null result
    // is no proof that it started.
    if (!action || !s.actions) return action;
    // On a node that is not running the action is added paused, and the resume() in onEnter()
    // starts it. The timer calls below pass !running_ for the same reason.
    return s.actions->addAction(action, this, !running_);
}

void Node::stopAllActions() {
    if (auto* a = nodeServices().actions) a->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (auto* a = nodeServices().actions; a && action) a->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (auto* a = nodeServices().actions) a->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    auto* a = nodeServices().actions;
    return a ? a->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    auto* a = nodeServices().actions;
    return a ? a->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- Timers -----------------------------------------------------------------------------

void Node::scheduleUpdate() {
    if (auto* t = nodeServices().timers) t->scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate() {
    if (auto* t = nodeServices().timers) t->unscheduleUpdate(this);
}

void Node::schedule(TimerCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.f, kRepeatForever, 0.f, key);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (auto* t = nodeServices().timers)
        t->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // The repeat count is the total number of calls, so 1 means a single call and not one extra.
    schedule(std::move(callback), 0.f, 1, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (auto* t = nodeServices().timers) t->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (auto* t = nodeServices().timers) t->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    auto* t = nodeServices().timers;
    return t && t->isScheduled(key, this);
}

void Node::pause() {
    const NodeServices& s = nodeServices();
    if (s.actions) s.actions->pauseTarget(this);
    if (s.timers) s.timers->pauseTarget(this);
}

// onEnter() calls this without conditions, so a pause() made before the node enters does not last.
void Node::resume() {
    const NodeServices& s = nodeServices();
    if (s.actions) s.actions->resumeTarget(this);
    if (s.timers) s.timers->resumeTarget(this);
}

// --- Drawing ----------------------------------------------------------------------------

bool Node::isInTarget(const RenderContext& ctx, const AffineTransform& nodeToTarget) const {
    Rect box = nodeToTarget.applyRect({0, 0, contentSize_.width, contentSize_.height});
    return box.intersectsRect(ctx.targetBounds);
}

void Node::collect(DrawQueue& queue, const AffineTransform& parentToTarget) {
    // Returning here leaves out the whole subtree, even children that are visible themselves.
    if (!visible_) return;
    AffineTransform toTarget = parentToTarget * getNodeToParentTransform();
    sortAllChildren();
    std::size_t i = 0;
    // Children with negative z go behind their parent: with children at -1, 0 and 3 the queue gets
    // the -1 subtree, this node, then the 0 and 3 subtrees.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->collect(queue, toTarget);
    // The node's own global z is stored and not passed down, so raising a parent leaves its
    // children where they were.
    queue.items.push_back({this, toTarget, globalZ_});
    if (globalZ_ != 0.f) queue.anyGlobalZ = true;
    for (; i < children_.size(); ++i) children_[i]->collect(queue, toTarget);
}

void Node::visit(RenderContext& ctx, const AffineTransform& parentToTarget) {
    static thread_local DrawQueue queue;
    // A nested visit starts behind the items of the outer one and sorts, draws and drops just its
    // own tail.
    const std::size_t start = queue.items.size();
    const bool outerGlobalZ = queue.anyGlobalZ;
    // The flag is cleared for this visit and put back at the end, so a nested visit neither
    // inherits nor changes the outer one's answer.
    queue.anyGlobalZ = false;
    collect(queue, parentToTarget);
    auto first = queue.items.begin() + std::ptrdiff_t(start);
    if (queue.anyGlobalZ) {
        // Stable: equal global z keeps scene-graph order. Insertion sort allocates nothing.
        for (auto it = first + (first != queue.items.end()); it < queue.items.end(); ++it) {
            // Moves an item forward past strictly greater values: global z 0, 2, 0, -1 becomes -1,
            // 0, 0, 2, with the two zeros in their collected order.
            for (auto j = it; j > first && (j - 1)->globalZ > j->globalZ; --j) std::iter_swap(j - 1, j);
        }
    }
    // Drawing may start a nested visit that appends to the queue: walk by index.
    for (std::size_t k = start; k < queue.items.size(); ++k) {
        // Copied, because a nested visit may grow the vector and move its storage. The node
        // pointer does not own the node, so draw() must not destroy nodes that are still queued.
        auto item = queue.items[k];
        item.node->draw(ctx, item.transform);
    }
    // Drops this visit's items but keeps the capacity for the next frame. An outer visit relies on
    // this, since its loop reads items.size() again after each draw().
    queue.items.resize(start);
    queue.anyGlobalZ = outerGlobalZ;
}

}  // namespace vel
