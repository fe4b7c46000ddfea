/*
 * Builds a layered figure from a table of rows and keeps the looks it shows in step with the
 * stored entries. buildFigure() walks the rows, expands a HeadSet row into the shared head rows,
 * files the sprites of each category in a slot, and ends with applyStored(), which brings the
 * stored values onto the fresh sprites. After that advance() steps one category at a time and
 * writes the new value back. The two picture lists walk the same rows without making nodes, so a
 * change to how pictures are chosen or named must reach them as well as show().
 */
#include <algorithm>

#include "engine/runtime/scene_pictures.h"
#include "engine/scene/layer.h"
#include "game/bride/bride.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

// A step that shows what is already there must not touch the node.
void setPicture(vel::Sprite* s, const std::string& picture) {
    if (s && s->getPictureName() != picture) s->setTexture(picture);
}

void setShown(vel::Sprite* s, bool shown) {
    if (s) s->setVisible(shown);
}

// Makeup slots come first, then dressup, and k counts from 1: makeup 1 gives 0, dressup 2 gives
// kMakeupCategories + 1. The pair must be one that findCategory() knows; find() and buildFigure()
// ask it first.
std::size_t slotIndex(Look look, int k) {
    return std::size_t((look == Look::Makeup ? 0 : kMakeupCategories) + k - 1);
}

// tableNodes has one entry per row of the variant's own table, so a row's parent number indexes it
// directly. Figure::nodes_ cannot serve for that, as it also holds the nodes of the head set.
struct Builder {
    Figure& fig;
    BuildOptions options;
    std::vector<vel::Node*> tableNodes;

    vel::Node* parentOf(const FigureRow& r, vel::Node* figureParent) const {
        if (r.parent == kOnFigureParent) return figureParent;
        // The list grows while the table is walked, so only an earlier row can be a parent. A
        // later row, or a HeadSet row with its null entry, falls back to the figure's parent.
        std::size_t i = std::size_t(r.parent);
        return i < tableNodes.size() && tableNodes[i] ? tableNodes[i] : figureParent;
    }

    static vel::Vec2 placeIn(const FigureRow& r, vel::Node* parent) {
        switch (r.place) {
            case Place::ParentCentre: {
                // The result is in the parent's own coordinates: a parent of 200 by 100 gives
                // (100, 50).
                vel::Size size = parent->getContentSize();
                return {size.width * 0.5f, size.height * 0.5f};
            }
            case Place::ScreenCentre:
                return screenCentre();
            case Place::At:
                break;
        }
        return r.at;
    }
};

// What a row is built with; empty for a container or a head set.
std::string rowPicture(const FigureRow& r, const Category* c, BuildOptions options) {
    bool second = r.kind == RowKind::SecondLayer;
    // The order decides: a bouquet's numbered picture first, then the row's own picture, then the
    // category's build picture.
    if (r.kind == RowKind::Bouquet) return formatted(r.format, options.bouquet);
    if (r.picture) return r.picture;
    if (c && (r.kind == RowKind::Layer || second)) return second ? c->secondBuildPicture : c->buildPicture;
    return {};
}

// The value format of a layer row; null for other rows.
const char* rowFormat(const FigureRow& r, const Category* c) {
    bool second = r.kind == RowKind::SecondLayer;
    if (!c || !(r.kind == RowKind::Layer || second)) return nullptr;
    return r.format ? r.format : (second ? c->secondFormat : c->format);
}

}  // namespace

// Lists what buildFigure() would show for this variant with the values stored now. A layer can add
// two names: the picture its sprite is created with and the one applyStored() swaps in. Stored
// value 3 with a pictureOffset of 1 adds the format filled with 4. Names are appended to what is
// already there, and repeats are kept.
void figurePictures(const FigureVariant& variant, std::vector<std::string>& into, BuildOptions options) {
    auto add = [&](const FigureRow& r) {
        const Category* c = findCategory(r.look, r.k);
        if (std::string p = rowPicture(r, c, options); !p.empty()) into.push_back(std::move(p));
        const char* format = rowFormat(r, c);
        int v = c ? *maintainEntry(r.look, r.k) : 0;
        // What applyStored() shows: nothing more for value 0, a colour for a tinted category.
        if (format && v != 0 && !c->tinted) into.push_back(formatted(format, v + c->pictureOffset));
    };
    for (const FigureRow& r : variant.rows) {
        if (r.kind != RowKind::HeadSet) {
            add(r);
            continue;
        }
        for (const FigureRow& h : headSetRows()) add(h);
    }
}

