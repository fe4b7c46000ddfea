/*
 * Finds font files, opens them through FreeType and keeps both the faces and their rendered
 * glyphs. The lookups by family or asset name go through one process-wide cache, and on failure
 * they fall back to the bundled font and cache that under the requested name. Loading ends in
 * Font::fromMemory, which validates the face and reads its metrics in units of the font size.
 * After that, advance() serves layout with widths measured on first use, and glyph() renders
 * bitmaps into a per-font cache that drops the oldest when full. Nothing here locks, and even
 * const measuring writes to the face and its tables.
 */
#include "engine/text/internal/font.h"

#ifndef VEL_TEXT_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The Clang test is
// nested because a compiler without __has_feature could not parse the call on the same line.
#define VEL_TEXT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEL_TEXT_ASAN 1
#endif
#endif
#ifdef VEL_TEXT_ASAN
// fontconfig loses a few bytes while parsing its own configuration files; that is not ours to fix.
// Weak, so another module may provide the list instead.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace vel {
namespace {

constexpr std::size_t kMaxGlyphCacheBytes = 8u << 20;
// Sizes and outline widths are 26.6 fixed point, 64 units to the pixel. Both limits stay far below
// 2^24, which the packed key in glyph() relies on.
constexpr FT_F26Dot6 kMaxPixelSize26 = 2048 * 64;
constexpr FT_Fixed kMaxOutline26 = 256 * 64;
// Half of the cache budget at one byte per pixel, so a single glyph fits once enough old ones are
// dropped.
constexpr std::size_t kMaxGlyphPixels = 4u << 20;

FT_Library library() {
    // Lives for the whole process: faces in the shared cache may be released after main.
    static FT_Library lib = [] {
        // The static initialiser runs once, so a failure is logged once and later callers get the
        // same null handle.
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) logLine("text: FreeType failed to start; labels stay empty");
        return l;
    }();
    return lib;
}

// The map is allocated and never freed, so no font is destroyed during static teardown. Keys are
// "bundled" or carry a "system:" or "asset:" prefix, which keeps a family and an asset of the same
// name apart.
std::map<std::string, RefPtr<Font>, std::less<>>& fontCache() {
    static auto* cache = new std::map<std::string, RefPtr<Font>, std::less<>>;
    return *cache;
}

// Opening at the end makes tellg() the file size, so an oversized file is refused before memory is
// allocated for it. A short read counts as failure.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0 || std::size_t(size) > kMaxFontFileBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

struct FontMatch {
    std::string file;
    int index = 0;
    std::string family;
};

#ifdef VEL_TEXT_NO_FONTCONFIG
constexpr int kBoldWeight = 200;

// A device has no fontconfig: every family is the system's own sans-serif face, as the device's
// text views show a name they do not know; bold where the system has a bold file.
std::optional<FontMatch> matchFont(const std::string&, int weight) {
    static const char* const kFaces[] = {"/system/fonts/Roboto-Bold.ttf", "/system/fonts/DroidSans-Bold.ttf",
                                         "/system/fonts/Roboto-Regular.ttf", "/system/fonts/DroidSans.ttf"};
    // Bold starts at the first entry and can fall through to the regular files; any other weight
    // starts at index 2 and skips the bold ones.
    for (std::size_t i = weight == kBoldWeight ? 0 : 2; i < std::size(kFaces); ++i)
        if (std::ifstream(kFaces[i]).good()) return FontMatch{kFaces[i], 0, "sans-serif"};
    return std::nullopt;
}
#else
constexpr int kBoldWeight = FC_WEIGHT_BOLD;

// The family goes in as a plain pattern value, never parsed, so a name cannot smuggle in
// other pattern properties.
std::optional<FontMatch> matchFont(const std::string& family, int weight) {
    static bool ready = FcInit() == FcTrue;
    if (!ready) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // A negative weight adds no constraint and leaves the choice to fontconfig's configuration and
    // defaults.
    if (weight >= 0) FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    // FcFontMatch expects both substitutions to have been applied to the pattern. It then returns
    // the closest font it has, which may belong to another family, so a caller that needs an exact
    // family must compare the result.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    FontMatch out;
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    // The returned strings belong to the match pattern, so they are copied into out before the
    // pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        out.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
        out.family = reinterpret_cast<const char*>(fam);
    FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
    FcPatternDestroy(match);
    if (out.file.empty()) return std::nullopt;
    return out;
}
#endif

