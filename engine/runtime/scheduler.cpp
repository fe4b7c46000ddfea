/*
 * Calls nodes once a frame and fires their interval timers, with one live entry per node that an
 * index finds by address. A frame's update calls come first, then its timers. A call-back may
 * change the schedule, its own timer included, so during update() whatever the loops may be
 * standing on is marked dead instead of erased, and new timers wait in a separate list. compact()
 * then removes the dead and merges the waiting; outside update() it runs as soon as an entry
 * becomes empty.
 */
#include "engine/runtime/scheduler.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace vel {

struct Scheduler::Timer {
    std::string key;
    TimerCallback callback;
    double interval = 0.0;
    double untilNext = 0.0;  // seconds to the next call
    double sinceLast = 0.0;  // passed to the call-back
    unsigned remaining = kRepeatForever;
    bool dead = false;
};

struct Scheduler::Entry {
    Node* target = nullptr;
    std::vector<Timer> timers;
    std::vector<Timer> added;  // scheduled during an update; run from next frame
    bool update = false;
    bool paused = false;
    bool dead = false;

    bool empty() const {
        return !update && added.empty() &&
               std::none_of(timers.begin(), timers.end(), [](const Timer& t) { return !t.dead; });
    }
    Timer* findTimer(const std::string& key) {
        // The added list is searched too, so a timer made earlier in the same update can be
        // replaced or removed. Dead ones are passed over, as their key may be in use again.
        for (auto* list : {&timers, &added})
            for (auto& t : *list)
                if (!t.dead && t.key == key) return &t;
        return nullptr;
    }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() { unscheduleAll(); }

Scheduler::Entry* Scheduler::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

Scheduler::Entry& Scheduler::entryFor(Node* target, bool paused) {
    // An existing entry keeps its own paused state; the argument counts for a new one.
    if (Entry* e = find(target)) return *e;
    entries_.push_back(std::make_unique<Entry>());
    Entry* e = entries_.back().get();
    e->target = target;
    e->paused = paused;
    index_[target] = e;
    return *e;
}

void Scheduler::schedule(TimerCallback callback, Node* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !callback || repeat == 0) return;
    Entry& e = entryFor(target, paused);
    if (Timer* old = e.findTimer(key)) old->dead = true;  // same key: the new settings win
    Timer t;
    t.key = key;
    t.callback = std::move(callback);
    t.interval = std::max(0.f, interval);
    // The delay replaces the first wait: interval 2 with delay 5 is due at 5, 7 and 9 seconds,
    // without a delay at 2, 4 and 6.
    t.untilNext = delay > 0.f ? double(delay) : t.interval;
    t.remaining = repeat;
    (updating_ ? e.added : e.timers).push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    if (Timer* t = e->findTimer(key)) {
        t->dead = true;
        // Drop the call-back now unless it may be running: it can hold the last reference to
        // something the caller is tearing down.
        if (!updating_) t->callback = nullptr;
    }
    dropIfEmpty(*e);
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    Entry* e = find(target);
    return e && e->findTimer(key);
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (target) entryFor(target, paused).update = true;
}

void Scheduler::unscheduleUpdate(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    e->update = false;
    dropIfEmpty(*e);
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    e->update = false;
    for (auto& t : e->timers) t.dead = true;
    e->added.clear();
    dropIfEmpty(*e);
}

void Scheduler::dropIfEmpty(Entry& e) {
    if (!e.empty()) return;
    e.dead = true;
    // Unindexed at once, so scheduling the node again during this update makes a fresh entry.
    // Outside an update compact() frees e, so callers must not touch it afterwards.
    index_.erase(e.target);
    if (!updating_) compact();
}

void Scheduler::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void Scheduler::unscheduleAll() {
    for (auto& e : entries_) {
        e->dead = true;
        for (auto& t : e->timers) t.dead = true;
        e->added.clear();
    }
    index_.clear();
    if (!updating_) compact();
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Entries appended by a call-back lie beyond count and wait for the next frame. Indexing
    // survives growth of the vector, and e stays valid because each entry has its own allocation.
    const std::size_t count = entries_.size();
    // Per-frame updates first, then timers.
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->paused || !e->update) continue;
        RefPtr<Node> hold;
        // Holds the node through its own call, which may drop the last other reference; a node
        // with a count of 0 is called without a hold.
        if (e->target->getReferenceCount() > 0) hold = e->target;
        e->target->update(dt);
    }
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->paused || e->timers.empty()) continue;
        RefPtr<Node> hold;
        if (e->target->getReferenceCount() > 0) hold = e->target;
        runTimers(*e, dt);
    }
    updating_ = false;
    compact();
}

void Scheduler::runTimers(Entry& e, double dt) {
    const std::size_t n = e.timers.size();
    for (std::size_t j = 0; j < n; ++j) {
        if (e.dead || e.paused) return;
        if (e.timers[j].dead) continue;
        // With interval 1 and untilNext 1, a frame of 2.5 gives -1.5 and a call with 2.5, then
        // -0.5 and a call with 0, then 0.5, which ends the loop. The remainder carries over, so a
        // late frame does not shift later calls.
        e.timers[j].untilNext -= dt;
        e.timers[j].sinceLast += dt;
        // Several calls in one frame when the interval is shorter than a frame.
        while (!e.dead && !e.paused && !e.timers[j].dead && e.timers[j].untilNext <= kTimeEpsilon) {
            Timer& t = e.timers[j];
            float since = float(t.sinceLast);
            t.sinceLast = 0.0;
            // Marked dead before its last call, so the call-back can schedule the same key anew.
            if (t.remaining != kRepeatForever && --t.remaining == 0) t.dead = true;
            t.untilNext += t.interval;
            bool everyFrame = t.interval <= 0.0;
            // The call-back may unschedule or reschedule its own key; the slot stays put
            // (new timers go to the added list), so the function can be moved back after.
            TimerCallback fn = std::move(t.callback);
            fn(since);
            e.timers[j].callback = std::move(fn);
            // A zero interval leaves untilNext due, so without this break the loop would go on
            // calling.
            if (everyFrame) break;
        }
    }
}

void Scheduler::compact() {
    for (auto& e : entries_) {
        // Skipped without touching index_, where the same node may already have a newer entry.
        if (e->dead) continue;
        std::erase_if(e->timers, [](const Timer& t) { return t.dead; });
        for (auto& t : e->added)
            if (!t.dead) e->timers.push_back(std::move(t));
        e->added.clear();
        // Timers that used up their repeats can leave a live entry with nothing to do.
        if (e->empty()) {
            e->dead = true;
            index_.erase(e->target);
        }
    }
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

}  // namespace vel
