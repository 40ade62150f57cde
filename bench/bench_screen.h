// A game run for a screen benchmark, without the windowed app: a store in memory, fresh global state
// and journal, a phone-sized engine with its systems, and a data folder of its own.
#pragma once

#include <filesystem>
#include <memory>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/engine_systems.h"

class BenchScreen {
protected:
    explicit BenchScreen(std::filesystem::path dataRoot) : root_(std::move(dataRoot)) {
        store_.openInMemory();
        pg::PreferenceStore::setCurrent(&store_);
        GlobalValues::reset();
        pg::Journal::instance().clear();
        engine_ = std::make_unique<pg::Engine>();
        engine_->setScreenSize(1080, 1920);
        systems_ = std::make_unique<pg::EngineSystems>(*engine_);
        std::filesystem::remove_all(root_);
        data_ = std::make_unique<pg::DataFolder>(root_);
        setDataFolder(data_.get());
    }
    ~BenchScreen() = default;
    // Called from the screen's destructor, while what its file loader reads is still there.
    void shutDown() {
        systems_.reset();
        engine_.reset();
        pg::Resources::instance().setFileLoader(nullptr);
        setDataFolder(nullptr);
        pg::PreferenceStore::setCurrent(nullptr);
        std::filesystem::remove_all(root_);
    }

    pg::PreferenceStore store_;
    std::unique_ptr<pg::Engine> engine_;
    std::unique_ptr<pg::EngineSystems> systems_;
    std::filesystem::path root_;
    std::unique_ptr<pg::DataFolder> data_;
};
