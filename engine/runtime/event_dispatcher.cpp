/*
 * Delivers touches and keys to listeners attached to scene nodes, asking the topmost node first. A
 * touch that begins is offered down that order, and the listeners that claim it are stored in
 * touches_ under the finger's id; its moves and its end then go to those claimants without a new
 * search. Keys have no claimants and are offered afresh each time. Handlers may change scenes,
 * listeners or touches, so dispatching works on copies and asks hears() again before each call.
 */
#include "engine/runtime/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vel {

RefPtr<TouchListener> TouchListener::create() { return RefPtr<TouchListener>(new TouchListener()); }
RefPtr<KeyboardListener> KeyboardListener::create() {
    return RefPtr<KeyboardListener>(new KeyboardListener());
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    // A second registration would list the listener twice and move it to another node behind the
    // first one's back.
    if (listener->isRegistered()) {
        logLine("addEventListenerWithSceneGraphPriority: listener is already registered; ignored");
        return;
    }
    listener->node_ = node;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    // The list may hold the last reference, so this one keeps the listener alive until its node_
    // is cleared.
    RefPtr<EventListener> held = *it;
    listeners_.erase(it);
    // A dispatch under way or a claimed touch may still hold the listener; without a node, hears()
    // turns it away there as well.
    held->node_ = nullptr;
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::erase_if(listeners_, [node](const RefPtr<EventListener>& l) {
        if (l->node_ != node) return false;
        l->node_ = nullptr;
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) l->node_ = nullptr;
    listeners_.clear();
    touches_.clear();
}

// Claimants are not told. Later moves and ends of these fingers find no entry and are ignored
// until the finger goes down again.
void EventDispatcher::cancelAllTouches() { touches_.clear(); }

namespace {

// A listener counts only while its node runs in the scene being dispatched to. This silences the
// listeners of a scene that was replaced or covered, even for touches they had claimed.
bool hears(const EventListener& l, const Scene* scene) {
    Node* n = l.getNode();
    return n && l.isEnabled() && n->isRunning() && n->getScene() == scene;
}

}  // namespace

void EventDispatcher::orderedListeners(Scene* scene, EventListener::Kind kind,
                                       std::vector<RefPtr<EventListener>>& out) {
    out.clear();
    if (!scene) return;
    for (const auto& l : listeners_)
        if (l->getKind() == kind && hears(*l, scene)) out.push_back(l);
    // With fewer than two there is nothing to order, which saves walking the whole scene.
    if (out.size() < 2) return;
    // Draw order of the scene, global z applied, so the node drawn last is asked first.
    std::vector<std::pair<float, Node*>> order;
    scene->forEachInDrawOrder([&](Node& n) { order.emplace_back(n.getGlobalZOrder(), &n); });
    // Stable, so nodes of equal global z keep their draw order. Visited as popup (z 1), backdrop
    // (0), button (0), they sort to backdrop, button, popup with ranks 0, 1, 2, and are asked
    // popup first, then button, then backdrop.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::unordered_map<const Node*, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i) rank[order[i].second] = i;
    // Listeners on the same node have equal rank and keep the order in which they were added.
    std::stable_sort(out.begin(), out.end(),
                     [&](const auto& a, const auto& b) { return rank[a->getNode()] > rank[b->getNode()]; });
}

EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
    for (auto& t : touches_)
        if (t.touch.getId() == id) return &t;
    return nullptr;
}

