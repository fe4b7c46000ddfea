// The picture book kept between launches: what comes back, and what a bad file changes; and
// the pictures a scene draws scaled, which come back from a prefetch with their quads.
#include "engine/runtime/scene_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

// Runs the picture book against a throwaway folder that is the sole search path, so the test
// decides which pictures exist. Book text goes in through load(), or from files through
// loadBooks(), is read back with the queries and goes out again through save(). The book and
// FileUtils are process-wide singletons: SetUp remembers the search paths and empties the book,
// and TearDown puts both back so that nothing carries over into the next test.
class PictureBookFile : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FileUtils::getInstance()->getSearchPaths();
        dir_ = fs::temp_directory_path() / ("vel-picture-book-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // One byte is enough: these tests only ask whether a name is found and never decode the
        // picture.
        for (const char* name : {"bg.png", "dress.png", "panel.png"}) std::ofstream(dir_ / name) << "x";
        FileUtils::getInstance()->setSearchPaths({dir_.string()});
        ScenePictures::getInstance()->reset();
    }
    void TearDown() override {
        ScenePictures::getInstance()->reset();
        FileUtils::getInstance()->setSearchPaths(saved_);
        fs::remove_all(dir_);
    }
    std::vector<std::string> saved_;
    fs::path dir_;
};

using Names = std::vector<std::string>;

TEST_F(PictureBookFile, ComesBackAsSavedWithoutPicturesThePackLacks) {
    ScenePictures* book = ScenePictures::getInstance();
    std::string why;
    ASSERT_TRUE(
        book->load("picture book 1\n"
                   "build\tDressup\tbg.png\n"
                   "build\tDressup\tgone.png\n"
                   "build\tDressup\tdress.png\n"
                   "play\tDressup\tpanel.png\n"
                   "play\tDressup\tbg.png\n"
                   "scaled\tDressup\tdress.png\n"
                   "scaled\tDressup\tgone.png\n"
                   "step\tLoading\tMain\tDressup\t1\n"
                   "step\tLoading\tMain\tSpa\t3\n"
                   "next\tMain\tDressup\t2\n",
                   &why))
        << why;
    EXPECT_EQ(book->buildOf("Dressup"), (Names{"bg.png", "dress.png"})) << "a stale name is dropped";
    EXPECT_EQ(book->playOf("Dressup"), (Names{"panel.png"})) << "what the build has is not repeated";
    EXPECT_EQ(book->scaledOf("Dressup"), (Names{"dress.png"}));
    // Loading then Main has its own step lines, and their counts of 3 and 1 put Spa first. Other
    // then Main has none, so the next line for Main answers below with Dressup alone.
    EXPECT_EQ(book->successorsOf("Loading", "Main"), (Names{"Spa", "Dressup"}));
    EXPECT_EQ(book->successorsOf("Other", "Main"), (Names{"Dressup"}));

    std::string text = book->save();
    book->reset();
    ASSERT_TRUE(book->load(text, &why)) << why;
    EXPECT_EQ(book->buildOf("Dressup"), (Names{"bg.png", "dress.png"}));
    EXPECT_EQ(book->playOf("Dressup"), (Names{"panel.png"}));
    EXPECT_EQ(book->scaledOf("Dressup"), (Names{"dress.png"}));
    EXPECT_EQ(book->successorsOf("Loading", "Main"), (Names{"Spa", "Dressup"}));
    // Saving what was just loaded gives the same text, so a book does not drift through repeated
    // loads and saves.
    EXPECT_EQ(book->save(), text);
}

