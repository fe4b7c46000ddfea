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

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vel-bridge-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        vel::FileUtils::getInstance()->setWritablePath(dir_.string());
        host_ = std::make_shared<game::RecordingHost>();
        game::setHost(host_);
    }
    void TearDown() override {
        game::setHost(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    vel::Settings& store() { return *vel::Settings::getInstance(); }
    // The keys as they are on disk, which shows whether a write was flushed.
    vel::SettingsMap onDisk() { return vel::Settings::loadFile(store().filePath()); }
    bool diskBool(const std::string& key) {
        vel::SettingsMap m = onDisk();
        auto it = m.find(key);
        return it != m.end() && std::get<bool>(it->second);
    }

    std::filesystem::path dir_;
    std::shared_ptr<game::RecordingHost> host_;
};
