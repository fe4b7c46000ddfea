// A fresh writable directory per test and the log lines written during it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"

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
        for (const auto& d : made_) std::filesystem::remove_all(d);
    }
    std::string makeDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vel-settings-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        made_.push_back(pattern);
        return pattern + "/";
    }
    std::string file() const { return dir_ + "settings.txt"; }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string dir_;
    std::vector<std::string> log_;

private:
    std::string savedWritable_;
    std::vector<std::string> made_;
    int logId_ = 0;
};
