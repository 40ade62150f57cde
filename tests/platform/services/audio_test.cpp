// Audio players: what is heard is journalled, muted players stay silent, voices end on time.
#include "platform/audio/audio.h"

#include "services_test_support.h"

#include <gtest/gtest.h>

namespace pg {
namespace {

using test::JournalMark;

// The fixture installs a recording backend before each test and removes it afterwards, so players
// built in a test play into an object the test can question. Tests move time by calling advance on
// the backend, which lets them check when voices end without waiting. What a listener would hear
// is read from the journal, while voices, plays and playCount on the backend tell what was
// started. The backend is set process-wide through Audio, so a player uses whichever one is
// installed when it plays.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Audio::setBackend(backend); }
    void TearDown() override { Audio::setBackend(nullptr); }
    // Fills in only a name and a length, which is all these tests depend on. The two fields
    // between them stay empty.
    static AudioClip clip(std::string name, double length = 1.0) {
        return AudioClip{std::move(name), {}, nullptr, length};
    }
    // GoogleTest builds a new fixture object for each test, so the counts begin at zero every
    // time.
    std::shared_ptr<RecordingAudioBackend> backend = std::make_shared<RecordingAudioBackend>();
};

struct PlayCase {
    const char* clip;
    bool muted;
    float pitch;
    float volume;
    bool loop;
    const char* heard;  // nullptr: nothing audible
};

TEST_F(AudioTest, JournalsWhatIsHeardAndNothingFromMutedPlayers) {
    // Values of 1 are left out of the text and others are printed with two decimals, so 1.234
    // becomes 1.23. The last row is clamped at both ends: pitch 0 is raised to 0.05, and volume 2
    // comes down to 1 and so is not mentioned.
    const PlayCase cases[] = {
        {"click", false, 1.0f, 1.0f, false, "play click"},
        {"horn", false, 1.234f, 1.0f, false, "play horn pitch=1.23"},
        {"music", false, 1.0f, 0.5f, true, "play music volume=0.50 loop"},
        {"click", true, 1.0f, 1.0f, false, nullptr},
        {"horn", true, 0.8f, 1.0f, false, nullptr},
        {"tiny", false, 0.0f, 2.0f, false, "play tiny pitch=0.05"},  // clamped
    };
    for (const auto& c : cases) {
        // A new mark for each row keeps the sounds of earlier rows out of the comparison.
        JournalMark mark;
        AudioPlayer player(clip(c.clip));
        player.setMute(c.muted);
        player.setPitch(c.pitch);
        player.setVolume(c.volume);
        player.setLoop(c.loop);
        player.play();
        EXPECT_TRUE(player.isPlaying()) << c.clip << ": a muted player still plays, silently";
        const auto heard = mark.texts(JournalKind::Sound);
        if (c.heard) {
            EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        } else {
            // GoogleTest evaluates the streamed message only when the check fails, so front() is
            // not called on an empty vector.
            EXPECT_TRUE(heard.empty()) << heard.front();
        }
    }
}

TEST_F(AudioTest, MutingAPlayingVoiceIsHeardAsMuteAndUnmute) {
    JournalMark mark;
    AudioPlayer music(clip("music", 120));
    music.setLoop(true);
    // Muted before play, so the start leaves no entry. The voice runs on all the same, which is
    // why unmuting ten seconds later is heard.
    music.setMute(true);
    music.play();
    backend->advance(10);
    music.setMute(false);  // the music switch turned on mid-track
    music.setMute(true);
    music.stop();
    music.setMute(false);  // stopped: nothing to hear
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(mark.texts(JournalKind::Sound), (std::vector<std::string>{"unmute music", "mute music"}));
}

TEST_F(AudioTest, VoicesEndAfterTheirLengthAtTheirPitch) {
    AudioPlayer horn(clip("horn", 1.0));
    // Pitch 2 halves the one-second clip to 0.5 seconds: the voice is still there at 0.4 and gone
    // at 0.6.
    horn.setPitch(2.0f);
    horn.play();
    backend->advance(0.4);
    EXPECT_TRUE(horn.isPlaying());
    backend->advance(0.2);
    EXPECT_FALSE(horn.isPlaying());

    AudioPlayer music(clip("music", 1.0));
    music.setLoop(true);
    music.play();
    // A hundred times the clip's length, which only a looping voice outlasts.
    backend->advance(100);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioTest, OnePlayerOneVoice) {
    {
        AudioPlayer click(clip("click", 5));
        click.play();
        click.play();  // restarts rather than layering
        EXPECT_EQ(backend->voices(), 1u);
        EXPECT_EQ(backend->plays().size(), 2u);

        // This clip is built separately but has the same contents, so it counts as the same clip
        // and the voice carries on. A clip with another name stops the voice, and play must be
        // called again.
        click.setClip(clip("click", 5));
        EXPECT_TRUE(click.isPlaying()) << "the same clip again keeps playing";
        click.setClip(clip("success", 5));
        EXPECT_FALSE(click.isPlaying());

        click.play();
        // The move hands the running voice over. Both players are destroyed at the end of this
        // block, and the voice must be stopped by then.
        AudioPlayer moved(std::move(click));
        EXPECT_TRUE(moved.isPlaying());
        EXPECT_FALSE(click.isPlaying());  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_EQ(backend->voices(), 1u);
    }
    EXPECT_EQ(backend->voices(), 0u) << "a destroyed player stops its voice";

    // A player without a clip accepts play but starts no voice and writes no entry.
    AudioPlayer none;
    JournalMark mark;
    none.play();
    EXPECT_FALSE(none.isPlaying());
    EXPECT_TRUE(mark.texts(JournalKind::Sound).empty());
}

TEST_F(AudioTest, AVoiceStaysWithTheBackendThatStartedIt) {
    AudioPlayer click(clip("click", 5));
    click.play();
    auto other = std::make_shared<RecordingAudioBackend>();
    // The backend is swapped while a voice is running. isPlaying and stop must still reach the old
    // backend, and only the next play goes to the new one.
    Audio::setBackend(other);
    EXPECT_TRUE(click.isPlaying());
    click.stop();
    EXPECT_EQ(backend->voices(), 0u);
    click.play();
    EXPECT_EQ(other->voices(), 1u);
    EXPECT_EQ(backend->plays().size(), 1u);
}

// A headless run plays sounds for hours: the record keeps a bounded tail and the full count.
TEST_F(AudioTest, RecordOfPlaysStaysBounded) {
    AudioPlayer click(clip("click", 0.01));
    // Five times the kept number plus 3 lies well past the upper limit of twice that number, so
    // old plays must have been dropped.
    const std::size_t n = 5 * RecordingAudioBackend::kKeptPlays + 3;
    for (std::size_t i = 0; i < n; ++i) click.play();
    EXPECT_EQ(backend->playCount(), n);
    EXPECT_LE(backend->plays().size(), 2 * RecordingAudioBackend::kKeptPlays);
    // The size may lie anywhere from one to two times the kept number, which leaves room to trim
    // in batches and not on every play.
    EXPECT_GE(backend->plays().size(), RecordingAudioBackend::kKeptPlays);
    EXPECT_EQ(backend->plays().back().clip, "click");
}

}  // namespace
}  // namespace pg
