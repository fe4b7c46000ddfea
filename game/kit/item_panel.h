// The paged item panel of the makeup, dress-up and car scenes: items with their video badges,
// page arrows with a wrap-around or a bounded policy, and the rewarded-video unlock of the
// locked items, which lasts for the run.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/sprite.h"
#include "game/kit/activity_frame.h"

namespace game {

// Which items of a panel are locked behind a video, and how a locked one looks. Each scene
// with a panel keeps its table beside it and passes it in through the layout.
struct LockTable {
    // Item pictures, formed with 1 .. itemCount.
    const char* itemFormat;
    int itemCount;
    // Unlock keys, formed with the item index (from 0); value 1 means unlocked.
    const char* keyFormat;
    int firstLocked;
    vel::Color3B lockedLook{150, 150, 150};
    float badgeScale = 1.0f;
};

inline constexpr vel::Color3B kUnlockedLook{255, 255, 255};

enum class Paging {
    // One page at a time round in a circle; both arrows always take taps.
    WrapAround,
    // An arrow is dimmed (opacity 150) at its end and takes no taps there.
    Bounded,
};

struct PanelLayout {
    LockTable locks;
    // One position per item, in the items' parent's coordinates.
    std::vector<vel::Vec2> itemPositions;
    vel::Vec2 itemAnchor{0.5f, 0.5f};
    int perPage = 1;
    Paging paging = Paging::WrapAround;
    // A page change keeps the backdrop busy this long, blocking panel taps (0: not at all).
    float pageBusySeconds = 0;
};

class ItemPanel {
public:
    // The unlock check runs this long after the activity is the running scene again.
    static constexpr float kUnlockCheckDelay = 0.1f;

    explicit ItemPanel(PanelLayout layout);
    // Timers of its nodes call back into it: it stays where its activity built it.
    ItemPanel(const ItemPanel&) = delete;
    ItemPanel& operator=(const ItemPanel&) = delete;

    // The bottom panel: its picture, both arrows and the items on `layer`, with the lock state.
    // `backdrop` is the activity's, whose actions gate the panel.
    void createPanel(vel::Node* layer, vel::Sprite* backdrop);
    // For a panel of the activity's own pictures: items on `parent` with their lock state, and
    // the activity's arrows.
    void createItems(vel::Node* parent, vel::Sprite* backdrop);
    void useArrows(vel::Sprite* previous, vel::Sprite* next);
    // Items unlocked earlier in this run show as free; called while the scene is built.
    void restoreUnlocked();
    // Shows the items of the current page.
    void setPanel();

    // A touch at p (items' parent coordinates) while the backdrop is idle.
    struct Tap {
        enum class Kind { None, Arrow, Video, Item };
        Kind kind = Kind::None;
        int item = -1;  // Video, Item
    };
    Tap tap(vel::Vec2 p);

    // The unlock check for item i: a video watched to the end unlocks it for the run.
    void unlockCheck(int item);

    bool isLocked(int item) const;
    int page() const { return page_; }
    int pageCount() const;
    const NodeList& items() const { return items_; }
    vel::Sprite* badge(int item) const;
    vel::Sprite* previousArrow() const { return previous_; }
    vel::Sprite* nextArrow() const { return next_; }
    const LockTable& locks() const { return locks_; }

private:
    bool arrowTakes(vel::Sprite* arrow, vel::Vec2 p) const;
    void turnPage(int step);
    std::string unlockKey(int item) const;

    PanelLayout layout_;
    const LockTable& locks_;
    vel::Sprite* backdrop_ = nullptr;
    vel::Sprite* panel_ = nullptr;
    vel::Sprite* previous_ = nullptr;
    vel::Sprite* next_ = nullptr;
    NodeList items_;
    NodeList badges_;
    int page_ = 1;
};

// A panel item growing in from nothing, and a panel arrow giving under a tap; scenes that lay
// out a panel of their own move theirs the same way.
vel::RefPtr<vel::Action> panelItemGrowIn();
vel::RefPtr<vel::Action> panelArrowPress();

}  // namespace game
