/*
 * Drives inner actions by handing them progress worked out from the composite's own. Sequence,
 * Spawn and Repeat turn t into seconds with their total duration, choose the inner actions that
 * this moment concerns and scale the time to each one's duration. RepeatForever has no total, so
 * it overrides step() and counts seconds itself. Starting resets the bookkeeping, so it must come
 * before updates. An inner call-back may stop the composite, which clears target_, so the loops
 * test it before going on.
 */
#include "engine/actions/actions_composite.h"

#include <algorithm>
#include <cmath>

namespace vel {

namespace {

// Runs before durations are summed or compared, so the rest of the code can use each entry without
// a null check.
std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::erase_if(actions, [](const RefPtr<FiniteTimeAction>& a) { return !a; });
    return actions;
}

std::vector<RefPtr<FiniteTimeAction>> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    out.reserve(actions.size());
    for (const auto& a : actions) {
        RefPtr<Action> c = a->clone();
        // The cast relies on a FiniteTimeAction's clone() returning a FiniteTimeAction too;
        // Action::clone() promises only an Action.
        out.emplace_back(static_cast<FiniteTimeAction*>(c.get()));
    }
    return out;
}

// Progress of a step of the given duration, time seconds after it began. Inside [0, 1] for a
// plain run; eases that overshoot pass values beyond either end.
float localProgress(double time, double duration, float outerT) {
    // A zero duration is complete as soon as it is reached, and must not be divided by.
    if (duration <= 0.0) return 1.f;
    double local = time / duration;
    // With time 0.3 and duration 0.2 the ratio 1.5 becomes 1 in a plain run, but stays 1.5 when an
    // outer ease has pushed t to 1.1.
    if (outerT >= 0.f && outerT <= 1.f) local = std::clamp(local, 0.0, 1.0);
    // Rounding in the division must not leave an action just short of its end.
    if (outerT == 1.f) local = 1.0;
    return float(local);
}

}  // namespace

// --- Sequence ---------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    actions = withoutNulls(std::move(actions));
    float total = 0.f;
    for (const auto& a : actions) total += a->getDuration();
    return RefPtr<Sequence>(new Sequence(std::move(actions), total));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {
    double end = 0.0;
    // Durations 0.5, 0 and 1 give ends 0.5, 0.5 and 1.5.
    for (const auto& a : actions_) ends_.push_back(end += a->getDuration());
}

RefPtr<Action> Sequence::clone() const { return create(cloneAll(actions_)); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = -1;
    started_ = 0;
}

void Sequence::stop() {
    // Steps from started_ onwards were not reached in this run, so there is nothing to stop in
    // them.
    for (int i = 0; i < started_; ++i)
        if (actions_[std::size_t(i)]->getTarget()) actions_[std::size_t(i)]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_ || actions_.empty()) return;
    const int n = int(actions_.size());
    const double time = double(t) * double(duration_);
    // The step that holds this moment: steps that end by now (within the epsilon) are over.
    int k = n - 1;
    // With ends 0.5, 0.5 and 1.5 and time 0.5, k passes the first two steps and becomes 2. From t
    // = 1 on it is simply the last step.
    if (t < 1.f) {
        k = 0;
        while (k + 1 < n && ends_[std::size_t(k)] <= time + kTimeEpsilon) ++k;
    }
    auto startStep = [&](int i) {
        // Each step starts once per run of the sequence, so an ease that swings back and forth
        // does not restart it.
        if (i >= started_) {
            actions_[std::size_t(i)]->startWithTarget(target_);
            started_ = i + 1;
        }
    };
    // Forward: finish every step between the last one played and k. A call-back may stop
    // this sequence, so check the target after each step.
    for (int i = std::max(current_, 0); i < k; ++i) {
        startStep(i);
        actions_[std::size_t(i)]->update(1.f);
        if (!target_) return;
    }
    // Backward (an ease going back): undo later steps, latest first.
    for (int i = current_; i > k; --i) {
        actions_[std::size_t(i)]->update(0.f);
        if (!target_) return;
    }
    startStep(k);
    // A step begins where the previous one ends: with ends 0.5 and 1.5 and time 1.0, step 1 gets
    // (1.0 - 0.5) / 1 = 0.5.
    const double begin = k == 0 ? 0.0 : ends_[std::size_t(k - 1)];
    actions_[std::size_t(k)]->update(localProgress(time - begin, actions_[std::size_t(k)]->getDuration(), t));
    current_ = k;
}

