// The sound controller: switches read at start, effects muted apart from the car sounds.
#include "game_fixture.h"

#include "game/music_manager.h"

namespace {

// Runs the sound controller on the in-memory store and checks it through the journal and its audio
// sources. make runs one frame so that the controller starts and reads its switches, so a test
// stores its preferences before calling make.
class MusicManagerTest : public GameFixture {
protected:
    MusicManager& make() {
        auto* o = createMusicObject();
        frames(1);  // start
        return *o->getComponent<MusicManager>();
    }
    // Matches the start of the journal text, so whatever follows the clip name is ignored, and a
    // longer name beginning with the same letters would match too.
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
    // Marked after make, so sounds from the start don't count.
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
    EXPECT_EQ(m.backgroundSource.clip().name, "track2");
    EXPECT_TRUE(m.backgroundSource.loop());
    // IsSoundOn isn't stored here: effects are on by default, and the music switch leaves them
    // alone.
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
    // Both sounds share one source, so the later clip replaces the earlier.
    m.successSound();
    EXPECT_EQ(m.colorSource.clip().name, "success");
    m.completionSound();
    EXPECT_EQ(m.colorSource.clip().name, "completion");
}
