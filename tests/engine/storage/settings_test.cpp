/*
 * Tests the settings store against real files in a temporary directory: typed values go in through
 * the setters, flush() writes them as text, and a second store or loadFile() reads them back. The
 * file has a header, one line per entry with a type letter, and a trailer with the entry count,
 * which lets a cut-off file be recognised. Opening a store on a bad file moves it to a .bad name
 * and starts empty, while listing leaves it in place. Further tests cover a changing directory,
 * failed writes and concurrent use.
 */
#include "engine/storage/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <thread>

#include "settings_fixture.h"

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

TEST_F(SettingsDirTest, RoundTripKeepsEveryKeyAndValueExactly) {
    // The key holds the format's own separators and escapes, a line break, a control byte and a
    // two-byte UTF-8 character, none of which may split or alter its line.
    const std::string odd = std::string("we=ird\\ key\n\x01") + "\xc3\xa9";
    {
        vel::Settings s;
        s.setBool("isPermission", false);
        s.setBool("isVideoCompleted", true);
        s.setInt("videoMakeup_5", 1);
        s.setInt("min", INT32_MIN);
        s.setFloat("AdScaleRatio", 1.17549435e-38f);
        s.setFloat("tenth", 0.1f);
        s.setInt(odd, 42);
        s.setInt("", 7);
        ASSERT_TRUE(s.flush());
    }
    // A new store has just the file to go by, so the values below have been through their text
    // form.
    vel::Settings again;
    EXPECT_FALSE(again.getBool("isPermission", true));
    EXPECT_TRUE(again.getBool("isVideoCompleted"));
    EXPECT_EQ(again.getInt("videoMakeup_5"), 1);
    EXPECT_EQ(again.getInt("min"), INT32_MIN);
    EXPECT_EQ(again.getFloat("AdScaleRatio"), 1.17549435e-38f);
    EXPECT_EQ(again.getFloat("tenth"), 0.1f);
    EXPECT_EQ(again.getInt(odd), 42);
    EXPECT_EQ(again.getInt(""), 7);
    // Entries come sorted by the bytes of the key, so capitals precede small letters. Floats are
    // written with enough digits to read back as the same value.
    EXPECT_EQ(again.entries(), (Entries{{"", "7"},
                                        {"AdScaleRatio", "1.1754944e-38"},
                                        {"isPermission", "false"},
                                        {"isVideoCompleted", "true"},
                                        {"min", "-2147483648"},
                                        {"tenth", "0.1"},
                                        {"videoMakeup_5", "1"},
                                        {odd, "42"}}));
    EXPECT_TRUE(log_.empty());
}

TEST_F(SettingsDirTest, WriteObserverSeesEveryWriteEvenOfAnUnchangedValue) {
    vel::Settings s;
    Entries seen;
    s.setWriteObserver([&](std::string_view key, const vel::SettingsValue& v) {
        seen.emplace_back(std::string(key), vel::settingsValueText(v));
    });
    s.setFloat("AdScaleRatio", 1.0f);
    s.setFloat("AdScaleRatio", 1.0f);
    s.setBool("isPermission", false);
    s.setInt("videoCarDecor_1", 0);
    // An empty function takes the observer off, so the write after it is not recorded.
    s.setWriteObserver({});
    s.setInt("videoCarDecor_2", 0);
    EXPECT_EQ(seen, (Entries{{"AdScaleRatio", "1"},
                             {"AdScaleRatio", "1"},
                             {"isPermission", "false"},
                             {"videoCarDecor_1", "0"}}));
}

TEST_F(SettingsDirTest, MissingKeysGiveDefaultsAndTypesConvert) {
    vel::Settings s;
    EXPECT_TRUE(s.getBool("nothing", true));
    EXPECT_EQ(s.getInt("nothing", -3), -3);
    EXPECT_EQ(s.getFloat("nothing", 2.5f), 2.5f);
    s.setInt("i", 2);
    s.setFloat("f", -7.9f);
    s.setFloat("huge", 1e30f);
    s.setFloat("nan", std::nanf(""));
    s.setBool("b", true);
    struct Case {
        const char* key;
        bool b;
        int i;
        float f;
    };
    // Any non-zero number here reads as true; a float loses its fraction towards zero, -7.9 giving
    // -7, and one too large for an int stops at INT32_MAX. NaN is left out because it never equals
    // itself, so the float check would fail.
    const Case cases[] = {
        {"i", true, 2, 2.0f},
        {"f", true, -7, -7.9f},
        {"huge", true, INT32_MAX, 1e30f},
        {"b", true, 1, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.getBool(c.key), c.b) << c.key;
        EXPECT_EQ(s.getInt(c.key), c.i) << c.key;
        EXPECT_EQ(s.getFloat(c.key), c.f) << c.key;
    }
    EXPECT_EQ(s.getInt("nan", 9), 9);  // no integer to give: the default
}

