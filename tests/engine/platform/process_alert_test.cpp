/*
 * Replaces the hooks behind process end and alerts to see what reaches them, then restores the
 * previous ones and checks the default behaviour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/alert.h"
#include "engine/platform/process.h"

namespace {

TEST(ProcessEnd, ReplacedHookGetsStatusAndDefaultExits) {
    std::vector<int> seen;
    // The hook refers to a local list, so it must be put back before the test ends.
    auto previous = vel::setProcessEndHook([&](int s) { seen.push_back(s); });
    vel::endProcess(0);
    vel::endProcess(3);
    EXPECT_EQ(seen, (std::vector<int>{0, 3}));
    vel::setProcessEndHook(previous);
    // The call runs in a child process, so the real exit does not end the test run.
    EXPECT_EXIT(vel::endProcess(5), ::testing::ExitedWithCode(5), "");
}

TEST(Alert, BackendReceivesDialogAndDefaultLogsIt) {
    std::vector<std::string> shown;
    auto previous = vel::setAlertBackend([&](std::string_view t, std::string_view m) {
        shown.push_back(std::string(t) + "|" + std::string(m));
    });
    vel::showAlert("No connection", "Check your network");
    EXPECT_EQ(shown, std::vector<std::string>{"No connection|Check your network"});
    vel::setAlertBackend(previous);

    std::vector<std::string> lines;
    int id = vel::addLogObserver([&](std::string_view l) { lines.emplace_back(l); });
    vel::showAlert("Title", "Body");
    vel::removeLogObserver(id);
    EXPECT_EQ(lines, std::vector<std::string>{"alert: Title: Body"});
}

}  // namespace
