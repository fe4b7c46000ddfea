// Shows composed frames through OpenGL ES 2: the frame lives in one texture, drawn as one quad
// stretched over the surface. Used on Android; on the desktop through an EGL pbuffer (tests,
// benchmarks). Every call needs the presenter's GL context current on the calling thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/texture.h"

namespace vel {

class Gles2Presenter {
public:
    // What reached the GPU, for tests and benchmarks.
    struct Stats {
        uint64_t uploads = 0;       // frames that sent pixels
        uint64_t rowsUploaded = 0;  // rows sent, over all uploads
        uint64_t subImageCalls = 0;
        uint64_t draws = 0;
        uint64_t rebuilds = 0;  // GL objects made (first use, context loss)
    };

    Gles2Presenter() = default;
    Gles2Presenter(const Gles2Presenter&) = delete;
    Gles2Presenter& operator=(const Gles2Presenter&) = delete;
    // Deletes the GL objects: the context must still be current.
    ~Gles2Presenter();

    // The surface in pixels; the quad covers all of it.
    void setSurfaceSize(int width, int height);
    // Uploads the rows that differ from the frame last uploaded (every row after a rebuild or
    // a size change; none for the same frame version), then draws. False when GL failed.
    bool present(const Texture2D& frame);
    // Draws what the texture holds without touching it: the frame did not change but the
    // surface no longer shows it (a swap that does not keep the back buffer).
    bool redraw();
    // The context went away with every object in it (the surface was created again): forget
    // the handles without deleting them; the next present() rebuilds and uploads everything.
    void contextLost();

    const Stats& stats() const { return stats_; }

private:
    bool build();
    void upload(const Texture2D& frame);
    void uploadRows(const Texture2D& frame, int first, int last);
    bool draw();

    unsigned program_ = 0, texture_ = 0, buffer_ = 0;
    int positionAttribute_ = -1;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool hasTexture_ = false;  // the texture holds shadow_
    uint64_t uploadedVersion_ = 0;
    std::vector<uint32_t> shadow_;  // what the texture holds, to find the changed rows
    Stats stats_;
};

}  // namespace vel
