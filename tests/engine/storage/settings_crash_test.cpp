// A process killed in the middle of repeated flushes must leave the old or the new file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/storage/settings.h"
#include "settings_fixture.h"

namespace {

constexpr int kKeys = 40;

std::string key(int i) { return "key_" + std::to_string(i); }

// Child: every flush stores the same generation number under every key, then reports it.
[[noreturn]] void flushForever(int reportFd) {
    vel::Settings s;
    for (int gen = s.getInt("gen") + 1;; ++gen) {
        for (int i = 0; i < kKeys; ++i) s.setInt(key(i), gen);
        s.setInt("gen", gen);
        s.setFloat("half", float(gen) / 2);
        if (!s.flush()) _exit(3);
        if (write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(4);
    }
}

TEST_F(SettingsDirTest, KilledWriterLeavesOldOrNewValuesNeverATornFile) {
    std::mt19937 rng(12345);
    int lastSeen = 0;
    for (int round = 0; round < 12; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            flushForever(fds[1]);
        }
        close(fds[1]);
        int gen = 0, reported = lastSeen;
        ASSERT_EQ(read(fds[0], &gen, sizeof gen), ssize_t(sizeof gen));  // at least one flush done
        reported = gen;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own with " << status;
        while (read(fds[0], &gen, sizeof gen) == ssize_t(sizeof gen)) reported = gen;
        close(fds[0]);

        vel::SettingsMap m = vel::Settings::loadFile(file());
        ASSERT_TRUE(log_.empty()) << log_.front();
        ASSERT_EQ(m.size(), size_t(kKeys + 2)) << "round " << round;
        int stored = std::get<int32_t>(m.at("gen"));
        // The last reported flush is on disk, or the one after it finished renaming first.
        EXPECT_TRUE(stored == reported || stored == reported + 1) << stored << " vs " << reported;
        for (int i = 0; i < kKeys; ++i) ASSERT_EQ(std::get<int32_t>(m.at(key(i))), stored) << key(i);
        EXPECT_EQ(std::get<float>(m.at("half")), float(stored) / 2);
        lastSeen = stored;
    }
    EXPECT_GT(lastSeen, 12);
}

}  // namespace
