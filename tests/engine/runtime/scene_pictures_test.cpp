// The picture book kept between launches: what comes back, and what a bad file changes.
#include "engine/runtime/scene_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/file_utils.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

class PictureBookFile : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FileUtils::getInstance()->getSearchPaths();
        dir_ = fs::temp_directory_path() / ("vel-picture-book-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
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
                   "step\tLoading\tMain\tDressup\t1\n"
                   "step\tLoading\tMain\tSpa\t3\n"
                   "next\tMain\tDressup\t2\n",
                   &why))
        << why;
    EXPECT_EQ(book->buildOf("Dressup"), (Names{"bg.png", "dress.png"})) << "a stale name is dropped";
    EXPECT_EQ(book->playOf("Dressup"), (Names{"panel.png"})) << "what the build has is not repeated";
    EXPECT_EQ(book->successorsOf("Loading", "Main"), (Names{"Spa", "Dressup"}));
    EXPECT_EQ(book->successorsOf("Other", "Main"), (Names{"Dressup"}));

    std::string text = book->save();
    book->reset();
    ASSERT_TRUE(book->load(text, &why)) << why;
    EXPECT_EQ(book->buildOf("Dressup"), (Names{"bg.png", "dress.png"}));
    EXPECT_EQ(book->playOf("Dressup"), (Names{"panel.png"}));
    EXPECT_EQ(book->successorsOf("Loading", "Main"), (Names{"Spa", "Dressup"}));
    EXPECT_EQ(book->save(), text);
}

TEST_F(PictureBookFile, ADamagedBookIsRefusedWholeAndChangesNothing) {
    const char* damaged[] = {
        "",
        "picture book 2\nbuild\tDressup\tbg.png\n",
        "build\tDressup\tbg.png\n",
        "picture book 1\nbuild\tDressup\tbg.png\nbuild\tDressup\n",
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

}  // namespace
}  // namespace vel
