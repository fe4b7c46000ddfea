// The tour's overview picture: every screenshot as a labelled thumbnail in a grid.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace desktop {

class ContactSheet {
public:
    // Longest side of a thumbnail in pixels.
    static constexpr int kThumb = 256;
    static constexpr int kColumns = 4;

    // Keeps a shrunk copy of frame with label under it.
    void add(const vel::Texture2D& frame, std::string label);
    std::size_t size() const { return thumbs_.size(); }
    // The whole sheet; empty (0 x 0) with no thumbnails.
    vel::RefPtr<vel::Texture2D> compose() const;
    bool save(const std::string& path) const;

private:
    struct Thumb {
        vel::RefPtr<vel::Texture2D> picture;
        std::string label;
    };
    std::vector<Thumb> thumbs_;
};

// Shrinks by averaging the source pixels under each target pixel.
vel::RefPtr<vel::Texture2D> shrink(const vel::Texture2D& src, int width, int height);

}  // namespace desktop
