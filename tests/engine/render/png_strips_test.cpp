// Big PNGs decoded in strips: the very pixels of the whole-file decode for every picture of the
// pack and the fixtures, damage refused as the whole file refuses it, a wrong strip table
// falling back to the whole file, and the texture cache decoding one picture on several workers.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/image.h"
#include "engine/render/internal/codecs.h"
#include "engine/render/texture_cache.h"
#include "render_test_util.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using detail::PngStrips;

const fs::path kData = fs::path(VEL_SOURCE_DIR) / "tests/engine/render/data";
const fs::path kPack = fs::path(VEL_TEST_ASSETS);

std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool samePixels(const Texture2D* a, const Texture2D* b) {
    if (!a || !b) return !a && !b;
    return a->width() == b->width() && a->height() == b->height() &&
           std::equal(a->argb(), a->argb() + std::size_t(a->width()) * a->height(), b->argb());
}

// libpng's simplified reader, which checks the whole stream's checksum too: what a reader that
// knows nothing of strips sees. For 8-bit pictures (it scales 16-bit samples differently).
RefPtr<Texture2D> decodeAsPlainPng(const std::vector<uint8_t>& bytes) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return nullptr;
    img.format = PNG_FORMAT_RGBA;
    auto t = makeRef<Texture2D>(int(img.width), int(img.height));
    if (!png_image_finish_read(&img, nullptr, t->argb(), 0, nullptr)) {
        png_image_free(&img);
        return nullptr;
    }
    premultiplyRgba(t->argb(), std::size_t(img.width) * img.height);
    return t;
}

// Every strip of the file, one after another; null when one does not decode.
RefPtr<Texture2D> decodeStrips(PngStrips& strips) {
    for (int i = 0; i < strips.count(); ++i)
        if (!strips.decode(i)) return nullptr;
    return strips.takeTexture();
}

TEST(PngStrips, EveryPictureDecodesToTheWholeFilesPixels) {
    std::vector<fs::path> files;
    for (const fs::path& dir : {kPack, kData})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".png") files.push_back(e.path());
    ASSERT_GT(files.size(), 100u) << "the asset pack is missing";
    std::vector<std::string> stripFiles;
    for (const fs::path& f : files) {
        const std::vector<uint8_t> bytes = readFile(f);
        std::string why;
        RefPtr<Texture2D> whole = detail::decodeWholePng(bytes, why);
        ASSERT_TRUE(whole) << f << ": " << why;
        EXPECT_TRUE(samePixels(decodeImage(bytes).get(), whole.get())) << f;
        std::unique_ptr<PngStrips> strips = PngStrips::open(bytes);
        if (!strips) continue;
        stripFiles.push_back(f.filename().string());
        EXPECT_TRUE(samePixels(decodeStrips(*strips).get(), whole.get())) << f;
        EXPECT_TRUE(samePixels(decodeAsPlainPng(bytes).get(), whole.get())) << f;
    }
    // The backdrops that dominate their scenes' decodes, and the small fixture.
    for (const char* name : {"LS_bg.png", "MS_bg.png", "LoadingScreen.png", "strips.png"})
        EXPECT_NE(std::find(stripFiles.begin(), stripFiles.end(), name), stripFiles.end()) << name;
}

// The fixture's chunks, to damage one or to rewrite the strip table.
struct ChunkedPng {
    struct Chunk {
        std::size_t pos;
        uint32_t length;
        std::string type;
    };
    std::vector<uint8_t> bytes;
    std::vector<Chunk> chunks;

