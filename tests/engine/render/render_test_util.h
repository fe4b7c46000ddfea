// Small builders shared by the render tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/file_utils.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace vel::test {

inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}
inline uint32_t chan(uint32_t p, int shift) { return (p >> shift) & 255u; }

// A valid premultiplied pixel (colour never above alpha).
inline uint32_t randomPremultiplied(std::mt19937& rng) {
    uint32_t a = rng() % 4 == 0 ? (rng() % 2) * 255 : rng() % 256;  // plenty of 0 and 255
    auto c = [&] { return a == 0 ? 0u : uint32_t(rng() % (a + 1)); };
    uint32_t r = c(), g = c(), b = c();
    return argb(a, r, g, b);
}

inline RefPtr<Texture2D> randomTexture(std::mt19937& rng, int w, int h) {
    auto t = makeRef<Texture2D>(w, h);
    for (int i = 0; i < w * h; ++i) t->argb()[i] = randomPremultiplied(rng);
    return t;
}

inline RefPtr<Texture2D> filledTexture(int w, int h, uint32_t px) {
    auto t = makeRef<Texture2D>(w, h);
    std::fill_n(t->argb(), w * h, px);
    return t;
}

// Texel (i, j) lands on target pixel (x + i, y + j): first texel row on the target's row y.
inline DrawCommand alignedQuad(const Texture2D* t, float x, float y) {
    DrawCommand c;
    c.texture = t;
    c.kind =
        t->format() == Texture2D::Format::A8 ? DrawCommand::Kind::GlyphMask : DrawCommand::Kind::TexturedQuad;
    c.texRect = Rect(0, 0, float(t->width()), float(t->height()));
    c.quadSize = Size(float(t->width()), float(t->height()));
    c.transform = AffineTransform{1, 0, 0, -1, x, y + float(t->height())};
    return c;
}

// Pictures read through the texture cache: a folder of the test's own is searched first, then
// the given folders; the cache starts and ends empty, and the log lines are kept to check.
class TextureFolderTest : public ::testing::Test {
protected:
    TextureFolderTest(const std::string& folder, std::vector<std::filesystem::path> alsoSearched)
        : dir_(std::filesystem::path(VEL_BINARY_DIR) / "test-tmp" / folder) {
        folders_.push_back(dir_);
        folders_.insert(folders_.end(), alsoSearched.begin(), alsoSearched.end());
    }
    void SetUp() override {
        std::filesystem::create_directories(dir_);
        saved_ = FileUtils::getInstance()->getSearchPaths();
        std::vector<std::string> paths;
        for (const std::filesystem::path& d : folders_) paths.push_back(d.string() + "/");
        FileUtils::getInstance()->setSearchPaths(paths);
        TextureCache::getInstance()->removeAllTextures();
        resetLogOnce();
        previous_ = setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        // What the workers still hold is collected here, not in the next test.
        TextureCache::getInstance()->waitForPrefetches();
        setLogSink(previous_);
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(saved_);
    }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    [[nodiscard]] bool save(const Texture2D& t, const std::string& name) const {
        return saveTextureAsPng(t, (dir_ / name).string());
    }
    // Where the cache finds the file: the first folder that holds it.
    std::string pathOf(const std::string& name) const {
        for (const std::filesystem::path& d : folders_)
            if (std::filesystem::exists(d / name)) return (d / name).string();
        return {};
    }
    int linesNaming(const std::string& name) const {
        return int(std::count_if(lines_.begin(), lines_.end(),
                                 [&](const std::string& l) { return l.find(name) != std::string::npos; }));
    }

    std::filesystem::path dir_;
    std::vector<std::filesystem::path> folders_;
    std::vector<std::string> saved_;
    LogSink previous_;
    std::vector<std::string> lines_;
};

}  // namespace vel::test