// Writes through error without checking it, so callers must pass a valid pointer.
RefPtr<Font> loadFile(const FontMatch& m, std::string name, std::string* error) {
    auto bytes = readFile(m.file);
    if (!bytes) {
        *error = "cannot read " + m.file;
        return nullptr;
    }
    return Font::fromMemory(std::move(*bytes), std::move(name), error);
}

}  // namespace

struct Font::Impl {
    std::vector<uint8_t> bytes;  // FreeType reads the face from here for its whole life
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    float invUnitsPerEm = 0.f;
    float ascender = 0.f, lineHeight = 0.f;
    mutable std::vector<float> advances;  // per glyph index, NaN until measured
    // The size last set on the face, in 26.6 units; 0 until the first glyph is rendered.
    FT_F26Dot6 currentSize = 0;
    std::unordered_map<uint64_t, GlyphBitmap> glyphs;
    std::deque<uint64_t> order;  // keys of glyphs, oldest first
    // Sum of the pixel bytes in glyphs. It must change together with the map, as remember() evicts
    // by it.
    std::size_t glyphBytes = 0;

    // The body runs before the members are destroyed, so FreeType releases the face while bytes
    // still exists. The null checks cover an Impl abandoned halfway through fromMemory().
    ~Impl() {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
    }

    // A character the font lacks gives index 0, the font's missing-glyph shape, so it is still
    // measured and drawn.
    FT_UInt indexOf(char32_t cp) const { return FT_Get_Char_Index(face, cp); }

    // Works in font units and scales to a font size of 1: an advance of 600 in a face with 1000
    // units per em gives 0.6. A glyph that fails to load is stored as 0, which replaces the NaN
    // marker, so it is not tried again.
    float advanceOf(FT_UInt index) const {
        if (index >= advances.size()) return 0.f;
        float& a = advances[index];
        if (std::isnan(a)) {
            a = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) == 0
                    ? float(face->glyph->advance.x) * invUnitsPerEm
                    : 0.f;
            if (!std::isfinite(a) || a < 0.f) a = 0.f;
        }
        return a;
    }

    // Over the limit the oldest glyphs go, as many as the new one needs room: emptying the
    // whole cache at once freed thousands of bitmaps in one frame (about 5 ms while a label typed),
    // and the label's own glyphs were drawn again right after.
    void remember(uint64_t key, GlyphBitmap g) {
        // The key must not be in the cache yet. A duplicate would put it into order twice, and the
        // second eviction would look up an entry already erased. glyph() meets this by calling
        // here only after a miss. Entries without pixels add no bytes but still take their turn in
        // the queue.
        while (!order.empty() && glyphBytes + g.pixels.size() > kMaxGlyphCacheBytes) {
            auto old = glyphs.find(order.front());
            order.pop_front();
            glyphBytes -= old->second.pixels.size();
            glyphs.erase(old);
        }
        glyphBytes += g.pixels.size();
        glyphs.emplace(key, std::move(g));
        order.push_back(key);
    }
};

namespace {

// Returns a glyph with no pixels for anything other than 8-bit grey coverage, for an empty bitmap
// and for one over the pixel limit. Rows are packed without padding, so the result's stride is its
// width.
GlyphBitmap copyBitmap(const FT_Bitmap& bm, int left, int top) {
    GlyphBitmap g;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
    if (std::size_t(bm.width) * bm.rows > kMaxGlyphPixels) return g;
    g.left = left;
    g.top = top;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.pixels.resize(std::size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        // A negative pitch means the rows are stored bottom up. With 3 rows and a pitch of -8, the
        // top row starts at byte 16.
        if (bm.pitch < 0) row = bm.buffer + std::ptrdiff_t(g.height - 1 - y) * -bm.pitch;
        std::copy_n(row, g.width, g.pixels.data() + std::size_t(y) * g.width);
    }
    return g;
}

}  // namespace