    explicit ChunkedPng(std::vector<uint8_t> b) : bytes(std::move(b)) {
        for (std::size_t pos = 8; pos + 12 <= bytes.size();) {
            uint32_t n =
                uint32_t(bytes[pos]) << 24 | bytes[pos + 1] << 16 | bytes[pos + 2] << 8 | bytes[pos + 3];
            chunks.push_back(
                {pos, n, std::string(bytes.begin() + long(pos) + 4, bytes.begin() + long(pos) + 8)});
            pos += 12 + n;
        }
    }
    const Chunk& find(const std::string& type, int nth = 0) const {
        for (const Chunk& c : chunks)
            if (c.type == type && nth-- == 0) return c;
        throw std::runtime_error("no such chunk " + type);
    }
    void fixCrc(const Chunk& c) {
        uint32_t crc = uint32_t(crc32(0, bytes.data() + c.pos + 4, uInt(c.length + 4)));
        for (int i = 0; i < 4; ++i) bytes[c.pos + 8 + c.length + i] = uint8_t(crc >> (24 - 8 * i));
    }
    enum class Damage {
        Crc,   // one bit of the stored CRC flipped
        Data,  // a stored length that cannot be, CRC fixed
    };
    // The file with one chunk damaged.
    std::vector<uint8_t> damaged(const Chunk& c, Damage damage) const {
        ChunkedPng out(*this);
        if (damage == Damage::Crc) {
            out.bytes[c.pos + 8 + c.length] ^= 0x01;
        } else {
            std::fill_n(out.bytes.begin() + long(c.pos + 8), c.length, uint8_t(0xFF));
            out.fixCrc(c);
        }
        return out.bytes;
    }
    // The table's words, (first row, first IDAT) per strip.
    std::vector<uint32_t> table() const {
        const Chunk& t = find("stRP");
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < t.length; i += 4) {
            const uint8_t* p = bytes.data() + t.pos + 8 + i;
            words.push_back(uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
        }
        return words;
    }
    // A new table in place of the old one (any length), with its CRC.
    std::vector<uint8_t> withTable(const std::vector<uint32_t>& words) const {
        const Chunk& t = find("stRP");
        std::vector<uint8_t> body;
        for (uint32_t w : words)
            for (int s = 24; s >= 0; s -= 8) body.push_back(uint8_t(w >> s));
        ChunkedPng out(bytes);
        out.bytes.erase(out.bytes.begin() + long(t.pos + 8), out.bytes.begin() + long(t.pos + 8 + t.length));
        out.bytes.insert(out.bytes.begin() + long(t.pos + 8), body.begin(), body.end());
        for (int i = 0; i < 4; ++i) out.bytes[t.pos + i] = uint8_t(body.size() >> (24 - 8 * i));
        out.fixCrc({t.pos, uint32_t(body.size()), "stRP"});
        return out.bytes;
    }
};

// A strip file whose strip fails (bad CRC, bad data) gives what the whole file gives: refused
// for the same reason, never a half picture.
TEST(PngStrips, DamageInAMiddleStripIsRefusedAsTheWholeFileRefusesIt) {
    const ChunkedPng png(readFile(kData / "strips.png"));
    const std::vector<uint32_t> table = png.table();
    ASSERT_GE(table.size(), 6u);
    const int first = int(table[5]), last = int(table[7]) - 1;  // strip 2's first IDAT and its last
    ASSERT_NE(first, last);
    struct Case {
        const char* name;
        int idat;
        ChunkedPng::Damage damage;
    };
    const Case cases[] = {
        {"bad CRC", first, ChunkedPng::Damage::Crc},
        {"bad CRC of the strip's last IDAT", last, ChunkedPng::Damage::Crc},
        {"bad data", first, ChunkedPng::Damage::Data},
    };
    for (const auto& [name, idat, damage] : cases) {
        const std::vector<uint8_t> bytes = png.damaged(png.find("IDAT", idat), damage);
        std::unique_ptr<PngStrips> strips = PngStrips::open(bytes);
        ASSERT_TRUE(strips) << name << ": the table is still fine";
        EXPECT_TRUE(strips->decode(0)) << name;
        EXPECT_FALSE(strips->decode(2)) << name;
        std::string whyWhole, why;
        ASSERT_FALSE(detail::decodeWholePng(bytes, whyWhole)) << name;
        EXPECT_FALSE(decodeImage(bytes, &why)) << name;
        EXPECT_EQ(why, whyWhole) << name;
    }
}

