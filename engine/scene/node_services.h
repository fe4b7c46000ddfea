// What a node needs from the loop that runs it: somewhere to run its actions and timers, and
// someone to tell when it dies. The runtime installs these once per process (Director); the
// scene module only sees the interfaces, so nodes do not depend on the runtime.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vel {

class Action;
class Node;

// Called with the time since the previous call, in seconds.
using TimerCallback = std::function<void(float dt)>;

// A repeat count meaning "without end".
inline constexpr unsigned kRepeatForever = ~0u;

class ActionRunner {
public:
    virtual ~ActionRunner() = default;
    // Starts the action on the target and returns what runs: the action itself, or a clone
    // when it is already busy on a node. A paused target keeps its actions waiting.
    virtual Action* addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    // Top-level actions only: a running sequence counts as one.
    virtual std::size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

class TimerRunner {
public:
    virtual ~TimerRunner() = default;
    // repeat is the total number of calls (kRepeatForever for no end). The first call comes
    // after delay when delay > 0, else after interval; interval 0 means every frame.
    // Scheduling a key the target already uses replaces that timer.
    virtual void schedule(TimerCallback callback, Node* target, float interval, unsigned repeat, float delay,
                          bool paused, const std::string& key) = 0;
    virtual void unschedule(const std::string& key, Node* target) = 0;
    virtual bool isScheduled(const std::string& key, const Node* target) const = 0;
    // Calls target->update(dt) every frame.
    virtual void scheduleUpdate(Node* target, bool paused) = 0;
    virtual void unscheduleUpdate(Node* target) = 0;
    virtual void unscheduleAllForTarget(Node* target) = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

struct NodeServices {
    ActionRunner* actions = nullptr;
    TimerRunner* timers = nullptr;
    // Drops whatever else refers to the node (event listeners bound to it).
    std::function<void(Node*)> nodeDestroyed;
};

// Installed by the runtime; nodes created before that simply cannot run actions or timers.
void setNodeServices(NodeServices services);
const NodeServices& nodeServices();

}  // namespace vel
