// An off-screen OpenGL ES 2 context for tests and benchmarks: an EGL pbuffer on Mesa's
// surfaceless platform (no display, no GPU needed: llvmpipe draws it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vel::testing {

class EglPbuffer {
public:
    // A current context with a width x height RGBA8 pbuffer, or null (and why).
    static std::unique_ptr<EglPbuffer> create(int width, int height, std::string* why = nullptr);
    ~EglPbuffer();

    // A new context and surface of this size; the old context and every object in it are gone
    // (what a device does when the surface is created again).
    bool recreate(int width, int height);
    // A new surface of this size for the same context (the window was resized or turned).
    bool resize(int width, int height);
    bool makeCurrent();
    int width() const { return width_; }
    int height() const { return height_; }
    // The surface's pixels, first row on top, as premultiplied ARGB words.
    std::vector<uint32_t> readPixels() const;
    const std::string& renderer() const { return renderer_; }

private:
    EglPbuffer() = default;
    bool open(int width, int height, std::string* why);
    void close();

    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string renderer_;
};

}  // namespace vel::testing
