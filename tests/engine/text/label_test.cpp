/*
 * Checks what a label lays out and draws: its glyphs, its size with and without a box, its effect
 * layers and when their masks are redrawn. Most checks go through getLayers, which yields one mask
 * for the text and one for each effect; layer() picks one by role and inkOf() measures where its
 * visible pixels lie in node space. The fixture captures log lines, since a missing font file is
 * reported there while the bundled font takes its place.
 */
#include "engine/text/label.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"

namespace vel {
namespace {

// Ink extent of a layer in node space: [x0, x1) x [y0, y1), y up.
struct Ink {
    float x0, x1, y0, y1;
};

// Finds the smallest box around the pixels at or above the threshold, then flips it to y up. With
// a mask 10 high, ink in rows 2 to 5 and no offset, y0 = 10 - 1 - 5 = 4 and y1 = 10 - 2 = 8, four
// rows. Faint edges need a lower threshold than the default half coverage.
Ink inkOf(const Label::Layer& l, uint8_t threshold = 128) {
    const Texture2D& t = *l.mask;
    // The bounds start inside out, so the first inked pixel sets all four; cx1 still at -1
    // afterwards means there was none.
    int cx0 = t.width(), cx1 = -1, ry0 = t.height(), ry1 = -1;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (t.alpha()[std::size_t(y) * t.width() + x] >= threshold) {
                cx0 = std::min(cx0, x);
                cx1 = std::max(cx1, x);
                ry0 = std::min(ry0, y);
                ry1 = std::max(ry1, y);
            }
    EXPECT_GE(cx1, 0) << "no ink";
    // Rows count from the top of the mask; the node's y grows upwards.
    return {l.offset.x + float(cx0), l.offset.x + float(cx1 + 1), l.offset.y + float(t.height() - 1 - ry1),
            l.offset.y + float(t.height() - ry0)};
}

// The result refers into the label's own list, so use it before changing the label. The static
// fallback exists because a reference must be returned even after the failure is recorded, which
// does not stop the test.
const Label::Layer& layer(Label& label, Label::Layer::Role role) {
    for (const Label::Layer& l : label.getLayers())
        if (l.role == role) return l;
    ADD_FAILURE() << "no layer of role " << int(role);
    static Label::Layer none;
    return none;
}

// The default empty box means no box: the label then takes its size from the text.
RefPtr<Label> ttf(std::string_view text, float size = 50.f, Size box = {}) {
    return Label::createWithTTF(text, "ROCCB___.ttf", size, box, TextHAlignment::CENTER,
                                TextVAlignment::CENTER);
}

class QuietLog : public testing::Test {
protected:
    // The asset pack may be absent in this tree; the bundled font stands in, logged once.
    void SetUp() override {
        previous_ = setLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    void TearDown() override { setLogSink(previous_); }
    std::vector<std::string> lines;
    LogSink previous_;
};

using LabelText = QuietLog;

// Text may arrive byte by byte, cutting a character in the middle. getString must return the bytes
// as given, while layout and mask stay those of "I" until the third byte completes the character
// and a second glyph appears.
TEST_F(LabelText, UnfinishedCharacterIsKeptButNotDrawnUntilComplete) {
    RefPtr<Label> l = ttf("I");
    const Texture2D* before = layer(*l, Label::Layer::Role::Fill).mask.get();
    std::string typed = "I";
    for (char byte : std::string("\xE2\x80")) {  // the first two bytes of a curly apostrophe
        typed += byte;
        l->setString(typed);
        EXPECT_EQ(l->getString(), typed);
        EXPECT_EQ(l->getLayout().glyphs.size(), 1u);
        EXPECT_EQ(layer(*l, Label::Layer::Role::Fill).mask.get(), before) << "redrawn for an unfinished byte";
    }
    l->setString(typed + "\x99");
    EXPECT_EQ(l->getLayout().glyphs.size(), 2u);
    EXPECT_EQ(l->getLayout().glyphs[1].cp, U'\u2019');
}

TEST_F(LabelText, TypingOneByteAtATimeEndsWithTheWholePassage) {
    const std::string passage = "Ethan\xE2\x80\x99s ring for Emma \xF0\x9F\x92\x8D. Amen.";
    RefPtr<Label> l = ttf("", 50.f, {670.f, 330.f});
    l->setOverflow(Label::Overflow::SHRINK);
    std::string shown;
    for (char byte : passage) {
        shown += byte;
        l->setString(shown);
        // Forces a redraw at every step, so the half-received characters go through drawing too
        // and not just through setString.
        l->getLayers();
    }
    EXPECT_EQ(l->getString(), passage);
    const TextLayout& layout = l->getLayout();
    ASSERT_FALSE(layout.glyphs.empty());
    // 30 characters, less the spaces dropped where lines break.
    EXPECT_EQ(layout.glyphs.size(), 30u - (layout.lineWidths.size() - 1));
    EXPECT_EQ(layout.glyphs.back().cp, U'.');
}

TEST_F(LabelText, AlignmentPlacesTheInkInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        // Since y grows upwards, TOP means the high range, 140 to 200. The ranges are loose
        // because the ink's centre is not exactly the centre of the line.
        float xLo, xHi, yLo, yHi;  // where the ink's centre must fall in a 400 x 200 box
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.f, 80.f, 140.f, 200.f},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 190.f, 210.f, 85.f, 115.f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 320.f, 400.f, 0.f, 60.f},
    };
    for (const Case& c : cases) {
        RefPtr<Label> l = Label::createWithTTF("Hi", "ROCCB___.ttf", 40.f, {400.f, 200.f}, c.h, c.v);
        EXPECT_EQ(l->getContentSize(), Size(400.f, 200.f));
        Ink ink = inkOf(layer(*l, Label::Layer::Role::Fill));
        float cx = 0.5f * (ink.x0 + ink.x1), cy = 0.5f * (ink.y0 + ink.y1);
        EXPECT_GE(cx, c.xLo) << int(c.h);
        EXPECT_LE(cx, c.xHi) << int(c.h);
        EXPECT_GE(cy, c.yLo) << int(c.v);
        EXPECT_LE(cy, c.yHi) << int(c.v);
    }
}

