/*
 * Checks how fonts are loaded from the bundle, the system, raw bytes and asset names, and how
 * glyphs are drawn and cached. Failed loads from memory must give a reason, while failed loads by
 * asset name must give the bundled font and one log line. To watch that line, CapturedLog takes
 * over the log for its scope, and the FontAssets fixture puts a scratch directory on the search
 * path for the files the tests write.
 */
#include "engine/text/internal/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/text/internal/text_raster.h"
#include "engine/text/internal/utf8.h"

namespace vel {
namespace {

// Takes over the process-wide log sink while it lives and puts the old one back at the end. Nested
// captures must end in reverse order, which scoped locals do by themselves.
class CapturedLog {
public:
    CapturedLog() {
        // The sink holds this object's address, so the object must stay where it is until the
        // destructor has run. Lines are copied into strings because a view need not outlive the
        // call.
        previous_ = setLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~CapturedLog() { setLogSink(previous_); }
    std::vector<std::string> lines;

private:
    LogSink previous_;
};

TEST(Font, BundledAndSystemFontsLoad) {
    RefPtr<Font> bundled = bundledFont();
    ASSERT_TRUE(bundled);
    EXPECT_GT(bundled->advance(U'W'), bundled->advance(U'i'));
    // Metrics are per unit of font size: a line height between 1 and 1.5 means 50 to 75 at size
    // 50.
    EXPECT_GT(bundled->lineHeight(), 1.f);
    EXPECT_LT(bundled->lineHeight(), 1.5f);
    EXPECT_GT(bundled->ascender(), 0.5f);
    EXPECT_TRUE(systemFont("arial"));
    EXPECT_EQ(systemFont("arial"), systemFont("arial"));  // shared, not reloaded
}

TEST(Font, DamagedBytesAreRejectedWithAReason) {
    const std::vector<std::vector<uint8_t>> damaged = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'},
        {0x00, 0x01, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x80},  // a TrueType header and nothing else
    };
    for (const auto& bytes : damaged) {
        std::string error;
        EXPECT_FALSE(Font::fromMemory(bytes, "broken.ttf", &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Font, OutlineGrowsTheGlyphByItsWidth) {
    RefPtr<Font> f = bundledFont();
    ASSERT_TRUE(f);
    const GlyphBitmap* fill = f->glyph(U'O', 50.f, 0.f);
    ASSERT_TRUE(fill);
    // Copied out before the next glyph() call, so the comparison does not rest on the first bitmap
    // staying in the cache.
    int fillW = fill->width, fillH = fill->height;
    const GlyphBitmap* outline = f->glyph(U'O', 50.f, 4.f);
    ASSERT_TRUE(outline);
    // An outline of 4 adds 4 on both sides, hence 8; the tolerance of 2 leaves room for rounding
    // to whole pixels.
    EXPECT_NEAR(outline->width, fillW + 8, 2);
    EXPECT_NEAR(outline->height, fillH + 8, 2);
    EXPECT_EQ(f->glyph(U' ', 50.f, 0.f), nullptr);  // no ink
}

TEST(Font, AFullGlyphCacheLetsGoOfItsOldestGlyphsOnly) {
    std::ifstream in(bundledFontFile(), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // A font of its own, so the test starts with an empty cache and does not push glyphs out of
    // the shared bundled font.
    RefPtr<Font> f = Font::fromMemory(std::move(bytes), "own cache", nullptr);
    ASSERT_TRUE(f);
    // Big glyphs at ever new sizes, as a shrinking label asks for them, until well past the limit.
    std::size_t most = 0, fewestWhenFull = SIZE_MAX;
    int insertsWhenFull = 0;
    for (int size = 120; size < 600 && insertsWhenFull < 200; ++size) {
        for (char32_t cp = U'A'; cp <= U'Z'; ++cp) {
            const std::size_t before = f->cachedGlyphs();
            ASSERT_TRUE(f->glyph(cp, float(size), 0.f));
            ASSERT_LE(f->cachedGlyphBytes(), std::size_t(8) << 20);
            // A count that did not rise after a new glyph means something was dropped, so the
            // cache is full. From then on every insertion is counted, including those that happen
            // to raise the count.
            if (insertsWhenFull > 0 || f->cachedGlyphs() <= before) {
                ++insertsWhenFull;
                fewestWhenFull = std::min(fewestWhenFull, f->cachedGlyphs());
            }
            most = std::max(most, f->cachedGlyphs());
        }
    }
    // Without this check the last expectation would pass untested, as fewestWhenFull starts at the
    // largest possible value.
    ASSERT_GE(insertsWhenFull, 200) << most << " glyphs never filled the cache";
    // Each new glyph makes room by dropping a few of the oldest (they are smaller than the new
    // ones); the cache is never emptied at once.
    EXPECT_GT(fewestWhenFull, most / 2) << "of " << most;
}

class FontAssets : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(VEL_BINARY_DIR) / "test-tmp" / "font-assets";
        std::filesystem::create_directories(dir_);
        // Saved before the scratch directory is added, so TearDown restores the paths as they
        // were. The directory itself stays on disk between runs.
        saved_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(dir_.string(), true);
    }
    void TearDown() override { FileUtils::getInstance()->setSearchPaths(saved_); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::filesystem::path dir_;
    std::vector<std::string> saved_;
};

TEST_F(FontAssets, MissingOrDamagedFileFallsBackWithOneLogLine) {
    // The explicit length is needed because the bytes start with a zero, where a plain C string
    // would end: 4 header bytes and 7 letters make 11.
    write("damaged-font.ttf", std::string("\x00\x01\x00\x00garbage", 11));
    for (const char* name : {"no-such-font.ttf", "damaged-font.ttf"}) {
        CapturedLog log;
        RefPtr<Font> f = fontFromAsset(name);
        // The second request must be answered from the remembered failure, without another log
        // line.
        fontFromAsset(name);
        EXPECT_EQ(f, bundledFont()) << name;
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_NE(log.lines[0].find(name), std::string::npos);
    }
}

TEST_F(FontAssets, TrueTypeFileLoadsByAssetName) {
    ASSERT_FALSE(bundledFontFile().empty());
    // Overwriting is allowed because a copy from an earlier run may still be there; copy_file
    // would otherwise throw.
    std::filesystem::copy_file(bundledFontFile(), dir_ / "copied-face.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    CapturedLog log;
    RefPtr<Font> f = fontFromAsset("copied-face.ttf");
    ASSERT_TRUE(f);
    // The same face, but a separate font object under the asset's name. The equal advance below
    // shows that the copy was really read.
    EXPECT_NE(f, bundledFont());
    EXPECT_EQ(f->name(), "copied-face.ttf");
    EXPECT_FLOAT_EQ(f->advance(U'W'), bundledFont()->advance(U'W'));
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace vel
