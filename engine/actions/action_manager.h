// Runs the actions of every node that has some. Nodes without actions cost nothing here.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"
#include "engine/scene/node_services.h"

namespace vel {

class ActionManager final : public ActionRunner {
public:
    ActionManager();
    ~ActionManager() override;

    Action* addAction(Action* action, Node* target, bool paused) override;
    void removeAllActionsFromTarget(Node* target) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, Node* target) override;
    Action* getActionByTag(int tag, const Node* target) const override;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;

    void removeAllActions();
    // Advances every running action of every unpaused node by dt. Actions added during the
    // update start stepping next frame (they count as running at once).
    void update(float dt);
    std::size_t targetCount() const { return index_.size(); }

private:
    struct Element;
    using Index = std::unordered_map<const Node*, Element*>;
    Element* find(const Node* target) const;
    Element* track(Node* target, bool paused);
    void untrack(const Element* e);
    // Elements are recycled only when no manager call is on the stack: callers up the stack
    // hold Element pointers across the code their actions run.
    void compact();
    void compactIfIdle();
    struct Busy {
        explicit Busy(int& depth) : depth_(&depth) { ++*depth_; }
        ~Busy() { leave(); }
        void leave() {
            if (depth_) --*depth_;
            depth_ = nullptr;
        }
        int* depth_;
    };

    std::vector<std::unique_ptr<Element>> elements_;
    Index index_;
    // Elements and index entries of nodes whose actions ended, kept for the next node that
    // starts one: a node that runs a short action again and again allocates nothing.
    std::vector<std::unique_ptr<Element>> spareElements_;
    std::vector<Index::node_type> spareEntries_;
    // Actions being stopped by removeAllActionsFromTarget, one list per nesting level.
    std::vector<std::vector<RefPtr<Action>>> removing_;
    std::size_t removeDepth_ = 0;
    bool updating_ = false;
    int busy_ = 0;
};

}  // namespace vel
