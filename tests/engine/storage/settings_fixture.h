// A fresh writable directory per test and the log lines written during it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "tests/support/files.h"

// Gives each test its own directory by pointing the global writable path at a new one, and
// collects log lines in log_ meanwhile. TearDown() removes the observer, which captures the
// fixture, and restores the old path so later tests are not affected.
class SettingsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWritable_ = vel::FileUtils::getInstance()->getWritablePath();
        dir_ = makeDir();
        vel::FileUtils::getInstance()->setWritablePath(dir_);
        logId_ = vel::addLogObserver([this](std::string_view l) { log_.emplace_back(l); });
    }
    void TearDown() override {
        vel::removeLogObserver(logId_);
        vel::FileUtils::getInstance()->setWritablePath(savedWritable_);
    }
    std::string makeDir() {
        made_.push_back(std::make_unique<testsupport::TempDir>("settings"));
        EXPECT_FALSE(made_.back()->path().empty());
        // The slash matters, because file() appends the name directly.
        return made_.back()->str() + "/";
    }
    std::string file() const { return dir_ + "settings.txt"; }
    static std::string slurp(const std::string& path) { return testsupport::readFile(path); }
    static void put(const std::string& path, const std::string& text) { testsupport::writeFile(path, text); }

    std::string dir_;
    std::vector<std::string> log_;

private:
    std::string savedWritable_;
    // Keeps the directory objects until the fixture goes, including extra ones a test makes;
    // makeDir() alone does not change dir_.
    std::vector<std::unique_ptr<testsupport::TempDir>> made_;
    int logId_ = 0;
};