void nextLookPictures(const FigureVariant& variant, Look look, int k, std::vector<std::string>& into) {
    const Category* c = findCategory(look, k);
    // A tinted category steps by colour on the same picture, so there is nothing new to list.
    if (!c || c->tinted) return;
    // advance()'s step from the stored value; a hidden layer's picture is never seen.
    int v = *maintainEntry(look, k);
    int next = v < c->largest ? v + 1 : 0;
    if (next == 0 && c->hiddenAtZero) return;
    auto add = [&](const FigureRow& r) {
        // The first and the second layer row of the category both match, so one step can add two
        // names.
        if (r.look != look || r.k != k) return;
        if (const char* format = rowFormat(r, c)) into.push_back(formatted(format, next + c->pictureOffset));
    };
    for (const FigureRow& r : variant.rows) {
        if (r.kind != RowKind::HeadSet) {
            add(r);
            continue;
        }
        for (const FigureRow& h : headSetRows()) add(h);
    }
}

Figure::Layers& Figure::slot(Look look, int k) { return layers_[slotIndex(look, k)]; }

// Null for an unknown category and for one without a Layer row in this figure. A non-null result
// therefore has a first sprite, which callers use without a check; second may still be null.
const Figure::Layers* Figure::find(Look look, int k) const {
    if (!findCategory(look, k)) return nullptr;
    const Layers& l = layers_[slotIndex(look, k)];
    return l.first ? &l : nullptr;
}

vel::Sprite* Figure::layer(Look look, int k, bool second) const {
    const Layers* l = find(look, k);
    if (!l) return nullptr;
    return second ? l->second : l->first;
}

int Figure::value(Look look, int k) const {
    vel::Sprite* carrier = layer(look, k);
    return carrier ? carrier->getTag() : 0;
}

// Looks the name up in the table rows, not on the sprites, so a later texture change does not
// matter, and takes the first match. Only Picture rows count; those are built as sprites, which is
// what makes the cast valid.
vel::Sprite* Figure::built(std::string_view picture) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const FigureRow* r = rows_[i];
        if (r && r->kind == RowKind::Picture && r->picture && picture == r->picture) {
            return static_cast<vel::Sprite*>(nodes_[i]);
        }
    }
    return nullptr;
}

// Sets colour or picture only; the callers see to visibility and to the tag.
void Figure::show(const Category& c, const Layers& l, int v) {
    if (c.tinted) {
        for (vel::Sprite* s : {l.first, l.second})
            if (s) s->setColor(makeupColour(v));
        return;
    }
    // A hidden layer's picture is never seen, so frame 0 of those is never loaded.
    if (v == 0 && c.hiddenAtZero) return;
    if (l.format) setPicture(l.first, formatted(l.format, v + c.pictureOffset));
    if (l.secondFormat) setPicture(l.second, formatted(l.secondFormat, v + c.pictureOffset));
}

void Figure::advance(Look look, int k) {
    const Category* c = findCategory(look, k);
    const Layers* l = find(look, k);
    if (!c || !l) return;
    // The layers are shown before the step is known; a step that wraps to 0 hides them again
    // below.
    if (c->hiddenAtZero) {
        setShown(l->first, true);
        setShown(l->second, true);
    }
    // A figure whose tags were never set shows value 0.
    int t = std::max(0, l->first->getTag());
    // With a largest value of 3 the steps run 0, 1, 2, 3, 0. A negative tag was raised to 0, so
    // its first step gives 1.
    int v = t < c->largest ? t + 1 : 0;
    if (v == 0 && c->hiddenAtZero) {
        setShown(l->first, false);
        setShown(l->second, false);
    }
    // The tag answers value() for this figure, the stored entry feeds the next figure built. Both
    // are written before replan(), since the picture lists above read the stored entry.
    l->first->setTag(v);
    *maintainEntry(look, k) = v;
    show(*c, *l, v);
    // Scenes ahead show the new look: their prefetch follows it.
    vel::ScenePictures::getInstance()->replan();
}

// Expects layers in their value 0 state, as buildFigure() leaves them: a stored 0 is skipped, so
// nothing is hidden or set back here.
void Figure::applyStored() {
    for (Look look : {Look::Makeup, Look::Dressup}) {
        int count = look == Look::Makeup ? kMakeupCategories : kDressupCategories;
        for (int k = 1; k <= count; ++k) {
            const Layers* l = find(look, k);
            int v = *maintainEntry(look, k);
            if (!l || v == 0) continue;
            const Category& c = *findCategory(look, k);
            if (c.hiddenAtZero) {
                setShown(l->first, true);
                setShown(l->second, true);
            }
            show(c, *l, v);
            l->first->setTag(v);
        }
    }
}

void Figure::followEyes(vel::Vec2 world) { followEyes(world, eyeFollow_); }

