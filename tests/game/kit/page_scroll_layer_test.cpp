/*
 * Drives a strip of equally wide pages by finger and by call, and checks where it comes to rest.
 * The layer's x position is what the tests measure: page n, counted from 1, rests at (1 - n) times
 * the page width. A table of drags covers the turning threshold, both ends of the strip, bouncing,
 * a switched-off listener and narrower pages. The remaining tests cover the initial layout, jumps
 * to a page number, and a touch that lands during a snap.
 */
#include "game/kit/page_scroll_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/layer.h"
#include "game/kit/scene_helpers.h"
#include "tests/game/app/game_world.h"

namespace {

using apptest::GameWorld;
using game::PageScrollLayer;

// Seconds to wait after a jump or a release. It has to outlast the snap, since the position checks
// that follow expect the layer at rest.
constexpr double kSettle = 0.35;

// Empty layers are enough here, because the tests look at where the pages are placed and not at
// what they show.
std::vector<vel::RefPtr<vel::Node>> makePages(int count) {
    std::vector<vel::RefPtr<vel::Node>> pages;
    for (int i = 0; i < count; ++i) pages.push_back(vel::Layer::create());
    return pages;
}

// A scene layer holding the pages, as the photoshoot has it.
PageScrollLayer* showPages(GameWorld& w, int count, int offset) {
    vel::RefPtr<vel::Layer> owner = vel::Layer::create();
    vel::RefPtr<PageScrollLayer> pages = PageScrollLayer::create(makePages(count), offset);
    owner->addChild(pages.get());
    w.h.run(game::sceneHolding(owner).get());
    w.h.advanceFrames(1);
    return pages.get();
}

// Designated initialisers must follow the order of declaration, so moving a field here breaks the
// table below. Fields with a default may be left out of a row.
struct DragCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
    int startPage;
    // Total horizontal travel of the finger; negative is to the left, towards higher page numbers.
    float drag;
    bool bounce = true;
    bool listener = true;
    // Taken off the page width: 100 turns 768 into 668.
    int offset = 0;
    // Where the layer stands after the last move, with the finger still down.
    float xWhileDragging;
    int pageAfter;
    float xAfter;  // settled on pageAfter
};

class PageDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(PageDrag, FollowsTheFingerThenSnapsToAWholePage) {
    const DragCase& c = GetParam();
    GameWorld w;
    PageScrollLayer* pages = showPages(w, 21, c.offset);
    ASSERT_NE(pages, nullptr);
    pages->setBounceEnable(c.bounce);
    pages->setTouchEnabled(c.listener);
    // The drag has to begin from a resting page, so the jump is given time to finish before the
    // finger lands.
    pages->moveToPage(c.startPage);
    w.h.advance(kSettle);

    vel::Vec2 from{400, 500};
    w.h.press(from);
    // Travel counts from where the finger landed. For a drag of -110 the moves reach -55 and then
    // -110, and the layer must stand 110 to the left, not the 165 that adding both would give.
    w.h.move(from + vel::Vec2(c.drag / 2, 0));
    w.h.move(from + vel::Vec2(c.drag, 0));
    EXPECT_FLOAT_EQ(pages->getPositionX(), c.xWhileDragging);
    w.h.release(from + vel::Vec2(c.drag, 0));
    // The page number is settled at release, before the snap has had time to run.
    EXPECT_EQ(pages->currentPage(), c.pageAfter);
    w.h.advance(kSettle);
    // The formula ties the position to the layer's own page width, while the literal in the next
    // check pins the number, so a wrong width cannot satisfy both.
    EXPECT_FLOAT_EQ(pages->getPositionX(), float((1 - c.pageAfter) * pages->pageWidth()));
    EXPECT_FLOAT_EQ(pages->getPositionX(), c.xAfter);
    EXPECT_FLOAT_EQ(pages->getPositionY(), 0);
}

