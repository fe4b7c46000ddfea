// Image files: decoding each PNG flavour and JPEG, the PNG writer, damaged files, and the
// texture cache's placeholders and removal rules.
#include "engine/render/image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/render/texture_cache.h"
#include "render_test_util.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using test::chan;

const fs::path kData = fs::path(VEL_SOURCE_DIR) / "tests/engine/render/data";

// A file that cannot be opened gives an empty vector and no error here, so a missing fixture first
// shows up as a failed decode in the test that asked for it.
std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Image, DecodesEveryPngFlavourToPremultipliedPixels) {
    // The fixtures hold one 4x2 picture (grey and palette versions lose what they cannot
    // store): red, green, blue, white at alpha 128 / black, grey 128, transparent, yellow.
    struct Case {
        const char* file;
        uint32_t px[8];
    };
    // Pixels are 0xAARRGGBB, top row first, so px[4] starts the second row. White at alpha 128 is
    // stored as 255 * 128 / 255 = 128 in each channel, hence 0x80808080; the versions without
    // alpha hold plain white there and black for the transparent pixel. In the grey versions red
    // is 0.299 * 255, about 76 (0x4C), and yellow about 226 (0xE2).
    const Case cases[] = {
        {"rgba.png",
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80808080, 0xFF000000, 0xFF808080, 0x00000000, 0xFFFFFF00}},
        {"palette_alpha.png",
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80808080, 0xFF000000, 0xFF808080, 0x00000000, 0xFFFFFF00}},
        {"rgb.png",
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF000000, 0xFFFFFF00}},
        {"palette.png",
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF000000, 0xFFFFFF00}},
        {"gray.png",
         {0xFF4C4C4C, 0xFF969696, 0xFF1D1D1D, 0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF000000, 0xFFE2E2E2}},
        {"gray_alpha.png",
         {0xFF4C4C4C, 0xFF969696, 0xFF1D1D1D, 0x80808080, 0xFF000000, 0xFF808080, 0x00000000, 0xFFE2E2E2}},
        // 16-bit samples keep their high byte: 0, 65535, 32768, 1000 / 20000, 40000, 60000, 65535.
        {"gray16.png",
         {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF030303, 0xFF4E4E4E, 0xFF9C9C9C, 0xFFEAEAEA, 0xFFFFFFFF}},
    };
    for (const Case& k : cases) {
        std::string why;
        auto t = decodeImage(readFile(kData / k.file), &why);
        ASSERT_TRUE(t) << k.file << ": " << why;
        // The size is asserted, not just expected, because the loop below reads eight pixels and
        // would run past a smaller picture.
        ASSERT_EQ(t->width(), 4);
        ASSERT_EQ(t->height(), 2);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(t->argb()[i], k.px[i]) << k.file << " pixel " << i;
    }
}

TEST(Image, DecodesJpegOpaqueAndUpright) {
    for (const char* file : {"halves.jpg", "halves_progressive.jpg"}) {
        std::string why;
        auto t = decodeImage(readFile(kData / file), &why);
        ASSERT_TRUE(t) << file << ": " << why;
        ASSERT_EQ(t->width(), 16);
        ASSERT_EQ(t->height(), 8);
        // Samples (2, 1) and (13, 6), indices 18 and 109, lie well away from the middle, where
        // JPEG compression blends the two colours. The limits of 230 and 25 leave room for its
        // loss elsewhere.
        uint32_t left = t->argb()[1 * 16 + 2], right = t->argb()[6 * 16 + 13];
        EXPECT_EQ(left >> 24, 255u);
        EXPECT_GT(chan(left, 16), 230u) << file;  // red on the left
        EXPECT_LT(chan(left, 0), 25u) << file;
        EXPECT_GT(chan(right, 0), 230u) << file;  // blue on the right
        EXPECT_LT(chan(right, 16), 25u) << file;
    }
    auto grey = decodeImage(readFile(kData / "gray.jpg"));
    ASSERT_TRUE(grey);
    uint32_t p = grey->argb()[0];
    EXPECT_EQ(chan(p, 16), chan(p, 0));
}

