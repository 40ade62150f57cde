// A fresh run of the game for a test: an engine, an empty store in memory, fresh global state and
// services, and the journal cleared.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global_values.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        store.openInMemory();
        pg::PreferenceStore::setCurrent(&store);
        GlobalValues::reset();
        pg::Services::reset();
        pg::Audio::setBackend(nullptr);
        pg::Journal::instance().clear();
        journalStart = pg::Journal::instance().nextIndex();
    }
    void TearDown() override {
        engine.reset();
        pg::PreferenceStore::setCurrent(nullptr);
        GlobalValues::reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step(1.0f / 60.0f);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Journal texts of one kind since the test started (or since `from`).
    std::vector<std::string> journal(pg::JournalKind kind, std::size_t from = 0) const {
        std::vector<std::string> out;
        for (auto& e : pg::Journal::instance().since(from ? from : journalStart))
            if (e.kind == kind) out.push_back(e.text);
        return out;
    }
    std::size_t mark() const { return pg::Journal::instance().nextIndex(); }

    pg::PreferenceStore store;
    std::unique_ptr<pg::Engine> engine = std::make_unique<pg::Engine>();
    std::size_t journalStart = 0;
};