void Figure::followEyes(vel::Vec2 world, float factor) {
    if (const Layers* eyes = find(Look::Makeup, 4))
        EyePair{eyes->first, eyes->second, eyeBaseLeft_, eyeBaseRight_}.follow(world, factor);
}

void Figure::homeEyes() {
    if (const Layers* eyes = find(Look::Makeup, 4))
        EyePair{eyes->first, eyes->second, eyeBaseLeft_, eyeBaseRight_}.home();
}

void EyePair::follow(vel::Vec2 world, float factor) const {
    auto one = [&](vel::Node* eye, vel::Vec2 base) {
        if (!eye || !eye->getParent()) return;
        vel::Vec2 touch = eye->getParent()->convertToNodeSpace(world);
        // Measured from the home position each time, so repeated calls do not drift. With home x
        // 100, touch x 200 and factor 0.1 the eye goes to 110. The touch is first turned into the
        // parent's space, which lets the same code serve a head inside a scaled container.
        eye->setPosition(base - (base - touch) * factor);
    };
    one(left, homeLeft);
    one(right, homeRight);
}

void EyePair::home() const {
    if (left) left->setPosition(homeLeft);
    if (right) right->setPosition(homeRight);
}

Figure buildFigure(vel::Node* figureParent, const FigureVariant& variant, BuildOptions options) {
    Figure fig;
    fig.eyeFollow_ = variant.eyeFollow;
    Builder b{fig, options, {}};

    auto add = [&](const FigureRow& r, vel::Node* parent, vel::Vec2 at) -> vel::Node* {
        vel::Node* node = nullptr;
        if (r.kind == RowKind::Container) {
            vel::RefPtr<vel::Layer> container = vel::Layer::create();
            parent->addChild(container.get(), r.z);
            container->setPosition(at);
            container->setScale(r.scale);
            fig.head_ = container.get();
            node = container.get();
        } else {
            const Category* c = findCategory(r.look, r.k);
            bool second = r.kind == RowKind::SecondLayer;
            vel::Sprite* s =
                createSprite(parent, rowPicture(r, c, options), at, unsigned(r.z), r.scale, r.scale);
            s->setAnchorPoint(r.anchor);
            s->setFlippedX(r.flippedX);
            if (c && (r.kind == RowKind::Layer || second)) {
                Figure::Layers& l = fig.slot(r.look, r.k);
                (second ? l.second : l.first) = s;
                (second ? l.secondFormat : l.format) = rowFormat(r, c);
            }
            if (r.kind == RowKind::Bouquet) fig.bouquet_ = s;
            node = s;
        }
        // Both lists grow together, so one index names a node and its row; built() relies on it.
        // The row is kept by address, so the table must outlive the figure.
        fig.nodes_.push_back(node);
        fig.rows_.push_back(&r);
        return node;
    };

    for (const FigureRow& r : variant.rows) {
        vel::Node* parent = b.parentOf(r, figureParent);
        if (r.kind != RowKind::HeadSet) {
            b.tableNodes.push_back(add(r, parent, Builder::placeIn(r, parent)));
            continue;
        }
        // The head set takes one null entry here to keep parent numbers equal to table positions.
        // Its own nodes go to nodes_ only; otherwise every later row number would be shifted.
        b.tableNodes.push_back(nullptr);
        fig.nodes_.push_back(nullptr);
        fig.rows_.push_back(&r);
        for (const FigureRow& h : headSetRows()) {
            // The necklace is the one head row whose place differs between variants, so it takes
            // the HeadSet row's. The head rows all hang on that row's parent; their own parent
            // field is not read.
            bool necklace = h.kind == RowKind::Layer && h.look == Look::Makeup && h.k == 10;
            add(h, parent, necklace ? r.at : Builder::placeIn(h, parent));
        }
    }

    if (const Figure::Layers* eyes = fig.find(Look::Makeup, 4)) {
        // Taken before anything can move the eyes, as follow() and home() both work from these
        // positions.
        fig.eyeBaseLeft_ = eyes->first->getPosition();
        if (eyes->second) fig.eyeBaseRight_ = eyes->second->getPosition();
    }
    for (Look look : {Look::Makeup, Look::Dressup}) {
        int count = look == Look::Makeup ? kMakeupCategories : kDressupCategories;
        for (int k = 1; k <= count; ++k) {
            const Figure::Layers* l = fig.find(look, k);
            if (!l) continue;
            if (variant.resetTags) l->first->setTag(0);
            // Must run before applyStored(), which shows again only the layers with a stored value
            // other than 0.
            if (findCategory(look, k)->hiddenAtZero) {
                setShown(l->first, false);
                setShown(l->second, false);
            }
        }
    }
    fig.applyStored();
    return fig;
}

}  // namespace game