Font::Font(std::unique_ptr<Impl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Font::~Font() = default;

// The bytes move into impl before the face is opened, because FreeType keeps pointing into that
// buffer instead of copying it. Each early return lets ~Impl release whatever had been created by
// then.
RefPtr<Font> Font::fromMemory(std::vector<uint8_t> bytes, std::string name, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    std::string ignored;
    if (!error) error = &ignored;
    FT_Library lib = library();
    if (!lib) {
        *error = "FreeType is not available";
        return nullptr;
    }
    if (impl->bytes.empty() ||
        FT_New_Memory_Face(lib, impl->bytes.data(), FT_Long(impl->bytes.size()), 0, &impl->face) != 0) {
        impl->face = nullptr;
        *error = "not a font file FreeType can read";
        return nullptr;
    }
    FT_Face f = impl->face;
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0 || f->num_glyphs <= 0) {
        *error = "not a scalable font";
        return nullptr;
    }
    if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) {
        *error = "no Unicode character map";
        return nullptr;
    }
    if (FT_Stroker_New(lib, &impl->stroker) != 0) {
        impl->stroker = nullptr;
        *error = "FreeType cannot stroke";
        return nullptr;
    }
    impl->invUnitsPerEm = 1.f / float(f->units_per_EM);
    // With 1000 units per em, an ascender of 800 and a height of 1200 become 0.8 and 1.2. The
    // clamps keep absurd values in a damaged font from reaching layout, and the lower bound keeps
    // the line height above zero. An ascender of zero or less is replaced by 0.8 of the line
    // height.
    impl->ascender = std::clamp(float(f->ascender) * impl->invUnitsPerEm, 0.f, 4.f);
    impl->lineHeight = std::clamp(float(f->height) * impl->invUnitsPerEm, 0.1f, 8.f);
    if (impl->ascender <= 0.f) impl->ascender = 0.8f * impl->lineHeight;
    impl->advances.assign(std::size_t(f->num_glyphs), std::numeric_limits<float>::quiet_NaN());
    return RefPtr<Font>(new Font(std::move(impl), std::move(name)));
}

float Font::advance(char32_t cp) const {
    // A tab is as wide as one space; there are no tab stops.
    if (cp == U'\t') cp = U' ';
    if (cp < 0x20) return 0.f;  // control characters take no room
    return impl_->advanceOf(impl_->indexOf(cp));
}

float Font::ascender() const { return impl_->ascender; }
float Font::lineHeight() const { return impl_->lineHeight; }

std::size_t Font::cachedGlyphs() const { return impl_->glyphs.size(); }

std::size_t Font::cachedGlyphBytes() const { return impl_->glyphBytes; }

