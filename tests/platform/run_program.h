// Runs the velmoranth program as a child process, the way a player or CI would.
#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace desktop::testing {

struct ProgramRun {
    int status = -1;  // exit status; -1 when it was killed or did not start
    std::string out;  // standard output
    std::string err;  // standard error
};

// The program of this build tree.
std::string programPath();

// Runs program with args and extra "NAME=value" environment entries; kills it after
// timeoutSeconds.
ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      double timeoutSeconds = 120);

// Starts it without waiting; wait with waitProgram.
int startProgram(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::string& outFile, const std::string& errFile);
int waitProgram(int pid, double timeoutSeconds);

using testsupport::readFile;
// Lines of text without their newlines.
std::vector<std::string> lines(const std::string& text);

}  // namespace desktop::testing