TEST(Image, PngWriterRoundTripsAndCanWriteBottomUp) {
    std::mt19937 rng(7);
    auto t = test::randomTexture(rng, 13, 9);
    std::vector<uint8_t> png;
    // PNG stores straight alpha, so the writer has to divide by alpha and the decoder multiplies
    // again. With rounding to nearest this loses nothing: 100 at alpha 128 becomes 199, and 199 *
    // 128 / 255 = 99.9 comes back as 100.
    ASSERT_TRUE(encodePng(*t, png));
    auto back = decodeImage(png);
    ASSERT_TRUE(back);
    // Un-premultiplying and premultiplying again gives back every valid premultiplied pixel.
    for (int i = 0; i < 13 * 9; ++i) ASSERT_EQ(back->argb()[i], t->argb()[i]) << i;

    // The same vector is passed again, so the writer must replace its contents; bytes appended
    // after the first PNG would leave the unflipped picture in front. Row 0 of this file is row 8
    // of the texture.
    ASSERT_TRUE(encodePng(*t, png, true));
    auto flipped = decodeImage(png);
    ASSERT_TRUE(flipped);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(flipped->argb()[y * 13 + x], t->argb()[(8 - y) * 13 + x]);

    // PNG does not allow a width or height of zero, so the writer has to report failure for an
    // empty texture.
    Texture2D empty(0, 0);
    EXPECT_FALSE(encodePng(empty, png));
}

// A PNG signature and IHDR declaring w x h, then a token IDAT and IEND, all CRCs correct.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A chunk is length, type, data, CRC. The length counts the data alone, while the CRC covers
    // type and data, which is why those two are gathered in body first. Numbers go out high byte
    // first: a length of 13 is written 0, 0, 0, 13.
    auto chunk = [&](const char* type, std::vector<uint8_t> data) {
        uint32_t n = uint32_t(data.size());
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(uint8_t(v >> s));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace methods 0. With
    // the eight bytes of width and height this makes the 13 bytes IHDR must have.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    // Whatever size is declared, the whole file is 61 bytes: 8 of signature, 25 of IHDR, 16 of
    // IDAT and 12 of IEND. The correct CRCs matter, as otherwise the file could be refused for
    // damage before its size is looked at.
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00});
    chunk("IEND", {});
    return out;
}

// halves.jpg with its frame header's height and width replaced.
std::vector<uint8_t> jpegWithSize(uint16_t w, uint16_t h) {
    auto bytes = readFile(kData / "halves.jpg");
    // Finds the first baseline frame header, FF C0. After the marker come two bytes of length and
    // one of precision, so height is at i + 5 and width at i + 7, both high byte first. The bound
    // keeps i + 8 inside the file, and adding to i instead of subtracting from the size avoids
    // wrapping below zero on a short file.
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = uint8_t(h >> 8), bytes[i + 6] = uint8_t(h);
            bytes[i + 7] = uint8_t(w >> 8), bytes[i + 8] = uint8_t(w);
            return bytes;
        }
    }
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // so the failure is recorded and the unchanged bytes go back.
    ADD_FAILURE() << "no frame header in halves.jpg";
    return bytes;
}

// Takes its own copy, so one source file can serve several cases. Without the minimum, a length
// beyond the end would pad the file with zeros instead of cutting it.
std::vector<uint8_t> cut(std::vector<uint8_t> v, std::size_t n) {
    v.resize(std::min(n, v.size()));
    return v;
}

// The name is also the file name under which the cache tests write these bytes to disk.
struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // Refused for this reason, before the pixels are allocated, where it says so.
    const char* reason = "";
};