TEST_F(SettingsDirTest, DamagedFileIsSetAsideWithOneLineAndDefaultsApply) {
    // Holds a=1, so reading the default -1 below proves that nothing was salvaged from a damaged
    // copy.
    const std::string good = vel::formatSettings({{"a", 1}, {"b", true}});
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 4)},
        {"without trailer", good.substr(0, good.find("end "))},
        {"wrong count", "velmoranth-settings 1\ni a=1\nend 2\n"},
        {"text after trailer", good + "i c=3\n"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"foreign header", "[settings]\na=1\n"},
        {"bad value", "velmoranth-settings 1\ni a=12x\nend 1\n"},
        {"bad escape", "velmoranth-settings 1\ni a\\x4=1\nend 1\n"},
        {"unknown type", "velmoranth-settings 1\ns a=hello\nend 1\n"},
        {"out of range", "velmoranth-settings 1\ni a=99999999999\nend 1\n"},
        {"windows line ends", "velmoranth-settings 1\r\ni a=1\r\nend 1\r\n"},
    };
    for (const auto& c : cases) {
        log_.clear();
        // Removes the previous case's file, so the one checked below comes from this case.
        fs::remove(file() + ".bad");
        put(file(), c.text);
        vel::Settings s;
        EXPECT_EQ(s.getInt("a", -1), -1) << c.what;
        // The bytes are kept exactly as found, so the damaged content can still be examined.
        EXPECT_EQ(slurp(file() + ".bad"), c.text) << c.what;
        EXPECT_FALSE(fs::exists(file())) << c.what;
        ASSERT_EQ(log_.size(), 1u) << c.what;
        EXPECT_NE(log_[0].find(file()), std::string::npos) << log_[0];
        // The store keeps working and writes a good file in its place.
        s.setInt("a", 5);
        ASSERT_TRUE(s.flush()) << c.what;
        // Just the new entry is there; nothing of the damaged file has come back.
        EXPECT_EQ(vel::Settings::loadFile(file()), (vel::SettingsMap{{"a", 5}})) << c.what;
    }
}

TEST_F(SettingsDirTest, ListingAFileNeverMovesIt) {
    std::string why;
    EXPECT_EQ(vel::listSettingsFile(file()), Entries{});  // no file yet: an empty store
    put(file(), vel::formatSettings({{"b", 2.5f}, {"a", false}, {"B", 3}}));
    EXPECT_EQ(vel::listSettingsFile(file()), (Entries{{"B", "3"}, {"a", "false"}, {"b", "2.5"}}));
    // The trailer is missing, so the listing gives no entries at all, only a reason, and neither
    // renames the file nor logs.
    put(file(), "velmoranth-settings 1\ni a=1\n");
    EXPECT_EQ(vel::listSettingsFile(file(), &why), std::nullopt);
    EXPECT_EQ(why, "not a settings file or cut off");
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(file() + ".bad"));
    EXPECT_TRUE(log_.empty());
}

TEST_F(SettingsDirTest, UnreadableFileIsSetAsideToo) {
    fs::create_directory(file());  // reading a folder fails
    vel::Settings s;
    EXPECT_FALSE(s.getBool("isPermission"));
    // The folder is renamed as it is, which frees the name so that the flush below can create a
    // regular file.
    EXPECT_TRUE(fs::is_directory(file() + ".bad"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("unreadable"), std::string::npos) << log_[0];
    s.setBool("isPermission", true);
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(vel::Settings().getBool("isPermission"));
}

TEST_F(SettingsDirTest, AFifoInTheFilesPlaceIsSetAsideWithoutWaitingOnIt) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, so this runs on another thread where
    // a hang can be noticed after 10 seconds. In that case the test opens and closes the writing
    // end, which releases the reader; otherwise read.get() would wait forever.
    auto read = std::async(std::launch::async, [] { return vel::Settings().getInt("a", -1); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "opening the store waits on the FIFO";
        ::close(::open(file().c_str(), O_WRONLY));  // let the reader go
    }
    EXPECT_EQ(read.get(), -1);
    EXPECT_EQ(fs::status(file() + ".bad").type(), fs::file_type::fifo);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("not a regular file"), std::string::npos) << log_[0];
}