// A table that does not match the file is caught, before or while decoding the strips, and the
// whole file decodes as it would without one.
TEST(PngStrips, AWrongTableFallsBackToTheWholeFile) {
    const ChunkedPng png(readFile(kData / "strips.png"));
    std::string why;
    RefPtr<Texture2D> expected = detail::decodeWholePng(png.bytes, why);
    ASSERT_TRUE(expected) << why;
    const std::vector<uint32_t> t = png.table();
    auto edited = [&](std::size_t word, uint32_t value) {
        std::vector<uint32_t> w = t;
        w[word] = value;
        return w;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool opens;  // caught only by a strip that does not decode
    };
    ChunkedPng badTableCrc = png;
    badTableCrc.bytes[png.find("stRP").pos + 8] ^= 0x01;
    std::vector<uint32_t> swapped = t;
    std::swap(swapped[2], swapped[4]), std::swap(swapped[3], swapped[5]);
    const Case cases[] = {
        {"rows not rising", png.withTable(swapped), false},
        {"IDAT past the last", png.withTable(edited(3, 999)), false},
        {"first strip not at row 0", png.withTable(edited(0, 1)), false},
        {"IDAT not after a flush", png.withTable(edited(3, t[3] + 1)), false},
        {"row beyond the picture", png.withTable(edited(2, 4000)), false},
        {"a strip starting a row late", png.withTable(edited(2, t[2] + 1)), true},
        {"a strip starting a row early", png.withTable(edited(4, t[4] - 1)), true},
        {"one strip only", png.withTable({0, 1}), false},
        {"a torn entry", png.withTable({t.begin(), t.end() - 1}), false},
        {"table CRC", badTableCrc.bytes, false},
    };
    for (const Case& k : cases) {
        std::unique_ptr<PngStrips> strips = PngStrips::open(k.bytes);
        EXPECT_EQ(bool(strips), k.opens) << k.name;
        if (strips) {
            EXPECT_FALSE(decodeStrips(*strips)) << k.name;
        }
        RefPtr<Texture2D> got = decodeImage(k.bytes, &why);
        EXPECT_TRUE(samePixels(got.get(), expected.get())) << k.name << ": " << why;
    }
}