const GlyphBitmap* Font::glyph(char32_t cp, float pixelSize, float outline) {
    // Control characters and the space have no ink, so they return before touching the cache.
    if (cp <= 0x20 || !std::isfinite(pixelSize) || !std::isfinite(outline)) return nullptr;
    Impl& m = *impl_;
    FT_UInt index = m.indexOf(cp);
    FT_F26Dot6 size = std::clamp<FT_F26Dot6>(std::lround(pixelSize * 64.f), 0, kMaxPixelSize26);
    FT_Fixed stroke = std::clamp<FT_Fixed>(std::lround(outline * 64.f), 0, kMaxOutline26);
    if (size == 0 || index > 0xFFFF) return nullptr;
    // Glyph index in the top 16 bits, size in the next 24, outline in the low 24. Glyph 36 at 12.5
    // pixels without outline is 36, 800 and 0. The index check above keeps high bits from being
    // shifted out, which would make two glyphs share a key.
    const uint64_t key = uint64_t(index) << 48 | uint64_t(size) << 24 | uint64_t(stroke);
    if (auto it = m.glyphs.find(key); it != m.glyphs.end())
        return it->second.pixels.empty() ? nullptr : &it->second;

    GlyphBitmap g;
    // At 72 dpi a point equals a pixel, so size is the em height in pixels. If FreeType refuses
    // the size, currentSize stays different and the load below is skipped instead of rendering at
    // the old size.
    if (m.currentSize != size && FT_Set_Char_Size(m.face, 0, size, 72, 72) == 0) m.currentSize = size;
    if (m.currentSize == size && FT_Load_Glyph(m.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        m.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (stroke == 0) {
            if (FT_Render_Glyph(m.face->glyph, FT_RENDER_MODE_NORMAL) == 0)
                g = copyBitmap(m.face->glyph->bitmap, m.face->glyph->bitmap_left, m.face->glyph->bitmap_top);
        } else {
            FT_Glyph shape = nullptr;
            // Takes a copy of the outline out of the face's glyph slot, which this function then
            // owns. The two conversions below replace shape and free the previous object when they
            // succeed, and leave it alone when they fail, so the single FT_Done_Glyph is right on
            // each path.
            if (FT_Get_Glyph(m.face->glyph, &shape) == 0) {
                FT_Stroker_Set(m.stroker, stroke, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
                // The outer border, filled, is the glyph grown by the outline width.
                if (FT_Glyph_StrokeBorder(&shape, m.stroker, false, true) == 0 &&
                    FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
                    auto* bg = reinterpret_cast<FT_BitmapGlyph>(shape);
                    g = copyBitmap(bg->bitmap, bg->left, bg->top);
                }
                FT_Done_Glyph(shape);
            }
        }
    }
    // Failures and glyphs without ink are stored too, as empty bitmaps, so the next request is
    // answered by the lookup instead of another render. Storing may evict older bitmaps, which is
    // what ends the life of pointers returned earlier.
    m.remember(key, std::move(g));
    const GlyphBitmap& stored = m.glyphs.at(key);
    return stored.pixels.empty() ? nullptr : &stored;
}

namespace {

std::optional<FontMatch> bundledMatch() {
#ifdef VEL_TEXT_NO_FONTCONFIG
    return matchFont("sans-serif", kBoldWeight);  // no DejaVu on a device: its own bold sans stands in
#else
    auto m = matchFont("DejaVu Sans", kBoldWeight);
    // The family is compared because fontconfig offers a substitute when the requested one is not
    // installed.
    if (!m || m->family != "DejaVu Sans") return std::nullopt;
    return m;
#endif
}

}  // namespace

std::string bundledFontFile() {
    auto m = bundledMatch();
    return m ? m->file : std::string();
}

RefPtr<Font> bundledFont() {
    auto& cache = fontCache();
    if (auto it = cache.find("bundled"); it != cache.end()) return it->second;
    RefPtr<Font> font;
    std::string error = "not installed";
    if (auto m = bundledMatch()) font = loadFile(*m, "DejaVu Sans Bold", &error);
    if (!font) logLine("text: bundled font DejaVu Sans Bold unusable (" + error + "); labels stay empty");
    // A null result is cached as well, so the search and the log line happen once.
    cache.emplace("bundled", font);
    return font;
}

RefPtr<Font> systemFont(std::string_view family) {
    std::string key = "system:" + std::string(family);
    auto& cache = fontCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    RefPtr<Font> font;
    std::string error = "no match";
    if (auto m = matchFont(std::string(family), -1)) font = loadFile(*m, std::string(family), &error);
    if (!font) {
        logLine("text: system font \"" + std::string(family) + "\" unusable (" + error +
                "); using the bundled font");
        font = bundledFont();
    }
    // The fallback is stored under the requested name, so a bad family is searched for and logged
    // once, not for each label.
    cache.emplace(std::move(key), font);
    return font;
}

RefPtr<Font> fontFromAsset(std::string_view assetName) {
    std::string key = "asset:" + std::string(assetName);
    auto& cache = fontCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    RefPtr<Font> font;
    std::string error;
    // The size limit is passed to the read itself. A file that was not found is logged as
    // "missing"; otherwise the message is the one left by the read or by Font::fromMemory.
    auto bytes = FileUtils::getInstance()->getDataFromFile(assetName, kMaxFontFileBytes, &error);
    if (!bytes && error == kFileNotFound)
        error = "missing";
    else if (bytes)
        font = Font::fromMemory(std::move(*bytes), std::string(assetName), &error);
    if (!font) {
        logLine("text: font \"" + std::string(assetName) + "\" " + error + "; using the bundled font");
        font = bundledFont();
    }
    cache.emplace(std::move(key), font);
    return font;
}

}  // namespace vel