TEST_F(PictureBookFile, ADamagedBookIsRefusedWholeAndChangesNothing) {
    // Most entries put a good build line before the bad one: a loader that stored lines as it read
    // them would leave bg.png behind and fail the check below. A count has to be a number, at
    // least 1 and within range, so many, 0 and twenty nines are refused.
    const char* damaged[] = {
        "",
        "picture book 2\nbuild\tDressup\tbg.png\n",
        "build\tDressup\tbg.png\n",
        "picture book 1\nbuild\tDressup\tbg.png\nbuild\tDressup\n",
        "picture book 1\nbuild\tDressup\tbg.png\nscaled\tDressup\n",
        "picture book 1\nbuild\tDressup\tbg.png\nstep\tA\tB\tC\tmany\n",
        "picture book 1\nbuild\tDressup\tbg.png\nnext\tA\tB\t0\n",
        "picture book 1\nbuild\tDressup\tbg.png\nnext\tA\tB\t99999999999999999999\n",
        "picture book 1\nbuild\tDressup\tbg.png\nsomething\tA\n",
        "picture book 1\nbuild\tDressup\tbg.png\n\x01\x02\xff\n",
    };
    ScenePictures* book = ScenePictures::getInstance();
    for (const char* text : damaged) {
        std::string why;
        EXPECT_FALSE(book->load(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
        EXPECT_TRUE(book->buildOf("Dressup").empty()) << text;
        EXPECT_TRUE(book->successorsOf("A", "B").empty()) << text;
    }
}

// What a launch learned comes back at the next one from the writable folder, as long as it
// grew from the shipped book of this pack; otherwise, or when the file is damaged, the
// shipped book is what the game starts from, and only damage is worth a log line.
TEST_F(PictureBookFile, TheLearnedBookComesBackWhenItGrewFromThisPacksShippedBook) {
    ScenePictures* book = ScenePictures::getInstance();
    FileUtils* files = FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    // Inside the fixture's folder, so TearDown removes the learned book too.
    files->setWritablePath((dir_ / "w").string());
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    auto writeShipped = [&](const char* text) { std::ofstream(dir_ / "shipped_book.txt") << text; };
    const fs::path learned = fs::path(files->getWritablePath()) / kLearnedBookFile;
    // A launch is an empty book in memory followed by loadBooks(), so whatever it holds afterwards
    // came from the files. The log is cleared as well, so lines has this launch's messages only.
    auto launch = [&] {
        book->reset();
        lines.clear();
        book->loadBooks("shipped_book.txt");
    };

    writeShipped("picture book 1\nbuild\tMain\tbg.png\nnext\tMain\tLevel\t1\n");
    launch();
    EXPECT_TRUE(lines.empty()) << "no learned book yet";
    ASSERT_EQ(book->buildOf("Main"), (Names{"bg.png"}));
    // Stands in for a session that goes from Main to Dressup and learns its picture.
    ASSERT_TRUE(book->load("picture book 1\nbuild\tDressup\tdress.png\nnext\tMain\tDressup\t1\n"));
    ASSERT_TRUE(book->saveLearned());

    launch();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(book->buildOf("Main"), (Names{"bg.png"}));
    EXPECT_EQ(book->buildOf("Dressup"), (Names{"dress.png"})) << "learned last launch";
    EXPECT_EQ(book->successorsOf("", "Main"), (Names{"Dressup", "Level"}));
    book->saveLearned();
    launch();
    // The shipped book counts Level once. Adding it to the learned book again at each launch would
    // have raised the 1 by now, and this line would not be found.
    EXPECT_NE(book->save().find("next\tMain\tLevel\t1\n"), std::string::npos)
        << "the shipped book is not counted again on every launch";

    writeShipped("picture book 1\nbuild\tMain\tpanel.png\n");  // a new version of the pack
    launch();
    EXPECT_TRUE(lines.empty()) << "a book of another pack is set aside quietly";
    EXPECT_EQ(book->buildOf("Main"), (Names{"panel.png"}));
    EXPECT_TRUE(book->buildOf("Dressup").empty());

    // This learned book grew from the new shipped one; its first two lines, header and base, are
    // the good parts for the damaged files below.
    book->saveLearned();
    std::string header, base;
    {
        std::ifstream in(learned);
        std::getline(in, header);
        std::getline(in, base);
    }
    struct Bad {
        std::string text;
        bool logged;
    };
    // The base line decides first: the first entry matches this pack, so its short step line
    // counts as damage, while the last names another base and is set aside in silence despite its
    // short build line.
    const Bad bad[] = {
        {header + "\n" + base + "\nstep\tA\n", true},  // torn after its base line
        {header + "\nbuild\tMain\tbg.png\n", true},    // no base line
        {"\x01\x02\xff", true},
        {header + "\nbase\t0123\nbuild\tMain\n", false},  // another pack's, whatever follows
    };
    for (const Bad& b : bad) {
        std::ofstream(learned, std::ios::trunc) << b.text;
        launch();
        EXPECT_EQ(book->buildOf("Main"), (Names{"panel.png"})) << "the shipped book, for " << b.text;
        int naming = 0;
        for (const std::string& l : lines) naming += l.find(learned.string()) != std::string::npos;
        EXPECT_EQ(naming, b.logged ? 1 : 0) << b.text;
    }
    // The sink writes to a local vector, so the previous one must be back before this function
    // returns.
    setLogSink(previous);
    files->setWritablePath(writable);
}

// The book files pictures under the scene's class name, so telling the two scenes apart takes two
// distinct types.
struct Zoomed : Scene {};
struct Elsewhere : Scene {};

// The first visit shows which pictures the scene draws scaled; when the book prefetches the
// scene again, those come decoded with their quads, so its first frame builds none, and a
// picture drawn at its own size gets none (16 bytes a texel).
TEST(PictureBookQuads, PicturesAScenesDrawsScaledComeBackFromThePrefetchWithTheirQuads) {
    testing::Harness h({200, 200});
    ScenePictures* book = ScenePictures::getInstance();
    TextureCache* cache = TextureCache::getInstance();
    book->reset();
    cache->removeAllTextures();
    const std::string scaled = h.writablePath() + "scaled.png", plain = h.writablePath() + "plain.png";
    ASSERT_TRUE(saveTextureAsPng(Texture2D(64, 48), scaled));
    ASSERT_TRUE(saveTextureAsPng(Texture2D(64, 48), plain));
    auto zoomed = makeRef<Zoomed>();
    ASSERT_TRUE(zoomed->init());
    auto big = Sprite::create(scaled);
    big->setScale(2.5f);
    zoomed->addChild(big);
    zoomed->addChild(Sprite::create(plain));
    const std::string zoomedClass = sceneClassName(*zoomed);
    h.run(zoomed);
    h.advanceFrames(1);
    h.renderFrame();
    EXPECT_EQ(book->scaledOf(zoomedClass), (Names{scaled}));

    auto elsewhere = makeRef<Elsewhere>();
    ASSERT_TRUE(elsewhere->init());
    h.run(elsewhere);
    zoomed.reset();
    big.reset();
    h.advanceFrames(2);
    // The scene and the sprite have been let go and the cache is now emptied, so a picture found
    // below can only have come from the prefetch.
    cache->removeAllTextures();
    book->expect(zoomedClass);
    cache->waitForPrefetches();
    RefPtr<Texture2D> back = cache->getTextureForKey(scaled);
    ASSERT_NE(back, nullptr) << "prefetched";
    EXPECT_NE(back->neighbourQuads(), nullptr) << "built with the decode";
    ASSERT_NE(cache->getTextureForKey(plain), nullptr);
    // 64 x 48 texels at 4 bytes are 12288 bytes, and quads would add 49152. The limit of 24576
    // lies between, so a picture carrying quads goes over it.
    EXPECT_LT(cache->getTextureForKey(plain)->byteSize(), std::size_t(64 * 48 * 8));
    cache->removeAllTextures();
    book->reset();
}

}  // namespace
}  // namespace vel
