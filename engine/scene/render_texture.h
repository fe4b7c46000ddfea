// A picture the game draws into: begin (with or without clearing), draw nodes as they stand,
// end; then show it, save it as PNG or hand its texture to new sprites.
//
// Design (0, 0) lands on the texture's bottom-left corner, one pixel per design unit, and rows
// are stored bottom-up as in a GPU target: a plain sprite made from getTexture() shows the
// picture upside down, a sprite flipped vertically shows it upright, and the render
// texture's own sprite (getSprite()) is upright. Drawing goes through the same compositor
// as the frame, so every blend function works here as it does on screen.
#pragma once

#include <future>
#include <string>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace vel {

class RenderTexture : public Node {
public:
    // width x height design units; starts fully transparent. Null for a size below 1 or
    // above the largest picture the engine handles.
    static RefPtr<RenderTexture> create(int width, int height);

    RenderTexture(int width, int height);
    ~RenderTexture() override;
    bool init() override;

    // Starts collecting; the picture keeps what it holds.
    void begin();
    // Starts collecting onto a cleared picture; components 0..1 (straight, not premultiplied).
    void beginWithClear(float r, float g, float b, float a);
    // Draws node and its children with their current transforms (the parents' too) and
    // state; visible false draws nothing. Outside begin()/end() it is drawn at once.
    void drawNode(Node* node);
    // The same in the space of `ancestor`: the transforms from node up to it apply, its own
    // and those above it do not, so a layer's content lands where it stands in the layer
    // however the layer itself is scaled. A node that does not descend from ancestor is
    // taken into ancestor's space through the world.
    void drawNode(Node* node, const Node* ancestor);
    // Composites what was collected since begin(), immediately.
    void end();
    // The same on a decode worker, for a big picture taken in the middle of a frame (a photo):
    // what was collected is fixed now, the nodes may change or go at once. Whatever draws from
    // or into the picture (on screen or in another render texture) or saves it waits for the
    // drawing first; the next frame starts by waiting for it.
    void endInBackground();
    // Done once the pixels of the last end are all there; any thread may wait on it (a worker
    // that encodes them). Asked for on the main thread.
    const std::shared_future<void>& drawn() const;
    // Clears the picture now.
    void clear(float r, float g, float b, float a);

    // Writes the picture upright as PNG with alpha; a relative path is taken inside the
    // writable directory. False (and a log line) when it cannot be written.
    bool saveToFile(const std::string& path) const;

    Texture2D* getTexture() const { return texture_.get(); }
    Sprite* getSprite() const { return sprite_.get(); }

private:
    void drawWith(Node* node, const AffineTransform& parentToTarget);

    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    Compositor compositor_;
    DrawList list_;
    // Pictures referenced by the pending list stay alive until end(), even when the node
    // that drew them is gone (a brush stamp is made, drawn and dropped).
    std::vector<RefPtr<const Texture2D>> pending_;
    std::shared_future<void> drawn_;
    bool inBackground_ = false;  // drawn_ is a drawing's on a worker
    bool collecting_ = false;
    bool clearPending_ = false;
    Color4B clearColor_{0, 0, 0, 0};
};

}  // namespace vel