TEST_F(LabelText, ShrinkMakesALongPassageFitItsBox) {
    std::string passage;
    while (passage.size() < 300) passage += "Dearly beloved, we are gathered here today. ";
    const Size box{670.f, 330.f};
    RefPtr<Label> shrunk = ttf(passage, 50.f, box);
    shrunk->setOverflow(Label::Overflow::SHRINK);
    // The control: the same passage without shrinking must overflow, or the fit above would prove
    // nothing.
    RefPtr<Label> plain = ttf(passage, 50.f, box);

    EXPECT_LT(shrunk->getRenderFontSize(), 50.f);
    EXPECT_FLOAT_EQ(plain->getRenderFontSize(), 50.f);
    Ink fit = inkOf(layer(*shrunk, Label::Layer::Role::Fill));
    EXPECT_GE(fit.x0, 0.f);
    EXPECT_LE(fit.x1, box.width);
    EXPECT_GE(fit.y0, 0.f);
    EXPECT_LE(fit.y1, box.height);
    Ink over = inkOf(layer(*plain, Label::Layer::Role::Fill));
    // Either edge will do, because where the excess comes out depends on the vertical alignment.
    EXPECT_TRUE(over.y0 < 0.f || over.y1 > box.height);  // without shrinking it runs out of the box
}