TEST_F(SettingsDirTest, FollowsTheWritableDirectory) {
    // The shared instance outlives this test, so it has to notice each change of the writable path
    // by itself.
    vel::Settings* s = vel::Settings::getInstance();
    s->setInt("videoDressup_3", 1);
    ASSERT_TRUE(s->flush());
    const std::string first = dir_;
    const std::string second = makeDir();
    vel::FileUtils::getInstance()->setWritablePath(second);
    EXPECT_EQ(s->getInt("videoDressup_3"), 0);  // a fresh folder starts empty
    EXPECT_EQ(s->filePath(), second + "settings.txt");
    s->setInt("pending", 3);  // not flushed before the switch
    vel::FileUtils::getInstance()->setWritablePath(first);
    EXPECT_EQ(s->getInt("videoDressup_3"), 1);
    // The change was never flushed by hand, yet it is saved in the folder that was current when it
    // was made.
    EXPECT_EQ(vel::Settings::loadFile(second + "settings.txt"), (vel::SettingsMap{{"pending", 3}}));
}

TEST_F(SettingsDirTest, FailedFlushReportsFailureAndRetriesLater) {
    vel::Settings s;
    s.setInt("a", 1);
    // With the directory gone there is nowhere to write, so the flush has to fail and log.
    fs::remove_all(dir_);
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(log_.empty());
    fs::create_directory(dir_);
    // No setter ran in between, so the value must have stayed marked as unsaved after the failure.
    // Had the mark been cleared, the file would be missing below.
    EXPECT_TRUE(s.flush());  // still pending, written now
    EXPECT_EQ(vel::Settings::loadFile(file()), (vel::SettingsMap{{"a", 1}}));
}

TEST_F(SettingsDirTest, ReloadDropsUnflushedChangesAndRemovesStaleTemporaries) {
    vel::Settings s;
    s.setInt("a", 1);
    ASSERT_TRUE(s.flush());
    // Looks like the remains of an interrupted write; reload() deletes it and never reads it as
    // settings.
    put(file() + ".tmp-999999-0", "half a file");
    s.setInt("a", 2);
    s.reload();
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_FALSE(fs::exists(file() + ".tmp-999999-0"));
}

TEST_F(SettingsDirTest, FourWritersWhileTheMainThreadReads) {
    // Each writer owns two keys, so the final values do not depend on how the threads interleave,
    // while their flushes, 6 per writer, overlap with the writes and reads of the others.
    vel::Settings s;
    constexpr int kThreads = 4, kWrites = 300;
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            const std::string key = "status_" + std::to_string(t);
            for (int n = 1; n <= kWrites; ++n) {
                s.setInt(key, n);
                s.setFloat(key + "_f", float(n) / 2);
                if (n % 50 == 0) s.flush();
            }
        });
    }
    go = true;
    // Zero is also what getInt() gives for a key not written yet, so reading before a writer's
    // first write counts as in order.
    int last[kThreads] = {};
    bool ordered = true;
    for (int round = 0; round < 2000; ++round) {
        for (int t = 0; t < kThreads; ++t) {
            int v = s.getInt("status_" + std::to_string(t));
            // Each writer only counts up, so a smaller number than before would mean a write was
            // lost or undone.
            ordered = ordered && v >= last[t];
            last[t] = v;
        }
    }
    // Joined before the checks, because an ASSERT that returns early with threads still joinable
    // would end the process.
    for (auto& w : writers) w.join();
    EXPECT_TRUE(ordered);
    ASSERT_TRUE(s.flush());
    vel::SettingsMap expected;
    for (int t = 0; t < kThreads; ++t) {
        expected["status_" + std::to_string(t)] = int32_t(kWrites);
        // The last write stores 300 / 2 = 150, next to 300 under the plain key.
        expected["status_" + std::to_string(t) + "_f"] = float(kWrites) / 2;
    }
    EXPECT_EQ(vel::Settings::loadFile(file()), expected);
}

}  // namespace
