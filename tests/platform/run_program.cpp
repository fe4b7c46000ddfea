/*
 * Spawns a program with its output redirected to files, polls until it exits or a deadline passes,
 * and returns its exit status and text. runProgram feeds the pid from startProgram straight into
 * waitProgram and reads the files only once that returns. A failed start travels as pid -1 and
 * comes out as status -1.
 */
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace desktop::testing {

namespace fs = std::filesystem;

std::string programPath() { return std::string(VEL_BINARY_DIR) + "/platform/desktop/velmoranth"; }

int startProgram(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::string& outFile,
                 const std::string& errFile) {
    // The given entries replace inherited ones of the same name (getenv finds the first).
    auto overridden = [&](std::string_view entry) {
        for (const std::string& mine : env)
            if (entry.substr(0, entry.find('=') + 1) == std::string_view(mine).substr(0, mine.find('=') + 1))
                return true;
        return false;
    };
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) envStore.emplace_back(*e);
    envStore.insert(envStore.end(), env.begin(), env.end());
    // argv[0] is the program's own path by convention, so args holds only what follows it.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // Pointers are taken only now that envStore is complete; a later insertion could move its
    // strings and leave envp dangling.
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // Returns an error number directly instead of setting errno, and does not search PATH, so path
    // must lead to the file itself.
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? int(pid) : -1;
}

int waitProgram(int pid, double timeoutSeconds) {
    if (pid <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int wstatus = 0;
    // With WNOHANG, 0 means the child is still running; its pid comes back once it has exited and
    // been reaped.
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon; it reaps the child, which
            // would otherwise stay a zombie.
            waitpid(pid, &wstatus, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      double timeoutSeconds) {
    static int counter = 0;
    fs::path dir = fs::path(VEL_BINARY_DIR) / "test_tmp" / ("run-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string out = (dir / ("out" + std::to_string(counter))).string();
    // Only this line advances the counter, so both files of a run share a number: out0 with err0,
    // then out1 with err1.
    std::string err = (dir / ("err" + std::to_string(counter++))).string();
    ProgramRun run;
    run.status = waitProgram(startProgram(programPath(), args, env, out, err), timeoutSeconds);
    run.out = readFile(out);
    run.err = readFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A final newline adds no empty entry, but blank lines inside count: "a\n\nb\n" gives "a", ""
    // and "b".
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace desktop::testing
