// Per-frame updates and timers of nodes. Only nodes with something scheduled are walked.
// Each frame: updates first, then timers, each in the order the nodes were first scheduled.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/node_services.h"

namespace vel {

class Scheduler final : public TimerRunner {
public:
    Scheduler();
    ~Scheduler() override;

    void schedule(TimerCallback callback, Node* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key) override;
    void unschedule(const std::string& key, Node* target) override;
    bool isScheduled(const std::string& key, const Node* target) const override;
    void scheduleUpdate(Node* target, bool paused) override;
    void unscheduleUpdate(Node* target) override;
    void unscheduleAllForTarget(Node* target) override;
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;

    void unscheduleAll();
    void update(float dt);
    std::size_t targetCount() const { return index_.size(); }

private:
    struct Timer;
    struct Entry;
    Entry* find(const Node* target) const;
    Entry& entryFor(Node* target, bool paused);
    void runTimers(Entry& e, double dt);
    void dropIfEmpty(Entry& e);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    bool updating_ = false;
};

}  // namespace vel
