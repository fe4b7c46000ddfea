/*
 * Follows particle definitions from plist text to a running emitter. The first tests take the
 * stages one at a time: parsePlist turns bytes into a dictionary, particleDefinitionFromPlist
 * turns that into a config plus notes on what it had to correct, and decodeEmbeddedImage unpacks a
 * base64 picture. The later ones send whole files through particlesFromBytes or
 * ParticleSystem::create and look at config, picture and log together. Those need the fixture
 * folder on the process-wide asset search path, so they run under a fixture that saves the path
 * list and puts it back.
 */
#include "engine/particles/plist.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/particles/internal/particle_library.h"
#include "engine/particles/internal/presets.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"

namespace vel {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VEL_SOURCE_DIR) / "tests/engine/particles/data";

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// A file that cannot be opened gives an empty vector and no error here, so a missing fixture shows
// up later, as a definition that will not parse.
std::vector<uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so it must
// stay where it was built, and two of them must end in the reverse order of their creation for the
// right sink to come back.
class CapturedLog {
public:
    CapturedLog() {
        previous_ = setLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    // The body runs before the members are destroyed, so the sink stops referring to lines while
    // lines still exists.
    ~CapturedLog() { setLogSink(previous_); }
    std::vector<std::string> lines;

private:
    LogSink previous_;
};

// Puts the fixture folder first on the asset path, so their pictures are found.
class WithFixtures : public testing::Test {
protected:
    void SetUp() override {
        // Saved before the folder is added, otherwise TearDown would restore a list that still
        // contains it.
        saved_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(kFixtures.string(), true);
    }
    // Restores the whole list, so folders that a test body adds on top are dropped as well.
    void TearDown() override { FileUtils::getInstance()->setSearchPaths(saved_); }
    std::vector<std::string> saved_;
};

TEST(Plist, ReadsEveryValueForm) {
    // Integers and reals both compare as doubles, empty number elements read as 0 and true reads
    // as 1. The last entry has spaces around an exponent form: " 2e1 " is 20.
    auto dict = parsePlist(bytesOf(plist("<key>a</key><real>1.5</real>"
                                         "<key>b</key><integer>-3</integer>"
                                         "<key>c</key><string>star1.png</string>"
                                         "<key>d</key><integer></integer>"
                                         "<key>e</key><real/>"
                                         "<key>f</key><true/>"
                                         "<key>g</key><array><real>9</real></array>"
                                         "<key>h</key><real> 2e1 </real>")),
                           nullptr);
    ASSERT_TRUE(dict);
    EXPECT_EQ((*dict)["a"], PlistValue(1.5));
    EXPECT_EQ((*dict)["b"], PlistValue(-3.0));
    EXPECT_EQ((*dict)["c"], PlistValue(std::string("star1.png")));
    EXPECT_EQ((*dict)["d"], PlistValue(0.0));
    EXPECT_EQ((*dict)["e"], PlistValue(0.0));
    EXPECT_EQ((*dict)["f"], PlistValue(1.0));
    // An array value leaves no entry at all. This asks with count because indexing a standard map
    // would create the key it is looking for.
    EXPECT_EQ(dict->count("g"), 0u);
    EXPECT_EQ((*dict)["h"], PlistValue(20.0));
}

TEST(Plist, RejectsWhatIsNotAPropertyList) {
    // In order: no input, text cut off inside an integer, a root that holds an array instead of a
    // dictionary, the signature of a PNG file, and a declaration with no root element.
    const char* bad[] = {"", "<plist><dict><key>maxParticles</key><integer>5", "<plist><array/></plist>",
                         "\x89PNG\r\n\x1a\n", "<?xml version=\"1.0\"?>"};
    for (const char* b : bad) {
        std::string error;
        EXPECT_FALSE(parsePlist(bytesOf(b), &error)) << b;
        EXPECT_FALSE(error.empty());
    }
}

// One row of the clamping table. Keys that the body leaves out are expected at their defaults: 0
// particles, a life of 1 second and a duration of -1, which is the endless value.
struct ClampCase {
    const char* body;
    const char* problem;  // expected in the notes; "" for a clean file
    int total;
    float life;
    float duration;
};

TEST(Plist, ClampsNonsenseAndSaysWhat) {
    // A readable number out of range is clamped, while an unreadable one leaves the default: a
    // lifespan of -2 becomes 0, but 1e400, too large for a double, leaves 1. Numbers written as
    // strings count, so "30" gives 30 particles where "many" gives a note and 0.
    const ClampCase cases[] = {
        {"<key>maxParticles</key><integer>120</integer><key>particleLifespan</key><real>2</real>", "", 120,
         2.f, -1.f},
        {"<key>maxParticles</key><integer>-5</integer>", "maxParticles -5 clamped to 0", 0, 1.f, -1.f},
        {"<key>maxParticles</key><integer>2000000000</integer>", "clamped to 10000", kMaxParticles, 1.f,
         -1.f},
        {"<key>maxParticles</key><string>many</string>", "maxParticles is not a number", 0, 1.f, -1.f},
        {"<key>particleLifespan</key><real>-2</real>", "particleLifespan -2 clamped to 0", 0, 0.f, -1.f},
        {"<key>particleLifespan</key><real>1e400</real>", "particleLifespan is not", 0, 1.f, -1.f},
        {"<key>duration</key><real>-7</real>", "duration -7 taken as endless", 0, 1.f, -1.f},
        {"<key>duration</key><real>0.5</real><key>maxParticles</key><string>30</string>", "", 30, 1.f, 0.5f},
    };
    for (const ClampCase& c : cases) {
        auto dict = parsePlist(bytesOf(plist(c.body)), nullptr);
        ASSERT_TRUE(dict) << c.body;
        ParticleDefinition def = particleDefinitionFromPlist(*dict);
        std::string all;
        // Joined into one string so that the expected text may sit in any of the notes, and so
        // that a failure prints them all.
        for (const std::string& p : def.problems) all += p + "|";
        // An empty expectation is the stricter branch: it demands no notes at all, since searching
        // for an empty string would succeed whatever they said.
        if (*c.problem)
            EXPECT_NE(all.find(c.problem), std::string::npos) << c.body << " -> " << all;
        else
            EXPECT_TRUE(def.problems.empty()) << c.body << " -> " << all;
        EXPECT_EQ(def.config.totalParticles, c.total) << c.body;
        EXPECT_FLOAT_EQ(def.config.life, c.life) << c.body;
        EXPECT_FLOAT_EQ(def.config.duration, c.duration) << c.body;
    }
}

TEST(Plist, MissingEmissionRateIsCountOverLife) {
    auto dict = parsePlist(bytesOf(plist("<key>maxParticles</key><integer>100</integer>"
                                         "<key>particleLifespan</key><real>4</real>")),
                           nullptr);
    ASSERT_TRUE(dict);
    // 100 particles over 4 seconds is 25 a second, the rate at which births replace deaths once
    // all 100 are alive.
    EXPECT_FLOAT_EQ(particleDefinitionFromPlist(*dict).config.emissionRate, 25.f);
}

// Packs the bytes in a single deflate call. That works because the output buffer is sized from
// deflateBound, so Z_FINISH can reach the end of the stream without being called again.
std::vector<uint8_t> gzipOf(const std::vector<uint8_t>& in) {
    z_stream z{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own. The checks here are EXPECT because the ASSERT forms return void and cannot be used in a
    // function with a result.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Turns each group of 3 bytes into 4 characters of 6 bits. Missing bytes at the end count as 0 and
// their characters become '='. The single byte 0x4D gives v = 0x4D0000, whose top two groups are
// 19 and 16, so the result is "TQ==".
std::string base64Of(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += abc[v >> 18 & 63];
        out += abc[v >> 12 & 63];
        out += i + 1 < in.size() ? abc[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? abc[v & 63] : '=';
    }
    return out;
}

TEST(Plist, EmbeddedPictureIsUnpackedAndDecoded) {
    Texture2D tex(5, 3);
    // Opaque green: with full alpha, premultiplying cannot change the value, so the exact
    // comparison after the round trip holds.
    for (int i = 0; i < 15; ++i) tex.argb()[i] = 0xFF00FF00u;
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePng(tex, png));

    for (const std::vector<uint8_t>& packed : {gzipOf(png), png}) {  // compressed or not
        std::string error;
        auto bytes = decodeEmbeddedImage(base64Of(packed), &error);
        ASSERT_TRUE(bytes) << error;
        RefPtr<Texture2D> back = decodeImage(*bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width(), 5);
        EXPECT_EQ(back->height(), 3);
        // Index 7 is column 2 of row 1, the middle of the 5 by 3 picture.
        EXPECT_EQ(back->argb()[7], 0xFF00FF00u);
    }
}

TEST(Plist, DamagedOrOversizedEmbeddedDataIsRefused) {
    // One byte more than 32 MiB. Zeros pack extremely well, so the input itself stays small and
    // only the unpacked size is excessive.
    std::vector<uint8_t> zeros((32u << 20) + 1, 0);  // unpacks past the cap
    std::vector<uint8_t> truncated = gzipOf(std::vector<uint8_t>(4096, 7));
    // Half the stream has lost its trailer, so unpacking runs out of input before the end is
    // reached.
    truncated.resize(truncated.size() / 2);
    const std::string inputs[] = {"***not base64***", "", base64Of(gzipOf(zeros)), base64Of(truncated)};
    for (const std::string& in : inputs) {
        std::string error;
        EXPECT_FALSE(decodeEmbeddedImage(in, &error)) << in.substr(0, 20);
        EXPECT_FALSE(error.empty());
    }
}

// The game's four definitions, from the generated asset pack when there is one and from our
// fixtures always.
struct GameDefinition {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const GameDefinition& c, std::ostream* os) { *os << c.name; }
    bool fromPack;
};

// WithFixtures already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class GameDefinitions : public WithFixtures, public testing::WithParamInterface<GameDefinition> {};

TEST_P(GameDefinitions, LoadCleanlyWithAPicture) {
    const GameDefinition& d = GetParam();
    std::vector<std::string> problems;
    LoadedParticles loaded;
    if (d.fromPack) {
        auto path = std::filesystem::path(VEL_TEST_ASSETS) / d.name;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "no asset pack in this build";
        // Goes in front of the fixture folder, so a picture present in both is taken from the
        // pack. TearDown removes it again.
        FileUtils::getInstance()->addSearchPath(VEL_TEST_ASSETS, true);
        loaded = particlesFromBytes(d.name, readFile(path), problems);
    } else {
        loaded = particlesFromBytes(d.name, readFile(kFixtures / d.name), problems);
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FALSE(loaded.fallback);
    EXPECT_GT(loaded.config.totalParticles, 0);
    EXPECT_GT(loaded.config.life, 0.f);
    EXPECT_GT(loaded.config.effectiveEmissionRate(), 0.f);
    ASSERT_TRUE(loaded.texture);
    EXPECT_FALSE(loaded.texture->isPlaceholder());
    EXPECT_NE(loaded.texture, builtinGlowTexture());

    // And it runs: particles appear within a second.
    RefPtr<ParticleSystem> ps = ParticleSystem::createWithConfig(loaded.config, loaded.texture);
    for (int i = 0; i < 60; ++i) ps->update(1.f / 60.f);
    EXPECT_GT(ps->getParticleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, GameDefinitions,
                         testing::Values(GameDefinition{"FollowParticle.plist", false},
                                         GameDefinition{"DryerParticle.plist", false},
                                         GameDefinition{"shower_view1_particle.plist", false},
                                         GameDefinition{"ToolCompletion.plist", false},
                                         GameDefinition{"FollowParticle.plist", true},
                                         GameDefinition{"DryerParticle.plist", true},
                                         GameDefinition{"shower_view1_particle.plist", true},
                                         GameDefinition{"ToolCompletion.plist", true}),
                         [](const testing::TestParamInfo<GameDefinition>& i) {
                             std::string n = i.param.name;
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the dot. The suffix keeps the two runs of one file
                             // apart, as in ToolCompletion_fixture and ToolCompletion_pack.
                             n = n.substr(0, n.find('.'));
                             return n + (i.param.fromPack ? "_pack" : "_fixture");
                         });

TEST_F(WithFixtures, FixtureValuesComeThrough) {
    // Shared by all three loads, so the single check at the end covers every one of them.
    std::vector<std::string> problems;
    LoadedParticles tool =
        particlesFromBytes("ToolCompletion.plist", readFile(kFixtures / "ToolCompletion.plist"), problems);
    EXPECT_EQ(tool.config.mode, ParticleConfig::Mode::Radius);
    EXPECT_FLOAT_EQ(tool.config.startRadius, 60.f);
    EXPECT_FLOAT_EQ(tool.config.rotatePerSecond, 180.f);
    EXPECT_EQ(tool.config.blend, BlendFunc::ADDITIVE);
    LoadedParticles shower = particlesFromBytes(
        "shower_view1_particle.plist", readFile(kFixtures / "shower_view1_particle.plist"), problems);
    EXPECT_FLOAT_EQ(shower.config.speed, 400.f);  // written as <string>
    EXPECT_EQ(shower.config.gravity, Vec2(0.f, -600.f));
    EXPECT_EQ(shower.config.blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The follow trail names a missing picture and carries its own.
    LoadedParticles follow =
        particlesFromBytes("FollowParticle.plist", readFile(kFixtures / "FollowParticle.plist"), problems);
    EXPECT_EQ(follow.texture->width(), 16);
    EXPECT_TRUE(problems.empty());
}

TEST_F(WithFixtures, DamagedFilesLogOneLineAndFallBack) {
    auto dir = std::filesystem::path(VEL_BINARY_DIR) / "test-tmp" / "plists";
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->addSearchPath(dir.string(), true);
    // The truncated text keeps 60 characters. The opening tags take 48 of them, so it breaks off
    // inside the first key, at "<key>maxPart". The last two files have several faults each and
    // must still produce one log line.
    const std::pair<const char*, std::string> files[] = {
        {"empty.plist", ""},
        {"truncated.plist", plist("<key>maxParticles</key><integer>5</integer>").substr(0, 60)},
        {"wrong-types.plist",
         plist("<key>maxParticles</key><string>lots</string><key>angle</key><string>up</string>"
               "<key>textureFileName</key><real>3</real>")},
        {"absurd.plist",
         plist("<key>maxParticles</key><integer>99999999</integer>"
               "<key>particleLifespan</key><real>-1</real><key>emitterType</key><integer>7</integer>"
               "<key>textureFileName</key><string>star1.png</string>")},
    };
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before any system reads it. Opening also truncates what an earlier run left in this folder.
    for (const auto& [name, body] : files) std::ofstream(dir / name, std::ios::binary) << body;

    for (const auto& [name, body] : files) {
        // A new capture for each file, so the count below covers that file's two creations and
        // nothing before them.
        CapturedLog log;
        RefPtr<ParticleSystem> a = ParticleSystem::create(name);
        RefPtr<ParticleSystem> b = ParticleSystem::create(name);  // read once, logged once
        ASSERT_TRUE(a && b);
        // Asserted, because the next check indexes the first line.
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_NE(log.lines[0].find(name), std::string::npos) << log.lines[0];
        EXPECT_LE(a->getTotalParticles(), kMaxParticles);
        EXPECT_TRUE(a->getTexture());
    }
    CapturedLog log;
    RefPtr<ParticleSystem> missing = ParticleSystem::create("no-such-file.plist");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no-such-file.plist"), std::string::npos);
    EXPECT_GT(missing->getTotalParticles(), 0);  // the sun look stands in
}

}  // namespace
}  // namespace vel