std::vector<BadCase> badFiles() {
    auto png = readFile(kData / "rgba.png");
    auto jpg = readFile(kData / "halves.jpg");
    auto badCrc = png;
    // The signature takes 8 bytes, the chunk's length and type 8 more and the width 4, so byte 20
    // is the top byte of the height. The stored CRC no longer matches.
    badCrc[20] ^= 0x01;  // inside IHDR
    auto garbage = jpg;
    // The length and the last two bytes, where a JPEG has its end marker, stay as they were, so
    // this is damage within the data and not a truncated file.
    for (std::size_t i = jpg.size() / 2; i < jpg.size() - 2; ++i) garbage[i] = uint8_t(i * 37);
    // The empty file must stay first, because the prefetch test takes front() as its broken
    // picture. The 8000 x 8000 PNG also declares far more than its 61 bytes could hold, yet "too
    // large" is expected, so the pixel limit has to be checked before the file's length. 4000 x
    // 4000, 16 million pixels, passes that limit and reaches the second check.
    return {
        {"empty.png", {}},
        {"wrong_magic.png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"truncated.png", cut(png, png.size() / 2)},
        {"signature_only.png", cut(png, 8)},
        {"bad_crc.png", badCrc},
        {"absurd.png", pngHeader(100000, 100000), "IHDR"},  // libpng applies our size limit
        {"too_many_pixels.png", pngHeader(8000, 8000), "too large"},
        {"more_pixels_than_bytes.png", pngHeader(4000, 4000), "more pixels than the file holds"},
        {"truncated.jpg", cut(jpg, jpg.size() / 2)},
        {"garbage_scan.jpg", garbage},
        {"absurd.jpg", jpegWithSize(60000, 60000), "too large"},
        {"too_many_pixels.jpg", jpegWithSize(8000, 8000), "too large"},
        {"header_only.jpg", cut(jpg, 3)},
    };
}

TEST(Image, DamagedFilesAreRefusedWithAReason) {
    for (const BadCase& k : badFiles()) {
        std::string why;
        EXPECT_FALSE(decodeImage(k.bytes, &why)) << k.name;
        EXPECT_FALSE(why.empty()) << k.name;
        // A substring match, so the message may say more than the expected words.
        EXPECT_NE(why.find(k.reason), std::string::npos) << k.name << ": " << why;
    }
}

class TextureCacheTest : public test::TextureFolderTest {
protected:
    // The fixture folder is passed along so that the tests can load its pictures by bare name,
    // next to the files they write themselves.
    TextureCacheTest() : TextureFolderTest("texture-cache", {kData}) {}
};

TEST_F(TextureCacheTest, DecodesOnceAndShares) {
    auto a = TextureCache::getInstance()->addImage("rgba.png");
    auto b = TextureCache::getInstance()->addImage("rgba.png");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_FALSE(a->isPlaceholder());
    EXPECT_EQ(a->name(), "rgba.png");
    EXPECT_EQ(a->argb()[0], 0xFFFF0000u);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(TextureCacheTest, MissingAndDamagedFilesLogOnceAndGiveAPlaceholder) {
    std::vector<std::string> names = {"no_such_picture.png"};
    for (const BadCase& k : badFiles()) {
        write(k.name, k.bytes);
        names.push_back(k.name);
    }
    for (const std::string& name : names) {
        // The second attempt must give a placeholder as well, without another log line.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto t = TextureCache::getInstance()->addImage(name);
            ASSERT_TRUE(t) << name;
            EXPECT_TRUE(t->isPlaceholder()) << name;
            EXPECT_EQ(t->name(), name);
            EXPECT_GT(t->width(), 0);
        }
        // Emptying the cache makes the next request start over, so the record of what was already
        // logged has to outlive the textures.
        TextureCache::getInstance()->removeAllTextures();
        TextureCache::getInstance()->addImage(name);  // a retry after removal logs no more
        EXPECT_EQ(linesNaming(name), 1) << name;
    }
    // Visible: not a transparent or uniform picture.
    auto p = TextureCache::getInstance()->addImage("no_such_picture.png");
    EXPECT_EQ(p->argb()[0] >> 24, 255u);
    // Reads index 8, so a placeholder needs at least nine pixels.
    EXPECT_NE(p->argb()[0], p->argb()[8]);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsHeldTextures) {
    auto cache = TextureCache::getInstance();
    RefPtr<Texture2D> held = cache->addImage("rgb.png");
    // The returned references are dropped at once, leaving the cache as sole owner of this picture
    // and of the next one's placeholder; both count towards the size of 3 and both go.
    cache->addImage("gray.png");
    cache->addImage("missing.png");
    EXPECT_EQ(cache->size(), 3u);
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(cache->getTextureForKey("rgb.png").get(), held.get());
    EXPECT_FALSE(cache->getTextureForKey("gray.png"));
    cache->removeAllTextures();
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u) << "the holder keeps its texture";
    // The old texture is still alive in held, so a new one cannot happen to get its address and
    // the comparison is meaningful.
    EXPECT_NE(cache->addImage("rgb.png").get(), held.get()) << "decoded anew";
}

// Decodes on the workers join the cache as if requested: the same picture for every request,
// each file decoded once, and a bad file logged once with its placeholder.
TEST_F(TextureCacheTest, PrefetchedPicturesAreDecodedOnceOffTheCaller) {
    auto cache = TextureCache::getInstance();
    write("broken.png", badFiles().front().bytes);
    std::vector<std::string> names = {"rgba.png", "gray.jpg", "palette.png", "broken.png", "absent.png"};
    // The counters run on across tests, so a copy is taken and differences are compared.
    TextureCache::Counters before = cache->counters();
    cache->prefetch(names);
    cache->prefetch(names);  // asked twice: still one decode each
    cache->waitForPrefetches();
    EXPECT_FALSE(cache->isPrefetching());
    EXPECT_EQ(cache->counters().prefetched - before.prefetched, names.size());
    for (const std::string& name : names) {
        RefPtr<Texture2D> t = cache->addImage(name);
        EXPECT_EQ(t->name(), name);
        EXPECT_EQ(t->isPlaceholder(), name == "broken.png" || name == "absent.png") << name;
        EXPECT_EQ(linesNaming(name), t->isPlaceholder() ? 1 : 0) << name;
    }
    // The requests in the loop above were met from the prefetched results, the two placeholders
    // included.
    EXPECT_EQ(cache->counters().decodedOnRequest, before.decodedOnRequest);
    EXPECT_EQ(cache->addImage("rgba.png")->argb()[0], 0xFFFF0000u);
    // The worker worked out what the picture covers too: its first frame culls like the later ones.
    for (const char* name : {"rgba.png", "gray.jpg"}) {
        // The reference returned by addImage ends with this statement; the cache's own keeps the
        // texture, and so c, valid.
        const Texture2D::Coverage& c = cache->addImage(name)->coverage();
        EXPECT_TRUE(c.known) << name;
        EXPECT_EQ(c.opaque, std::string_view(name) == "gray.jpg") << name;
    }

    // A request that comes while the decode may still be queued or running takes that decode
    // (or, not started yet, does it itself): either way the file is decoded once.
    cache->removeAllTextures();
    // Repeated because timing decides how far each decode has got when its request comes. Three
    // finished by workers and two taken over by the caller, for example, still add up to the five
    // names. Each round empties the cache, or the next would find its pictures already there.
    for (int round = 0; round < 20; ++round) {
        TextureCache::Counters c0 = cache->counters();
        cache->prefetch(names);
        for (const std::string& name : names) cache->addImage(name);
        cache->collectPrefetched();
        const TextureCache::Counters& c1 = cache->counters();
        EXPECT_EQ(c1.decodedOnRequest, c0.decodedOnRequest) << "every picture was asked for ahead";
        EXPECT_EQ(c1.prefetched + c1.tookOverQueued - c0.prefetched - c0.tookOverQueued, names.size());
        cache->removeAllTextures();
    }
    EXPECT_EQ(linesNaming("broken.png"), 1);
}

