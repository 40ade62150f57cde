// A game started in this process on a fresh data folder, with the automation driver at hand.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "driver.h"
#include "game_app.h"

class DrivenGame : public ::testing::Test {
protected:
    // `folder` names the data folder under the temp folder, so suites run side by side.
    explicit DrivenGame(std::string folder) : folder_(std::move(folder)) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / (folder_ + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        AppOptions o;
        o.headless = o.drive = true;
        o.dataDir = dir;
        o.assetsDir = std::string(PG_BINARY_DIR) + "/assets";
        app = std::make_unique<GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->start(error)) << error;
        driver = std::make_unique<Driver>(*app);
    }
    void TearDown() override {
        driver.reset();
        app.reset();
        std::filesystem::remove_all(dir);
    }

    void ask(const std::string& command) {
        const auto a = driver->handle(command);
        ASSERT_TRUE(a.value("ok", false)) << command << " -> " << a.dump();
    }

    std::filesystem::path dir;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<Driver> driver;

private:
    std::string folder_;
};
