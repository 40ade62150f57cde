// The sound controller: switches read at start, effects muted apart from the car sounds.
#include "game_fixture.h"

#include "game/music_manager.h"

namespace {

// The in-memory store starts empty, so a test writes its switches first, then calls make(), and
// takes mark() after it when sounds journalled during start must not count.
class MusicManagerTest : public GameFixture {
protected:
    MusicManager& make() {
        auto* o = createMusicObject();
        frames(1);  // start
        return *o->getComponent<MusicManager>();
    }
    // Matches by prefix at position 0, so "play click" is found whatever text follows the clip
    // name. A `from` of 0 means the whole test, because journal() then falls back to journalStart.
    bool played(const std::string& clip, std::size_t from) const {
        for (auto& t : journal(pg::JournalKind::Sound, from))
            if (t.rfind("play " + clip, 0) == 0) return true;
        return false;
    }
};

}  // namespace

TEST_F(MusicManagerTest, SoundsOffLeavesHornAndStartingAudible) {
    store.setInt("IsSoundOn", 0);
    auto& m = make();
    auto from = mark();
    m.click();
    m.colorButtonSound();
    m.completionSound();
    m.Horn();
    m.Starting();
    EXPECT_FALSE(played("click", from));
    EXPECT_FALSE(played("colorButton", from));
    EXPECT_FALSE(played("completion", from));
    EXPECT_TRUE(played("horn", from));
    EXPECT_TRUE(played("starting", from));
}

TEST_F(MusicManagerTest, StartReadsTheSwitchesAndTheTrack) {
    store.setInt("IsMusicOn", 0);
    store.setInt("MusicCollection", 2);
    auto& m = make();
    EXPECT_EQ(MusicManager::controller, &m);
    EXPECT_TRUE(m.backgroundSource.mute());
    // The stored number picks the clip: 2 gives "track2" here, and 1 gives "track1" in the last
    // test. Muting does not stop the clip from being set.
    EXPECT_EQ(m.backgroundSource.clip().name, "track2");
    EXPECT_TRUE(m.backgroundSource.loop());
    EXPECT_FALSE(m.clickSource.mute());
    // The controller survives a scene change.
    engine->registerScene("Other", [](pg::Scene&) {});
    engine->loadScene("Other");
    EXPECT_EQ(MusicManager::controller, &m);
}

TEST_F(MusicManagerTest, HornPitchStaysInRangeAndSuccessTakesTheColourPlayer) {
    auto& m = make();
    for (int i = 0; i < 50; ++i) {
        m.Horn();
        EXPECT_GE(m.horn.pitch(), 0.75f);
        EXPECT_LE(m.horn.pitch(), 1.5f);
    }
    m.successSound();
    // Both sounds go through colorSource, so the later call replaces the clip of the earlier one.
    EXPECT_EQ(m.colorSource.clip().name, "success");
    m.completionSound();
    EXPECT_EQ(m.colorSource.clip().name, "completion");
}

// A page fetches the sounds and music after the first screen: the clips made before their files
// arrived play once they are there, and the chosen track starts.
TEST_F(MusicManagerTest, ClipsMissingAtStartArePickedUpWhenTheirFilesArrive) {
    bool arrived = false;
    const std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                        16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
                                        'd', 'a', 't', 'a', 4, 0, 0, 0, 1, 0, 2, 0};
    // The loader captures by reference, so setting `arrived` later turns the same loader from
    // finding nothing to returning the bytes for every path.
    pg::Resources::instance().setFileLoader(
        [&](std::string_view, const std::vector<std::string>&) -> std::optional<std::vector<std::uint8_t>> {
            if (!arrived) return std::nullopt;
            return wav;
        });
    store.setInt("MusicCollection", 1);
    auto& m = make();
    EXPECT_FALSE(m.clickSource.clip().samples);
    EXPECT_FALSE(m.backgroundSource.clip().samples);

    arrived = true;
    // Marked before the reload, so a "track1" entry after it can only come from the reload, not
    // from start.
    const auto from = mark();
    m.reloadMissingClips();
    // Resources is shared between tests and the fixture leaves its loader alone; this one refers
    // to locals, so it must go before the test returns.
    pg::Resources::instance().setFileLoader(nullptr);
    for (const pg::AudioPlayer* p : {&m.clickSource, &m.colorSource, &m.horn, &m.backgroundSource}) {
        SCOPED_TRACE(p->clip().path);
        EXPECT_TRUE(p->clip().samples);
    }
    EXPECT_TRUE(m.success.samples);
    EXPECT_EQ(m.backgroundSource.clip().name, "track1");
    EXPECT_TRUE(played("track1", from));
    m.click();
    EXPECT_TRUE(played("click", from));
}