// While text is added the size may only stay or fall, so the words do not jump back and forth in
// size. Typing must also end at nearly the size that setting the whole passage at once gives, and
// shorter text must get the full size back.
TEST_F(LabelText, TypedTextKeepsItsSizeWhileItFitsAndAShorterOneGrowsBack) {
    std::string passage;
    while (passage.size() < 400) passage += "Love is patient, and love is kind. ";
    const Size box{670.f, 330.f};
    RefPtr<Label> typed = ttf("", 50.f, box);
    typed->setOverflow(Label::Overflow::SHRINK);
    float last = 50.f;
    std::string shown;
    for (char byte : passage) {
        shown += byte;
        typed->setString(shown);
        float now = typed->getRenderFontSize();
        // Checked after every byte; a single step upwards fails the test at that length.
        ASSERT_LE(now, last) << shown.size();
        last = now;
    }
    RefPtr<Label> fresh = ttf(passage, 50.f, box);
    fresh->setOverflow(Label::Overflow::SHRINK);
    EXPECT_NEAR(typed->getRenderFontSize(), fresh->getRenderFontSize(), 0.02f);
    EXPECT_LE(typed->getLayout().textSize.height, box.height);
    // The next passage starts empty and short: back to the full size.
    typed->setString("");
    typed->setString("Amen.");
    EXPECT_FLOAT_EQ(typed->getRenderFontSize(), 50.f);
    typed->setString(passage);
    // Goes straight from the long passage to its first 40 bytes, without an empty string between,
    // so growing back must not depend on the text having been cleared.
    typed->setString(passage.substr(0, 40));
    EXPECT_FLOAT_EQ(typed->getRenderFontSize(), 50.f);
}

TEST_F(LabelText, WithoutABoxTheLabelIsAsBigAsItsText) {
    RefPtr<Label> one = ttf("Ava");
    RefPtr<Label> two = ttf("Ava\nAva");
    EXPECT_GT(one->getContentSize().width, 60.f);
    // The width is that of the widest line, so a repeated line adds height and no width.
    EXPECT_EQ(two->getContentSize().width, one->getContentSize().width);
    EXPECT_NEAR(two->getContentSize().height, 2.f * one->getContentSize().height, 1e-3f);
}

TEST_F(LabelText, EffectsStackBehindTheTextInTheirColours) {
    RefPtr<Label> l = ttf("3", 200.f);
    l->setTextColor({255, 255, 0, 255});
    l->enableGlow({255, 255, 255, 255});
    l->enableOutline({255, 255, 255, 255}, 5);
    l->enableShadow({0, 0, 0, 255}, {4.f, -6.f}, 0);
    l->setOpacity(128);

    std::vector<Label::Layer::Role> roles;
    for (const Label::Layer& x : l->getLayers()) roles.push_back(x.role);
    using R = Label::Layer::Role;
    // Back to front, the order in which they are drawn. It follows from the roles and not from the
    // calls above, which enabled the glow first and the shadow last.
    EXPECT_EQ(roles, (std::vector<R>{R::Shadow, R::Glow, R::Outline, R::Fill}));

    Ink fill = inkOf(layer(*l, R::Fill)), outline = inkOf(layer(*l, R::Outline));
    // A glow fades outwards, so its extent is measured at a low threshold; at half coverage much
    // of it would be missed.
    Ink glow = inkOf(layer(*l, R::Glow), 16), shadow = inkOf(layer(*l, R::Shadow));
    EXPECT_NEAR(outline.x1 - outline.x0, fill.x1 - fill.x0 + 10.f, 2.f);  // grown by the width on each side
    EXPECT_GT(glow.x1 - glow.x0, fill.x1 - fill.x0 + 4.f);
    EXPECT_NEAR(shadow.x0 - outline.x0, 4.f, 0.5f);  // the shadow of the outlined shape, offset
    EXPECT_NEAR(shadow.y0 - outline.y0, -6.f, 0.5f);

    DrawList list;
    // A clip area far larger than the label, so that none of the four commands is left out for
    // lying outside it.
    RenderContext ctx{&list, Rect(-1000, -1000, 4000, 4000)};
    l->visit(ctx, AffineTransform::identity());
    ASSERT_EQ(list.size(), 4u);
    // The label's opacity scales the alpha of every layer, 255 * 128 / 255 = 128, and leaves the
    // red, green and blue values alone.
    const Color4B expected[] = {
        {0, 0, 0, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 0, 128}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.commands()[i].kind, DrawCommand::Kind::GlyphMask);
        EXPECT_EQ(list.commands()[i].color, expected[i]) << i;
    }
    l->setOpacity(0);
    // Emptied first, so the check sees just what the second visit adds: at opacity 0 that is
    // nothing, not four invisible commands.
    list.clear();
    l->visit(ctx, AffineTransform::identity());
    EXPECT_TRUE(list.empty());
}

