// An X server of its own for tests that open real windows.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace desktop::testing {

constexpr int kScreen = 800;

// An X server of its own on a free display, its screen mirrored into a file.
class Xvfb {
public:
    explicit Xvfb(const std::filesystem::path& fbdir) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string screen = std::to_string(kScreen) + "x" + std::to_string(kScreen) + "x24";
        std::string dir = fbdir.string();
        const char* argv[] = {"Xvfb",   "-displayfd", "3",         "-screen", "0",    screen.c_str(),
                              "-fbdir", dir.c_str(),  "-nolisten", "tcp",     nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // Xvfb writes its display number and a newline once it accepts clients. The pipe stays
        // open while it runs: a write into a closed pipe would stop the server.
        pipe_ = fds[0];
        std::string number;
        char c = 0;
        while (read(pipe_, &c, 1) == 1 && c != '\n') number += c;
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (pipe_ >= 0) close(pipe_);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::string display_;
};

}  // namespace desktop::testing