// After a scene change, pictures nobody holds go biggest first, then oldest, until the rest fit
// the budget; held and wanted (prefetched) pictures stay whatever their size.
TEST_F(TextureCacheTest, TrimKeepsHeldAndWantedPicturesAndTheSmallestNewestUnusedWithinTheBudget) {
    auto cache = TextureCache::getInstance();
    std::mt19937 rng(5);
    for (auto [name, side] : {std::pair{"held.png", 64},
                              {"wanted.png", 64},
                              {"big.png", 64},
                              {"mid_old.png", 16},
                              {"mid_new.png", 16},
                              {"small.png", 4}})
        ASSERT_TRUE(save(*test::randomTexture(rng, side, side), name));
    RefPtr<Texture2D> held = cache->addImage("held.png");
    // The order of loading sets the ages: mid_old.png comes before mid_new.png, which has the same
    // size.
    for (const char* name : {"mid_old.png", "big.png", "small.png", "mid_new.png"}) cache->addImage(name);
    std::vector<std::string> wanted = {"wanted.png"};
    cache->prefetch(wanted);
    cache->waitForPrefetches();
    // Exactly the size of the two pictures meant to survive, so a total equal to the budget must
    // count as fitting. In texels the unused ones hold 4096 + 256 + 256 + 16: big.png goes first,
    // then the older of the equal pair, leaving 272. Held and wanted pictures cannot count against
    // the budget, since either alone exceeds it.
    cache->setKeptBudget(cache->getTextureForKey("mid_new.png")->byteSize() +
                         cache->getTextureForKey("small.png")->byteSize());
    cache->trimUnused();
    for (const char* name : {"held.png", "wanted.png", "mid_new.png", "small.png"})
        EXPECT_TRUE(cache->getTextureForKey(name)) << name;
    for (const char* name : {"big.png", "mid_old.png"}) EXPECT_FALSE(cache->getTextureForKey(name)) << name;

    cache->removeUnusedTextures();
    EXPECT_TRUE(cache->getTextureForKey("wanted.png")) << "still wanted";
    // From here wanted.png is an ordinary unused picture, and a budget of 0 keeps none of those;
    // the held one stays even so.
    cache->forgetPrefetches();
    cache->setKeptBudget(0);
    cache->trimUnused();
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(cache->bytes(), held->byteSize());
    // The cache is shared by the tests of this program, so a budget left at 0 would carry over
    // into later ones.
    cache->setKeptBudget(TextureCache::kDefaultKeptBudget);
}

TEST_F(TextureCacheTest, SavedPngReadsBack) {
    std::mt19937 rng(3);
    auto t = test::randomTexture(rng, 5, 4);
    std::string path = (dir_ / "saved.png").string();
    ASSERT_TRUE(saveTextureAsPng(*t, path));
    auto back = TextureCache::getInstance()->addImage("saved.png");
    ASSERT_FALSE(back->isPlaceholder());
    // 5 x 4 gives the 20 pixels compared.
    EXPECT_TRUE(std::equal(t->argb(), t->argb() + 20, back->argb()));
    // The writer does not create missing folders: it returns false and logs one line naming the
    // path.
    EXPECT_FALSE(saveTextureAsPng(*t, (dir_ / "no_dir" / "x.png").string()));
    EXPECT_EQ(linesNaming("no_dir"), 1);
}

}  // namespace
}  // namespace vel
