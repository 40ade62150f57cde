// The sound controller: background music and the game's sound effects, one per run.
#pragma once

#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/object.h"

class MusicManager : public pg::Component {
public:
    static inline MusicManager* controller = nullptr;

    pg::AudioPlayer backgroundSource;
    pg::AudioPlayer clickSource;
    pg::AudioPlayer colorSource;
    pg::AudioPlayer colorButtonSource;
    pg::AudioPlayer starting;
    pg::AudioPlayer horn;
    pg::AudioClip success;
    pg::AudioClip completion;
    std::vector<pg::AudioClip> bgSounds;

    void start() override;
    void onDestroy() override;

    void music(bool mute);
    // A full-screen ad pauses the music (it goes on silently, so it resumes in place); the
    // player's own music switch is kept apart and wins once the ad is gone.
    void pauseForAd(bool paused);
    void sound(bool mute);
    void changeMusic(int i);
    // Loads again the clips whose files were missing (a page fetches its sounds and music after
    // the first screen) and starts the chosen track if it was one of them.
    void reloadMissingClips();
    void click();
    void colorButtonSound();
    void completionSound();
    void successSound();
    void Horn();
    void Starting();

private:
    bool musicMuted_ = false;
    bool adPaused_ = false;
};

// The music object's template: the controller with its clips loaded from the packaged sounds.
pg::GameObject* createMusicObject(pg::GameObject* parent = nullptr);

// The click every button makes: the sound controller's, when one exists.
void clickSound();