// --- Spawn ------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    actions = withoutNulls(std::move(actions));
    float longest = 0.f;
    for (const auto& a : actions) longest = std::max(longest, a->getDuration());
    return RefPtr<Spawn>(new Spawn(std::move(actions), longest));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

RefPtr<Action> Spawn::clone() const { return create(cloneAll(actions_)); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (auto& a : actions_)
        if (a->getTarget()) a->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double time = double(t) * double(duration_);
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        float local = localProgress(time, actions_[i]->getDuration(), t);
        // In a spawn of 2 s, a member of 0.5 s gets 1 at t = 0.25 and is then skipped, until an
        // ease going back brings its progress below 1 again.
        if (finished_[i] && local >= 1.f) continue;  // shorter members wait at their end
        actions_[i]->update(local);
        finished_[i] = local >= 1.f;
    }
}

// --- Repeat -----------------------------------------------------------------------------

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    return RefPtr<Repeat>(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action ? action->getDuration() * float(times) : 0.f),
      inner_(action),
      times_(action ? times : 0) {}

RefPtr<Action> Repeat::clone() const {
    if (!inner_) return create(nullptr, 0);
    // Holds the clone until the new Repeat has its own reference.
    RefPtr<Action> c = inner_->clone();
    return create(static_cast<FiniteTimeAction*>(c.get()), times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (inner_ && times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_ || !inner_ || completed_ >= times_) return;
    const double d = inner_->getDuration();
    // The run this moment falls in; all runs of a zero-duration action happen at once.
    unsigned run = times_ - 1;
    if (t < 1.f && d > 0.0) {
        // Negative progress from an ease is lifted to 0, since a negative value must not be
        // converted to unsigned.
        double time = std::max(0.0, double(t) * double(duration_));
        // With d = 0.5, three runs and t = 0.8, time is 1.2 and the run is 2; below it gets (1.2 -
        // 1.0) / 0.5 = 0.4.
        run = std::min(times_ - 1, unsigned(std::floor((time + kTimeEpsilon) / d)));
    }
    // A long frame may span several runs: each is brought to its end and restarted, so its
    // call-backs still fire.
    while (completed_ < run) {
        inner_->update(1.f);
        if (!target_) return;
        inner_->stop();
        ++completed_;
        inner_->startWithTarget(target_);
    }
    const double begin = double(run) * d;
    inner_->update(localProgress(double(t) * double(duration_) - begin, d, t));
    // From here on update() returns early until the next start, so the last run is not played
    // again.
    if (t >= 1.f && target_) completed_ = times_;
}

// --- RepeatForever ----------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(FiniteTimeAction* action) {
    return RefPtr<RepeatForever>(new RepeatForever(action));
}

RefPtr<Action> RepeatForever::clone() const {
    if (!inner_) return create(nullptr);
    RefPtr<Action> c = inner_->clone();
    return create(static_cast<FiniteTimeAction*>(c.get()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_ || !inner_) return;
    const double d = inner_->getDuration();
    if (d <= 0.0) {
        // Nothing to wait for: once per frame, not in a loop.
        inner_->update(1.f);
        if (!target_) return;
        // The restart is what lets an instant action fire again next frame; its done flag is
        // cleared only in startWithTarget().
        inner_->stop();
        inner_->startWithTarget(target_);
        return;
    }
    elapsed_ += dt;
    // With d = 0.5 and 1.2 s elapsed, two runs end here and the third gets 0.2 / 0.5 = 0.4.
    while (elapsed_ + kTimeEpsilon >= d) {
        inner_->update(1.f);
        if (!target_) return;
        elapsed_ -= d;  // leftover goes to the next run
        inner_->stop();
        inner_->startWithTarget(target_);
    }
    // A run may end up to kTimeEpsilon early, which leaves elapsed_ slightly below 0.
    inner_->update(float(std::max(0.0, elapsed_) / d));
}

}  // namespace vel