// A mask's version is unique across all textures, so a redrawn mask shows as a new version
// even where the allocator hands the freed mask's memory to its replacement.
TEST_F(LabelText, MasksAreRedrawnOnlyWhenTextOrStyleChange) {
    RefPtr<Label> l = ttf("Kely");
    auto fillVersion = [&] { return layer(*l, Label::Layer::Role::Fill).mask->version(); };
    uint64_t first = fillVersion();
    l->setTextColor({150, 0, 0, 255});
    l->setString("Kely");
    l->setPosition(10.f, 10.f);
    // Colour is applied when drawing and position moves the node, so neither touches the mask;
    // setting the same string again is no change either.
    EXPECT_EQ(fillVersion(), first);
    l->setString("Mantha");
    uint64_t second = fillVersion();
    EXPECT_NE(second, first);
    l->enableOutline({0, 0, 0, 255}, 3);
    // The outline gives the fill a new mask as well, although the text is the same.
    EXPECT_NE(fillVersion(), second);
}

TEST_F(LabelText, ARedrawInPlaceShowsTheNewTextExactly) {
    // Digits of one width between the same ends: the same ink box, so the masks refill in place.
    RefPtr<Label> l = ttf("8008", 50.f);
    // With an outline two masks are refilled, and both are compared below.
    l->enableOutline({255, 255, 255, 255}, 2);
    const Texture2D* before = layer(*l, Label::Layer::Role::Fill).mask.get();
    l->setString("8808");
    // Otherwise this would not test the refill.
    ASSERT_EQ(layer(*l, Label::Layer::Role::Fill).mask.get(), before);
    RefPtr<Label> fresh = ttf("8808", 50.f);
    fresh->enableOutline({255, 255, 255, 255}, 2);
    for (Label::Layer::Role role : {Label::Layer::Role::Fill, Label::Layer::Role::Outline}) {
        const Texture2D& now = *layer(*l, role).mask;
        const Texture2D& want = *layer(*fresh, role).mask;
        ASSERT_EQ(now.width(), want.width());
        ASSERT_EQ(now.height(), want.height());
        // Compared byte by byte with a label drawn from scratch, so any trace of the old digits
        // left in the reused mask would show.
        EXPECT_TRUE(std::equal(now.alpha(), now.alpha() + now.width() * now.height(), want.alpha()));
    }
}

TEST_F(LabelText, SystemFontLabelWithHardShadow) {
    RefPtr<Label> l =
        Label::createWithSystemFont("", "arial", 50.f, {}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    l->enableShadow({0, 0, 0, 255}, {2.f, -2.f}, 0);
    // An enabled shadow makes no layer by itself while the text is empty.
    EXPECT_TRUE(l->getLayers().empty());  // nothing to show yet
    l->setString("Resources are");
    ASSERT_EQ(l->getLayers().size(), 2u);
    Ink text = inkOf(layer(*l, Label::Layer::Role::Fill)),
        shadow = inkOf(layer(*l, Label::Layer::Role::Shadow));
    // Without blur the shadow is the same shape moved, so the offset comes out exact and needs no
    // pixel tolerance.
    EXPECT_FLOAT_EQ(shadow.x0 - text.x0, 2.f);
    EXPECT_FLOAT_EQ(shadow.y0 - text.y0, -2.f);
    EXPECT_EQ(l->getContent().value, "Resources are");
}

TEST_F(LabelText, MissingFontFileStillShowsTextWithOneLogLine) {
    RefPtr<Label> a = Label::createWithTTF("Maza", "not-a-font-here.ttf", 80.f);
    RefPtr<Label> b = Label::createWithTTF("Maza", "not-a-font-here.ttf", 80.f);
    std::size_t mentions = 0;
    // Counts just the lines naming this file, as other fonts may be reported too. Two labels ask
    // for it, so one mention shows that the failure is remembered; the name must stay unused
    // elsewhere in the same process.
    for (const std::string& line : lines) mentions += line.find("not-a-font-here.ttf") != std::string::npos;
    EXPECT_EQ(mentions, 1u);
    EXPECT_FALSE(a->getLayers().empty());
}

}  // namespace
}  // namespace vel
