#include "platform/desktop/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime/director.h"
#include "game/app/story.h"
#include "platform/desktop/navigation.h"
#include "platform/desktop/play_driver.h"
#include "platform/desktop/session.h"

namespace desktop {
namespace {

// The exit popup's yes button ends the game; the monkey stays clear of it.
constexpr const char* kQuitButton = "Exit_Popup_Yes.png";

// Chances out of 100 for each kind of event.
constexpr int kHelp = 8;        // the rest of the running scene's own way through it
constexpr int kTapSprite = 55;  // the centre of a picture on screen: where a player aims
constexpr int kTapAnywhere = 14;
constexpr int kDrag = 17;  // the rest: back

// How long a helping step may take to bring its scene up (a video plays in between).
constexpr double kHelpTimeout = 12.0;
// Virtual seconds one help may play before the monkey goes back to random events: long paths
// (the ceremony, the spa) are played over several helps, which keeps a long run affordable.
constexpr double kHelpSeconds = 20.0;

class Monkey {
public:
    Monkey(Session& s, uint32_t seed) : s_(s), driver_(s), rng_(seed) {}

    void event() {
        int roll = pick(0, 99);
        if (roll < kHelp)
            help();
        else if ((roll -= kHelp) < kTapSprite)
            tapSprite();
        else if (roll < kTapSprite + kTapAnywhere)
            tapPoint(randomPoint());
        else if (roll < kTapSprite + kTapAnywhere + kDrag)
            drag();
        else
            back();
        s_.wait(double(pick(6, 90)) / 60.0);  // a player's pause
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    vel::Vec2 randomPoint() {
        vel::Size d = vel::Director::getInstance()->getWinSize();
        return {float(pick(0, int(d.width) - 1)), float(pick(0, int(d.height) - 1))};
    }

    bool onQuitButton(vel::Vec2 p) {
        for (vel::Sprite* yes : spritesWithPicture(s_, kQuitButton))
            if (worldBox(*yes).containsPoint(p)) return true;
        return false;
    }

    void tapPoint(vel::Vec2 p) {
        if (onQuitButton(p)) return;
        s_.tap(p);
    }

    // Small pictures are buttons and tools, big ones backdrops: aim at a picture with a chance
    // that falls with its size, as a player would.
    void tapSprite() {
        std::vector<vel::Rect> boxes;
        std::vector<double> weights;
        for (vel::Sprite* sp : spritesWithPicture(s_, "")) {
            if (!isShown(*sp)) continue;
            vel::Rect box = worldBox(*sp);
            boxes.push_back(box);
            weights.push_back(1.0 / std::sqrt(std::max(1.0, double(box.size.width) * box.size.height)));
        }
        if (boxes.empty()) return tapPoint(randomPoint());
        std::discrete_distribution<size_t> choose(weights.begin(), weights.end());
        vel::Rect box = boxes[choose(rng_)];
        tapPoint({box.getMidX(), box.getMidY()});
    }

    void drag() {
        vel::Vec2 from = randomPoint(), to = randomPoint();
        if (onQuitButton(from) || onQuitButton(to)) return;
        s_.drag(from, to, double(pick(10, 60)) / 60.0);
    }

    void back() {
        s_.back();
        s_.frames(1);
    }

    // Random taps rarely get through a scene's done check, so now and then the monkey plays on
    // through the running scene's own play path (the tour's), from where its last help on this
    // scene left off, while the scene lasts and for at most kHelpSeconds. The level screen
    // opens a slot (levelSlot); the title screen plays the launch path.
    void help() {
        vel::Scene* scene = s_.scene();
        if (!scene) return;
        if (scene != helped_) {
            helped_ = scene;
            cursor_ = 0;
        }
        std::string name = s_.sceneName(), why;
        if (name == "LevelScreen") {
            game::pickLevelSlot(driver_, levelSlot(), why);
            return;
        }
        const game::StoryRow* row = game::storyRow(name);
        game::PlayPath path = name == "MainScreen" ? game::launchPath() : row ? row->play : game::PlayPath{};
        double until = s_.time() + kHelpSeconds;
        for (; cursor_ < path.size() && s_.scene() == scene && !s_.ended() && s_.time() < until; ++cursor_) {
            const game::PlayStep& step = path[cursor_];
            if (step.act == game::PlayStep::Do::Back && name != "MainScreen") continue;
            // A step whose picture a random tap already used up is skipped, as a player would.
            if (!game::doStep(driver_, step, why)) continue;
            if (step.scene) driver_.waitForScene(step.scene, kHelpTimeout);
            s_.wait(step.settle);
        }
        if (cursor_ >= path.size()) cursor_ = 0;  // played through: start over next time
    }

    // Half the time a slot that leads somewhere not seen yet (the activity, or what its next
    // button opens), so the far ends of the story come up sooner; otherwise any slot.
    int levelSlot() {
        std::vector<int> fresh;
        for (int slot = 1; slot <= game::levelSlotCount(); ++slot) {
            const game::StoryRow* row = game::levelSlotRow(slot);
            if (!row) continue;
            bool seen = s_.scenesVisited().contains(std::string(row->name)) &&
                        (row->next.empty() || s_.scenesVisited().contains(std::string(row->next)));
            if (!seen) fresh.push_back(slot);
        }
        if (!fresh.empty() && pick(0, 1) == 0) return fresh[size_t(pick(0, int(fresh.size()) - 1))];
        return pick(1, game::levelSlotCount());
    }

    Session& s_;
    SessionDriver driver_;
    std::mt19937 rng_;
    vel::Scene* helped_ = nullptr;  // the scene the cursor belongs to
    size_t cursor_ = 0;
};

// Every scene class the monkey should see: the story's and the pushed video screen.
std::vector<std::string> sceneClasses() {
    std::vector<std::string> out;
    for (const game::StoryRow& row : game::story()) out.emplace_back(row.name);
    out.emplace_back("LoadingVideo");
    return out;
}

}  // namespace

int runMonkey(Session& s, int64_t events, uint32_t seed) {
    s.setRelaunchOnEnd(true);  // should the game end anyway (the host's back key), start it again
    Monkey monkey(s, seed);
    struct Spent {
        int64_t events = 0;
        double seconds = 0;  // virtual
    };
    std::map<std::string, Spent> spent;  // by the scene each event began on
    for (int64_t i = 0; i < events && !s.ended(); ++i) {
        Spent& here = spent[s.sceneName()];
        double before = s.time();
        monkey.event();
        ++here.events;
        here.seconds += s.time() - before;
        if ((i + 1) % 100 == 0 || i + 1 == events) {
            std::printf("monkey: %lld/%lld events, t=%.1f, on %s\n", static_cast<long long>(i + 1),
                        static_cast<long long>(events), s.time(), s.sceneName().c_str());
            std::fflush(stdout);
        }
    }
    std::printf("monkey: %s\n", Session::memoryReport().c_str());
    std::printf("monkey: scenes visited (%zu):", s.scenesVisited().size());
    for (const std::string& name : s.scenesVisited()) std::printf(" %s", name.c_str());
    std::printf("\nmonkey: events per scene:");
    for (const auto& [name, n] : spent)
        std::printf(" %s=%lld(%.0fs)", name.c_str(), static_cast<long long>(n.events), n.seconds);
    std::vector<std::string> missed;
    for (const std::string& name : sceneClasses())
        if (!s.scenesVisited().contains(name)) missed.push_back(name);
    std::printf("\nmonkey: scenes not visited (%zu):", missed.size());
    for (const std::string& name : missed) std::printf(" %s", name.c_str());
    std::printf("\n");
    if (s.endRequests() > 0)
        std::printf("monkey: the game asked to end %d time(s); started it again\n", s.endRequests());
    return s.ended() ? 1 : 0;
}

}  // namespace desktop