// From page 1, a drag of -109 falls back and -110 turns to page 2, at -768. Going back from page
// 2, the layer is at -768 + 110 = -658 under the finger. Page 21 rests at -20 * 768 = -15360 and
// can be pulled to -15470, but there is no page 22 to turn to. With bouncing off, the layer does
// not leave its end position even while dragged.
INSTANTIATE_TEST_SUITE_P(
    Table, PageDrag,
    ::testing::Values(DragCase{.name = "ShortLeftStays",
                               .startPage = 1,
                               .drag = -100,
                               .xWhileDragging = -100,
                               .pageAfter = 1,
                               .xAfter = 0},
                      // 768 / -7 truncates to -109: that far is not yet enough.
                      DragCase{.name = "AtThresholdStays",
                               .startPage = 1,
                               .drag = -109,
                               .xWhileDragging = -109,
                               .pageAfter = 1,
                               .xAfter = 0},
                      DragCase{.name = "LeftTurnsOn",
                               .startPage = 1,
                               .drag = -110,
                               .xWhileDragging = -110,
                               .pageAfter = 2,
                               .xAfter = -768},
                      DragCase{.name = "RightTurnsBack",
                               .startPage = 2,
                               .drag = 110,
                               .xWhileDragging = -658,
                               .pageAfter = 1,
                               .xAfter = 0},
                      DragCase{.name = "LeftOnLastStays",
                               .startPage = 21,
                               .drag = -110,
                               .xWhileDragging = -15470,
                               .pageAfter = 21,
                               .xAfter = -15360},
                      DragCase{.name = "NoBounceHeldAtFirst",
                               .startPage = 1,
                               .drag = 200,
                               .bounce = false,
                               .xWhileDragging = 0,
                               .pageAfter = 1,
                               .xAfter = 0},
                      DragCase{.name = "BouncePullsPastFirst",
                               .startPage = 1,
                               .drag = 200,
                               .xWhileDragging = 200,
                               .pageAfter = 1,
                               .xAfter = 0},
                      DragCase{.name = "ListenerOffIgnoresDrags",
                               .startPage = 3,
                               .drag = -300,
                               .listener = false,
                               .xWhileDragging = -1536,
                               .pageAfter = 3,
                               .xAfter = -1536},
                      // Narrower pages stop at the last page, not a design width per page further.
                      DragCase{.name = "OffsetClampsAtLastPage",
                               .startPage = 21,
                               .drag = -110,
                               .bounce = false,
                               .offset = 100,
                               .xWhileDragging = -668 * 20,
                               .pageAfter = 21,
                               .xAfter = -13360}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageScrollLayer, LaysPagesSideBySideFromPageOne) {
    GameWorld w;
    PageScrollLayer* pages = showPages(w, 3, 100);
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(pages->pageCount(), 3);
    EXPECT_EQ(pages->pageWidth(), 668);
    EXPECT_TRUE(pages->isBounceEnabled());
    ASSERT_EQ(pages->getChildrenCount(), 3u);
    // With an offset of 100 the pages start at 0, 668 and 1336. The zero anchor makes each
    // position the page's lower left corner.
    for (int i = 0; i < 3; ++i) {
        vel::Node* page = pages->getChildren()[std::size_t(i)].get();
        EXPECT_EQ(page->getPosition(), vel::Vec2(float(i * 668), 0));
        EXPECT_EQ(page->getAnchorPoint(), vel::Vec2(0, 0));
    }
    // Without pages there is no layer at all, so callers have to expect null.
    EXPECT_EQ(PageScrollLayer::create({}, 0), nullptr);
}

TEST(PageScrollLayer, MoveToPageClampsAndWorksWithTheListenerOff) {
    GameWorld w;
    PageScrollLayer* pages = showPages(w, 21, 0);
    pages->setTouchEnabled(false);
    // Numbers below 1 become 1 and numbers above 21 become 21. Each jump starts from the page the
    // previous one reached.
    struct {
        int asked, page;
    } const cases[] = {{5, 5}, {0, 1}, {22, 21}, {-3, 1}, {21, 21}};
    for (const auto& c : cases) {
        pages->moveToPage(c.asked);
        // Read before any time passes: the number changes at once and the layer follows.
        EXPECT_EQ(pages->currentPage(), c.page) << c.asked;
        w.h.advance(kSettle);
        EXPECT_FLOAT_EQ(pages->getPositionX(), float((1 - c.page) * 768)) << c.asked;
    }
}

TEST(PageScrollLayer, AFingerStopsASnapOnItsWay) {
    GameWorld w;
    PageScrollLayer* pages = showPages(w, 21, 0);
    pages->moveToPage(2);
    w.h.advance(0.1);
    // Halfway there, the finger lands and holds still 50 to the left.
    w.h.press({400, 500});
    w.h.move({350, 500});
    w.h.advance(0.3);
    // The drag is measured from the resting place of page 2 and not from where the snap was
    // caught. Holding still for 0.3 seconds also shows that the interrupted snap no longer moves
    // the layer.
    EXPECT_FLOAT_EQ(pages->getPositionX(), -768 - 50);
    w.h.release({350, 500});
    w.h.advance(kSettle);
    // A pull of 50 is short of the threshold, so the release returns the layer to page 2.
    EXPECT_FLOAT_EQ(pages->getPositionX(), -768);
    EXPECT_EQ(pages->currentPage(), 2);
}

}  // namespace
