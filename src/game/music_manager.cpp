// Background music and effects: mute switches, track choice, and the game's sounds.
#include "game/music_manager.h"

#include "core/preference_keys.h"
#include "game/sound_paths.h"
#include "platform/audio/wav.h"
#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"

// Plays the looping background track and the game's effects, with the success and completion
// sounds sharing colorSource. createMusicObject fills the players and clips; start then keeps the
// object across scenes, registers it as the controller and applies the stored switches and track.
// The player's music switch and the ad pause are separate flags combined on backgroundSource, so
// ending one does not undo the other.
void MusicManager::start() {
    pg::Engine::current().keepAcrossScenes(&gameObject());
    controller = this;
    auto& prefs = pg::PreferenceStore::current();
    // A stored 0 means off. Only that case needs a call, because musicMuted_ starts out false.
    if (prefs.getInt(keys::IsMusicOn, keys::kDefaultIsMusicOn) == 0) music(true);
    sound(prefs.getInt(keys::IsSoundOn, keys::kDefaultIsSoundOn) == 0);
    changeMusic(prefs.getInt(keys::MusicCollection, 0));
}

void MusicManager::onDestroy() {
    if (controller == this) controller = nullptr;
}

void MusicManager::music(bool mute) {
    musicMuted_ = mute;
    backgroundSource.setMute(musicMuted_ || adPaused_);
}

void MusicManager::pauseForAd(bool paused) {
    adPaused_ = paused;
    backgroundSource.setMute(musicMuted_ || adPaused_);
}

void MusicManager::sound(bool mute) {
    // The horn and the engine start stay audible: they are part of the car game itself.
    clickSource.setMute(mute);
    // The success and completion sounds play through this player too, so they fall silent with it.
    colorSource.setMute(mute);
    colorButtonSource.setMute(mute);
}

void MusicManager::changeMusic(int i) {
    // Track numbers come from the chooser; a stored number from an older edition may not.
    if (i < 0 || i >= static_cast<int>(bgSounds.size())) i = 0;
    // With no tracks even index 0 is out of range, so this check must come before the lookup.
    if (bgSounds.empty()) return;
    backgroundSource.setClip(bgSounds[static_cast<std::size_t>(i)]);
    backgroundSource.setLoop(true);
    backgroundSource.play();
}

void MusicManager::reloadMissingClips() {
    // A clip keeps the path it was asked for, found or not.
    const auto again = [](pg::AudioClip& clip) {
        // Skips a clip that has its samples, and one without a path, which leaves nothing to
        // retry.
        if (clip.samples || clip.path.empty()) return false;
        clip = pg::loadClip(clip.path);
        return clip.samples != nullptr;
    };
    for (pg::AudioPlayer* p : {&clickSource, &colorSource, &colorButtonSource, &starting, &horn}) {
        pg::AudioClip clip = p->clip();
        if (again(clip)) p->setClip(std::move(clip));
    }
    again(success);
    again(completion);
    bool music = false;
    // again stands before the || so that each track is retried; the other way round, the first
    // success would skip the rest.
    for (auto& track : bgSounds) music = again(track) || music;
    // A background track that already has its samples plays on undisturbed when other tracks
    // arrive.
    if (music && !backgroundSource.clip().samples)
        changeMusic(pg::PreferenceStore::current().getInt(keys::MusicCollection, 0));
}

void MusicManager::click() { clickSource.play(); }

void clickSound() {
    if (MusicManager::controller) MusicManager::controller->click();
}

void MusicManager::colorButtonSound() { colorButtonSource.play(); }

void MusicManager::completionSound() {
    if (colorSource.clip().name != completion.name || colorSource.clip().path != completion.path)
        colorSource.setClip(completion);
    colorSource.play();
}

void MusicManager::successSound() {
    colorSource.setClip(success);
    colorSource.play();
}

void MusicManager::Horn() {
    horn.setPitch(pg::Engine::current().random().range(0.75f, 1.5f));
    horn.play();
}

void MusicManager::Starting() { starting.play(); }

pg::GameObject* createMusicObject(pg::GameObject* parent) {
    pg::Engine& e = pg::Engine::current();
    e.beginBuild();
    auto* o = pg::GameObject::create("Music", parent);
    auto& m = o->addComponent<MusicManager>();
    m.clickSource.setClip(pg::loadClip(sounds::click));
    m.colorSource.setClip(pg::loadClip(sounds::color));
    m.colorButtonSource.setClip(pg::loadClip(sounds::colorButton));
    m.starting.setClip(pg::loadClip(sounds::starting));
    m.horn.setClip(pg::loadClip(sounds::horn));
    m.success = pg::loadClip(sounds::success);
    m.completion = pg::loadClip(sounds::completion);
    // The order here sets the numbers changeMusic takes: Music/track1 is 1, and with three tracks
    // a 3 falls back to 0.
    for (const char* t : sounds::tracks) m.bgSounds.push_back(pg::loadClip(t));
    e.endBuild();
    return o;
}