// Raw deflate (no zlib header or checksum) in or out, all at once.
std::vector<uint8_t> rawInflate(const std::vector<uint8_t>& in, std::size_t outSize) {
    std::vector<uint8_t> out(outSize);
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(in.data()), z.avail_in = uInt(in.size());
    z.next_out = out.data(), z.avail_out = uInt(out.size());
    inflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

std::vector<uint8_t> rawDeflateWithFullFlush(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(deflateBound(nullptr, uLong(in.size())) + 64);
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(in.data()), z.avail_in = uInt(in.size());
    z.next_out = out.data(), z.avail_out = uInt(out.size());
    deflate(&z, Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// A strip whose first row is filtered against the row above (another strip's) is not taken
// alone: the whole file decodes it right.
TEST(PngStrips, AStripWhoseFirstRowLeansOnTheRowAboveFallsBackToTheWholeFile) {
    const ChunkedPng png(readFile(kData / "strips.png"));
    std::string why;
    RefPtr<Texture2D> expected = detail::decodeWholePng(png.bytes, why);
    ASSERT_TRUE(expected) << why;
    // The picture's RGBA rows, as stored.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.bytes.data(), png.bytes.size()));
    img.format = PNG_FORMAT_RGBA;
    const std::size_t stride = std::size_t(img.width) * 4;
    std::vector<uint8_t> rgba(stride * img.height);
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr));

    // Strip 1, rows 8 to 15 in its two IDATs: its first row filtered Up instead, in one IDAT.
    const std::vector<uint32_t> table = png.table();
    ASSERT_EQ(table[2], 8u);
    ASSERT_EQ(table[5] - table[3], 2u);
    const ChunkedPng::Chunk& first = png.find("IDAT", int(table[3]));
    const ChunkedPng::Chunk& second = png.find("IDAT", int(table[3]) + 1);
    std::vector<uint8_t> data(png.bytes.begin() + long(first.pos + 8),
                              png.bytes.begin() + long(first.pos + 8 + first.length));
    data.insert(data.end(), png.bytes.begin() + long(second.pos + 8),
                png.bytes.begin() + long(second.pos + 8 + second.length));
    std::vector<uint8_t> rows = rawInflate(data, 8 * (stride + 1));
    ASSERT_EQ(rows.size(), 8 * (stride + 1));
    rows[0] = PNG_FILTER_VALUE_UP;
    for (std::size_t i = 0; i < stride; ++i)
        rows[1 + i] = uint8_t(rgba[8 * stride + i] - rgba[7 * stride + i]);
    std::vector<uint8_t> body = rawDeflateWithFullFlush(rows);

    std::vector<uint32_t> shifted = table;
    for (std::size_t i = 5; i < shifted.size(); i += 2) --shifted[i];
    ChunkedPng up(png.withTable(shifted));
    const ChunkedPng::Chunk& a = up.find("IDAT", int(table[3]));
    const ChunkedPng::Chunk& b = up.find("IDAT", int(table[3]) + 1);
    std::vector<uint8_t> chunk(8);
    for (int i = 0; i < 4; ++i) chunk[std::size_t(i)] = uint8_t(body.size() >> (24 - 8 * i));
    std::memcpy(chunk.data() + 4, "IDAT", 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    chunk.resize(chunk.size() + 4);
    up.bytes.erase(up.bytes.begin() + long(a.pos), up.bytes.begin() + long(b.pos + 12 + b.length));
    up.bytes.insert(up.bytes.begin() + long(a.pos), chunk.begin(), chunk.end());
    up.fixCrc({a.pos, uint32_t(body.size()), "IDAT"});

    std::unique_ptr<PngStrips> strips = PngStrips::open(up.bytes);
    ASSERT_TRUE(strips);
    EXPECT_TRUE(strips->decode(0));
    EXPECT_FALSE(strips->decode(1));
    EXPECT_TRUE(strips->decode(2));
    RefPtr<Texture2D> got = decodeImage(up.bytes, &why);
    EXPECT_TRUE(samePixels(got.get(), expected.get())) << why;
}

class StripCacheTest : public test::TextureFolderTest {
protected:
    StripCacheTest() : TextureFolderTest("strip-cache", {kData, kPack}) {}
};

void expectSameCoverage(const Texture2D::Coverage& a, const Texture2D::Coverage& b, const std::string& name) {
    EXPECT_TRUE(a.known && b.known) << name;
    EXPECT_EQ(a.empty, b.empty) << name;
    EXPECT_EQ(a.opaque, b.opaque) << name;
    EXPECT_EQ(a.grey, b.grey) << name;
    EXPECT_EQ(std::tie(a.minX, a.minY, a.maxX, a.maxY), std::tie(b.minX, b.minY, b.maxX, b.maxY)) << name;
}

// Several big pictures at once, their strips spread over the workers (and, for a request that
// comes while they decode, the caller): each comes out as the whole-file decode, coverage
// included, and each file is decoded once.
TEST_F(StripCacheTest, StripsOnSeveralWorkersGiveTheWholeFilesPicture) {
    const std::vector<std::string> names = {"LS_bg.png",     "MS_bg.png",  "BVB_BgLight.png",
                                            "PSV_Frame.png", "strips.png", "rgba.png"};
    std::vector<RefPtr<Texture2D>> expected;
    for (const std::string& name : names) {
        std::string why;
        expected.push_back(detail::decodeWholePng(readFile(pathOf(name)), why));
        ASSERT_TRUE(expected.back()) << name << ": " << why;
        expected.back()->computeCoverage();
    }
    TextureCache* cache = TextureCache::getInstance();
    for (int round = 0; round < 8; ++round) {
        cache->removeAllTextures();
        TextureCache::Counters c0 = cache->counters();
        cache->prefetch(names);
        // Every other round the caller asks for one mid-decode: it helps or waits, never decodes twice.
        if (round % 2) cache->addImage(names[std::size_t(round) % names.size()]);
        cache->waitForPrefetches();
        const TextureCache::Counters& c1 = cache->counters();
        EXPECT_EQ(c1.decodedOnRequest, c0.decodedOnRequest);
        EXPECT_EQ(c1.prefetched + c1.tookOverQueued - c0.prefetched - c0.tookOverQueued, names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            RefPtr<Texture2D> t = cache->addImage(names[i]);
            ASSERT_FALSE(t->isPlaceholder()) << names[i];
            EXPECT_TRUE(samePixels(t.get(), expected[i].get())) << names[i] << " round " << round;
            expectSameCoverage(t->coverage(), expected[i]->coverage(), names[i]);
        }
    }
    EXPECT_TRUE(lines_.empty());
}

TEST_F(StripCacheTest, ADamagedStripGivesThePlaceholderAndOneLogLine) {
    const ChunkedPng png(readFile(kData / "strips.png"));
    write("torn_strips.png", png.damaged(png.find("IDAT", int(png.table()[5])), ChunkedPng::Damage::Crc));
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<std::string> names = {"torn_strips.png", "LS_bg.png"};
    for (int round = 0; round < 3; ++round) {
        cache->removeAllTextures();
        cache->prefetch(names);
        cache->waitForPrefetches();
        EXPECT_TRUE(cache->addImage("torn_strips.png")->isPlaceholder());
        EXPECT_FALSE(cache->addImage("LS_bg.png")->isPlaceholder());
    }
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("torn_strips.png\": damaged PNG: IDAT: CRC error"), std::string::npos)
        << lines_[0];
}

}  // namespace
}  // namespace vel
