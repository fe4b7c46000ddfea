// Actions whose steps or stops call back into the manager: removing everything mid-update,
// and removing other nodes' actions while one node's actions are being stopped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/scene/node.h"

namespace vel {
namespace {

// Logs "<name>@<node>" on every step; runs onStep (first step) and onStop (first stop) once.
class Probe final : public Action {
public:
    // Keeps a pointer to the caller's vector, so that vector has to outlive each probe. The
    // fixture's log does.
    Probe(std::vector<std::string>& log, std::string name) : log_(&log), name_(std::move(name)) {}
    // A clone shares the log and the name but starts without callbacks.
    RefPtr<Action> clone() const override { return RefPtr<Action>(new Probe(*log_, name_)); }
    void step(float) override {
        log_->push_back(name_ + "@" + (target_ ? target_->getName() : "none"));
        // The exchange empties the slot before the call, so a callback that leads back into this
        // probe can't run twice, and f keeps the closure alive while it runs.
        if (auto f = std::exchange(onStep, nullptr)) f();
    }
    void stop() override {
        // The callback runs before the base class's stop, so the manager is re-entered while this
        // action is still partway through stopping.
        if (auto f = std::exchange(onStop, nullptr)) f();
        Action::stop();
    }
    // A probe doesn't finish by itself, so it leaves the manager only by being removed.
    bool isDone() const override { return false; }

    std::function<void()> onStep, onStop;

private:
    std::vector<std::string>* log_;
    std::string name_;
};

struct Reentry : ::testing::Test {
    Reentry() {
        for (auto* n : {&a, &b, &c}) *n = Node::create();
        a->setName("A");
        b->setName("B");
        c->setName("C");
    }
    RefPtr<Probe> probe(const std::string& name) { return RefPtr<Probe>(new Probe(log, name)); }

    // Declared first and so destroyed last, because probes write to it through a pointer.
    std::vector<std::string> log;
    RefPtr<Node> a, b, c;
    ActionManager m;  // after the nodes: goes first
};

TEST_F(Reentry, StepThatRemovesEverythingAndStartsAnotherNode) {
    RefPtr<Probe> pa = probe("a"), pc = probe("c"), pb = probe("b");
    m.addAction(pa.get(), a.get(), false);
    m.addAction(pc.get(), c.get(), false);
    // Runs inside m.update() while A's action is being stepped. It empties the manager under the
    // running loop, then adds a node that the loop hasn't seen.
    pa->onStep = [&] {
        m.removeAllActions();
        m.addAction(pb.get(), b.get(), false);
    };
    m.update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"a@A"}) << "c was removed, b starts next frame";
    log.clear();
    m.update(0.1f);
    m.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b@B", "b@B"}));
    EXPECT_EQ(m.getNumberOfRunningActionsInTarget(a.get()), 0u);
    EXPECT_EQ(m.getNumberOfRunningActionsInTarget(b.get()), 1u);
    EXPECT_EQ(m.targetCount(), 1u);
}

TEST_F(Reentry, StopThatRemovesAnotherNodesActionAndRestartsItsOwnNode) {
    RefPtr<Probe> pa = probe("a"), pc = probe("c"), again = probe("again");
    m.addAction(pa.get(), a.get(), false);
    m.addAction(pc.get(), c.get(), false);
    // Runs while A's actions are being removed: it takes out C's action and gives A a new one,
    // which the removal in progress must not sweep away.
    pa->onStop = [&] {
        m.removeAction(pc.get());
        m.addAction(again.get(), a.get(), false);
    };
    m.removeAllActionsFromTarget(a.get());
    // The node's new action is its own and can be found and removed through it.
    EXPECT_EQ(m.getNumberOfRunningActionsInTarget(a.get()), 1u);
    EXPECT_EQ(m.getNumberOfRunningActionsInTarget(c.get()), 0u);
    EXPECT_EQ(m.targetCount(), 1u);
    m.update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"again@A"});
    m.removeAllActionsFromTarget(a.get());
    log.clear();
    m.update(0.1f);
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(m.targetCount(), 0u);
}

TEST_F(Reentry, StepThatStopsItsOwnNodeAndAnotherRemovesAllInItsStop) {
    RefPtr<Probe> pa = probe("a"), pb = probe("b"), pc = probe("c");
    m.addAction(pa.get(), a.get(), false);
    m.addAction(pb.get(), b.get(), false);
    m.addAction(pc.get(), c.get(), false);
    // The calls nest three deep: update steps A, that step stops B, and B's stop clears the
    // manager and adds pb again.
    pa->onStep = [&] { m.removeAllActionsFromTarget(b.get()); };
    pb->onStop = [&] {
        m.removeAllActions();
        m.addAction(pb.get(), b.get(), false);
    };
    m.update(0.1f);
    // C was removed before its turn, and the pb added during this update has to wait for the next
    // one.
    EXPECT_EQ(log, std::vector<std::string>{"a@A"});
    log.clear();
    m.update(0.1f);
    // pb was added again from inside its own stop, and the base stop still ran after that. The
    // entry shows that it kept B as its target.
    EXPECT_EQ(log, std::vector<std::string>{"b@B"});
    EXPECT_EQ(m.targetCount(), 1u);
}

}  // namespace
}  // namespace vel
