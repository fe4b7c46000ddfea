/*
 * Steps actions node by node, with one element per node that index_ finds and elements_ owns.
 * While update() walks the elements, new actions wait in the added list and removed ones leave
 * null slots, so the walk keeps its positions. An element without actions is marked dead and
 * leaves index_ at once, but stays in elements_ until compact() recycles it. Compaction waits
 * until busy_ is back at 0, because actions run arbitrary code that may call in here again.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace vel {

struct ActionManager::Element {
    Node* target = nullptr;
    std::vector<RefPtr<Action>> actions;  // stepping; null slots are removed ones
    std::vector<RefPtr<Action>> added;    // added during an update, step from next frame
    bool paused = false;
    bool dead = false;

    std::size_t count() const {
        return std::size_t(
                   std::count_if(actions.begin(), actions.end(), [](const auto& a) { return bool(a); })) +
               added.size();
    }
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

// The node must have no element in index_ yet; find() is asked first. A spare element comes back
// with empty lists that still have their room.
ActionManager::Element* ActionManager::track(Node* target, bool paused) {
    std::unique_ptr<Element> fresh;
    if (spareElements_.empty()) {
        fresh = std::make_unique<Element>();
    } else {
        fresh = std::move(spareElements_.back());
        spareElements_.pop_back();
    }
    Element* e = fresh.get();
    e->target = target;
    e->paused = paused;
    e->dead = false;
    elements_.push_back(std::move(fresh));
    if (spareEntries_.empty()) {
        index_[target] = e;
    } else {
        Index::node_type entry = std::move(spareEntries_.back());
        spareEntries_.pop_back();
        // The key of an extracted map entry may be changed, so the old entry serves the new node
        // without being allocated again.
        entry.key() = target;
        entry.mapped() = e;
        index_.insert(std::move(entry));
    }
    return e;
}

void ActionManager::untrack(const Element* e) {
    // Only e's own entry: the node may already have a newer element.
    auto it = index_.find(e->target);
    if (it == index_.end() || it->second != e) return;
    spareEntries_.push_back(index_.extract(it));
}

void ActionManager::compactIfIdle() {
    if (busy_ == 0) compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

Action* ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return action;
    RefPtr<Action> run = action;
    if (action->getTarget()) run = action->clone();  // busy on a node: run a copy
    Element* e = find(target);
    // The paused argument counts only for a node that has no element yet; an existing element
    // keeps its own flag.
    if (!e) e = track(target, paused);
    (updating_ ? e->added : e->actions).push_back(run);
    // Listed before it starts, so a lookup by tag from inside startWithTarget() already finds it.
    run->startWithTarget(target);
    return run.get();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    Busy busy(busy_);
    // Take the actions out first: stop() may run code that adds actions to this target again,
    // or removes them again. Each nesting level has its own list, kept with its room.
    const std::size_t depth = removeDepth_++;
    if (removing_.size() <= depth) removing_.resize(depth + 1);
    for (auto& a : e->actions)
        if (a) removing_[depth].push_back(std::move(a));
    // The update loop may be inside this element: then the emptied slots stay, so their count
    // does not change under it.
    if (!updating_) e->actions.clear();
    for (auto& a : e->added) removing_[depth].push_back(std::move(a));
    e->added.clear();
    // The list is indexed afresh on each pass: a nested removal may resize removing_ and move the
    // inner lists.
    for (std::size_t i = 0; i < removing_[depth].size(); ++i) {
        Action* a = removing_[depth][i].get();
        if (a->getTarget()) a->stop();
    }
    removing_[depth].clear();
    --removeDepth_;
    // A call-back from stop() may have added an action, which keeps the element in use, or a
    // nested call may already have marked it dead.
    if (!e->dead && e->count() == 0) {
        e->dead = true;
        untrack(e);
    }
    // The guard is still in scope here; without leaving early, busy_ would count this call and
    // compaction would not run.
    busy.leave();
    compactIfIdle();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The original target outlives stop(), so an action that has already let go of its node can
    // still be found and dropped.
    Node* target = action->getOriginalTarget();
    Element* e = target ? find(target) : nullptr;
    if (!e) return;
    Busy busy(busy_);
    auto drop = [&](std::vector<RefPtr<Action>>& list, bool keepSlot) {
        auto it = std::find(list.begin(), list.end(), action);
        if (it == list.end()) return false;
        // Keeps the action alive once its slot is emptied, as the list may have held the last
        // reference.
        RefPtr<Action> held = *it;
        if (keepSlot)
            it->reset();
        else
            list.erase(it);
        if (held->getTarget()) held->stop();
        return true;
    };
    // Erasing from the added list is fine even during an update, since the update loop walks only
    // the actions list.
    if (!drop(e->actions, updating_)) drop(e->added, false);
    if (!updating_ && !e->dead) {
        std::erase_if(e->actions, [](const auto& a) { return !a; });
        if (e->count() == 0) {
            e->dead = true;
            untrack(e);
        }
    }
    busy.leave();
    compactIfIdle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (const auto* list : {&e->actions, &e->added})
        for (const auto& a : *list)
            if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->count() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::removeAllActions() {
    // Nodes are collected first, because stop() may start actions on other nodes and so grow
    // elements_ under a loop over it.
    std::vector<Node*> targets;
    for (auto& e : elements_)
        if (!e->dead) targets.push_back(e->target);
    {
        Busy busy(busy_);
        for (Node* t : targets) removeAllActionsFromTarget(t);
    }
    compactIfIdle();
}

void ActionManager::update(float dt) {
    Busy busy(busy_);
    updating_ = true;
    // Elements appended by call-backs lie beyond this count and wait for the next frame. Growth
    // may also move the vector's storage, hence the access by index; the elements themselves stay
    // where they are.
    const std::size_t count = elements_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Element* e = elements_[i].get();
        if (e->dead || e->paused) continue;
        // Keep the node alive through call-backs that remove it from its parent.
        RefPtr<Node> hold;
        // A node with a count of 0 gets no hold, as the hold would be its only reference.
        if (e->target->getReferenceCount() > 0) hold = e->target;
        const std::size_t n = e->actions.size();
        for (std::size_t j = 0; j < n && j < e->actions.size() && !e->dead && !e->paused; ++j) {
            RefPtr<Action> a = e->actions[j];
            if (!a) continue;
            a->step(dt);
            // step() may have removed the action, which was then stopped already; the slot is
            // compared again so that it is not ended twice.
            if (j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                e->actions[j].reset();
                if (a->getTarget()) a->stop();
            }
        }
        hold.reset();  // may destroy the node, which marks the element dead
    }
    updating_ = false;
    busy.leave();
    compactIfIdle();
}

// The first pass folds the lists together: actions {null, B} with added {C} become {B, C}, so
// older actions keep stepping first. The second turns dead elements into spares, including those
// the first pass found empty.
void ActionManager::compact() {
    for (auto& e : elements_) {
        if (e->dead) continue;
        std::erase_if(e->actions, [](const auto& a) { return !a; });
        for (auto& a : e->added) e->actions.push_back(std::move(a));
        e->added.clear();
        if (e->actions.empty()) {
            e->dead = true;
            untrack(e.get());
        }
    }
    for (auto& e : elements_) {
        if (!e->dead) continue;
        // Emptied, not freed: the lists keep their room for the next node.
        e->actions.clear();
        e->added.clear();
        e->target = nullptr;
        spareElements_.push_back(std::move(e));
    }
    // Moving an element to the spares left a null pointer behind, which goes here.
    std::erase_if(elements_, [](const auto& e) { return !e; });
}

}  // namespace vel
