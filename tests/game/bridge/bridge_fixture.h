// A fresh writable directory and a recording host for each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/file_utils.h"
#include "engine/storage/settings.h"
#include "game/bridge/host.h"
#include "game/bridge/recording_host.h"
#include "tests/support/files.h"

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = temp_.path();
        ASSERT_FALSE(dir_.empty());
        vel::FileUtils::getInstance()->setWritablePath(dir_.string());
        host_ = std::make_shared<game::RecordingHost>();
        game::setHost(host_);
    }
    void TearDown() override { game::setHost(nullptr); }

    vel::Settings& store() { return *vel::Settings::getInstance(); }
    // The keys as they are on disk, which shows whether a write was flushed.
    vel::SettingsMap onDisk() { return vel::Settings::loadFile(store().filePath()); }
    bool diskBool(const std::string& key) {
        vel::SettingsMap m = onDisk();
        auto it = m.find(key);
        return it != m.end() && std::get<bool>(it->second);
    }

    testsupport::TempDir temp_{"bridge"};
    std::filesystem::path dir_;
    std::shared_ptr<game::RecordingHost> host_;
};