void EventDispatcher::dispatchTouchBegan(Scene* scene, int id, Vec2 design, Vec2 pixels) {
    // A finger that went down again without lifting: forget the old touch.
    std::erase_if(touches_, [id](const ActiveTouch& t) { return t.touch.getId() == id; });
    ActiveTouch active;
    active.touch.begin(id, design, pixels);
    std::vector<RefPtr<EventListener>> listeners;
    orderedListeners(scene, EventListener::Kind::Touch, listeners);
    for (auto& l : listeners) {
        auto* touch = static_cast<TouchListener*>(l.get());
        // Checked again because a handler earlier in this loop may have removed or disabled this
        // listener, or changed the scene.
        if (!hears(*touch, scene) || !touch->onTouchBegan) continue;
        EventTouch ev(EventTouch::Phase::Began);
        // With A over B over C, where A claims without swallowing and B claims and swallows, the
        // claimants are A and B, and C is never asked. Stopping the event also ends the search,
        // but does not undo a claim.
        if (touch->onTouchBegan(&active.touch, &ev)) {
            active.claimants.emplace_back(touch);
            if (touch->isSwallowTouches()) break;
        }
        if (ev.isStopped()) break;
    }
    // A touch nobody claimed is not stored, so its moves and end go nowhere.
    if (!active.claimants.empty()) touches_.push_back(std::move(active));
}

void EventDispatcher::dispatchTouchMoved(Scene* scene, int id, Vec2 design, Vec2 pixels) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    active->touch.moveTo(design, pixels);
    // Copies: a handler may end touches or remove listeners.
    Touch touch = active->touch;
    // Indexed, not held by reference: a nested dispatch may grow the outer list.
    const std::size_t depth = moveDepth_++;
    if (moveScratch_.size() <= depth) moveScratch_.resize(depth + 1);
    moveScratch_[depth].assign(active->claimants.begin(), active->claimants.end());
    for (std::size_t i = 0; i < moveScratch_[depth].size(); ++i) {
        // Holds its own reference, since a nested move can reallocate moveScratch_ while the
        // handler runs.
        RefPtr<TouchListener> l = moveScratch_[depth][i];
        if (!hears(*l, scene) || !l->onTouchMoved) continue;
        EventTouch ev(EventTouch::Phase::Moved);
        l->onTouchMoved(&touch, &ev);
        if (ev.isStopped()) break;
    }
    // The copies let go of their listeners; the room stays.
    moveScratch_[depth].clear();
    --moveDepth_;
}

void EventDispatcher::dispatchTouchEnded(Scene* scene, int id, Vec2 design, Vec2 pixels) {
    finishTouch(scene, id, design, pixels, EventTouch::Phase::Ended);
}

void EventDispatcher::dispatchTouchCancelled(Scene* scene, int id, Vec2 design, Vec2 pixels) {
    finishTouch(scene, id, design, pixels, EventTouch::Phase::Cancelled);
}

void EventDispatcher::finishTouch(Scene* scene, int id, Vec2 design, Vec2 pixels, EventTouch::Phase phase) {
    ActiveTouch* found = findTouch(id);
    if (!found) return;
    // Taken out of touches_ before any handler runs, so a handler that cancels all touches or
    // begins one with the same id cannot disturb this loop. The erase also leaves found dangling;
    // only the local copy is used from here.
    ActiveTouch active = std::move(*found);
    std::erase_if(touches_, [id](const ActiveTouch& t) { return t.touch.getId() == id; });
    active.touch.moveTo(design, pixels);
    for (auto& l : active.claimants) {
        auto& handler = phase == EventTouch::Phase::Ended ? l->onTouchEnded : l->onTouchCancelled;
        if (!hears(*l, scene) || !handler) continue;
        EventTouch ev(phase);
        handler(&active.touch, &ev);
        if (ev.isStopped()) break;
    }
}

void EventDispatcher::dispatchKey(Scene* scene, KeyCode key, bool pressed) {
    std::vector<RefPtr<EventListener>> listeners;
    orderedListeners(scene, EventListener::Kind::Keyboard, listeners);
    for (auto& l : listeners) {
        auto* keys = static_cast<KeyboardListener*>(l.get());
        // There is no claim to remember, so a release is offered to whoever listens at that
        // moment, not necessarily to those who got the press.
        auto& handler = pressed ? keys->onKeyPressed : keys->onKeyReleased;
        if (!hears(*keys, scene) || !handler) continue;
        EventKeyboard ev(key, pressed);
        handler(key, &ev);
        if (ev.isStopped()) break;
    }
}

}  // namespace vel
