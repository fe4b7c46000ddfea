// Which pictures each scene class asks for and which scene tends to follow which, learned as
// the game runs, so that the next scene's pictures decode on worker threads while the scene
// before it still plays (a loading screen's wait, an activity before its next button). No
// scene lists anything: a scene's build is recorded on its first visit. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/scene.h"

namespace vel {

enum class SceneChange;
class Texture2D;

// The book shipped in the asset pack (written by the tour), loaded at launch.
inline constexpr std::string_view kPictureBookFile = "picture_book.txt";
// The book learned on top of it, kept in the writable folder for the next launch: a pack
// shipped without a book (the real pictures) learns on the first launch instead of every one.
inline constexpr std::string_view kLearnedBookFile = "picture_book.txt";

class ScenePictures {
public:
    static ScenePictures* getInstance();

    // --- Called by the Director ---------------------------------------------------------
    // Pictures asked for from here on belong to the running scene's play, not to a build.
    void frameStarted();
    // The pictures asked for since the frame started were the entering scene's build. Learns
    // the step from the previous scene and prefetches what the new one is likely to need next.
    void sceneEntered(const Scene& scene, SceneChange change);

    // A scene that can tell where the player is likely to go next says so (the level screen
    // shows one activity at a time): that scene's build is prefetched instead of the guesses.
    void expect(std::string_view sceneClass);

    // Pictures a scene's build shows that follow state kept outside it (the bride's look,
    // chosen in other scenes): no earlier visit can have asked for those. The game names them
    // by scene class, and they are prefetched with the recorded build of a likely next scene.
    using Planner = std::function<void(std::string_view sceneClass, std::vector<std::string>& into)>;
    void setPlanner(Planner planner) { planner_ = std::move(planner); }
    // Pictures the running scene can show at its next input that follow that state (a tool
    // tap shows the next value of the bride's look): asked for first, so a tap finds them
    // decoded. Called for the running scene's class at its entry and at every replan().
    void setNextInputPlanner(Planner planner) { nextInputPlanner_ = std::move(planner); }
    // The state a planner reads has changed (a tool use): prefetch the likely next scene again.
    void replan() {
        if (!current_.empty()) prefetchNext();
    }

    // The pictures the class's build asked for, in order, once each.
    const std::vector<std::string>& buildOf(std::string_view sceneClass) const;
    // Pictures it asked for later, while it ran (panels, animations), not part of the build.
    const std::vector<std::string>& playOf(std::string_view sceneClass) const;
    // Pictures it drew scaled or rotated (build or play): their neighbour quads are built on
    // the workers with the prefetch, so the first such draw does not pay for them.
    const std::vector<std::string>& scaledOf(std::string_view sceneClass) const;
    // Scene classes seen after this one, most frequent first.
    std::vector<std::string> successorsOf(std::string_view previous, std::string_view current) const;

    // Off: nothing is prefetched (what entries cost without it); the book still learns.
    void setPrefetching(bool on) { prefetching_ = on; }

    // The book as text, to load at a later launch (what was learned, nothing of the running
    // scene). Names holding a tab or a line break are left out.
    std::string save() const;
    // Adds a saved book to what is known. A damaged text is refused whole (false, and why);
    // pictures the asset folders lack (a stale book) are dropped. The book only decides what
    // decodes early, so a wrong one costs time, never a wrong picture.
    bool load(std::string_view text, std::string* why = nullptr);
    // load() from a file of the asset folders: none is fine (the book learns as before), a
    // damaged one says so in one log line.
    void loadFile(std::string_view name);

    // At launch: the book learned in the writable folder when it grew from the shipped book
    // found now (the same pack and version), else the shipped one. A damaged learned book says
    // so in one log line and the shipped one is used; one that grew from another shipped book
    // is set aside quietly.
    void loadBooks(std::string_view shippedName = kPictureBookFile);
    // Writes what is known to the writable folder for loadBooks() (atomically: a crash leaves
    // the old file or the new one). False, and a log line, when it cannot be written.
    bool saveLearned() const;

    // A new run of the loop (the Director was reset): no scene is running, the book stays.
    void restart();
    // Forgets everything learned (tests).
    void reset();

private:
    struct Pictures {
        std::vector<std::string> build;
        std::vector<std::string> play;
        std::vector<std::string> scaled;
    };
    using Counts = std::map<std::string, int, std::less<>>;

    ScenePictures();
    // Kept strings are overwritten in place, so a steady stream of requests allocates nothing.
    void record(std::string_view name) {
        if (frameCount_ < frame_.size())
            frame_[frameCount_].assign(name);
        else
            frame_.emplace_back(name);
        ++frameCount_;
    }
    void learnStep(const std::string& to);
    void recordScaled(const Texture2D& picture);
    // Decodes what the running scene asks for later and the build of the likely next scene.
    void prefetchNext();
    // Moves this frame's names that `into` (and `except`) lack into it; the frame starts over.
    void takeFrame(std::vector<std::string>& into, const std::vector<std::string>* except = nullptr);

    std::map<std::string, Pictures, std::less<>> book_;
    // (previous, current) -> next scene counts; current alone as a fallback.
    std::map<std::pair<std::string, std::string>, Counts> steps_;
    std::map<std::string, Counts, std::less<>> firstOrder_;
    std::vector<std::string> frame_;  // names asked for since the frame started: the first frameCount_
    std::size_t frameCount_ = 0;
    std::string previous_;
    std::string current_;
    std::string hint_;
    std::string base_;  // the shipped book's fingerprint, which a learned book names
    bool hintedThisFrame_ = false;
    bool prefetching_ = true;
    Planner planner_;
    Planner nextInputPlanner_;
};

}  // namespace vel
