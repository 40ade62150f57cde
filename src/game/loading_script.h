// The scene loader: changes scene behind the loading overlay; one per run, it survives scene changes.
#pragma once

#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace pg {
class Animator;
class OpacityGroup;
class RectTransform;
}  // namespace pg

class LoadingScript : public pg::Component {
public:
    static inline LoadingScript* instance = nullptr;
    static inline bool sceneLoading = false;

    // The special event panel's opener, installed by the home screen's event panel: shows it at
    // once, without its slide, when a special-event picture returns home.
    static inline std::function<void(bool animate)> openEventPanel;

    // How much of what a scene reads has arrived, 0..1: a page fetches its files while the game
    // runs. Unset where every file is at hand; the loader waits for 1 before it loads the scene.
    static inline std::function<float(const std::string& scene)> contentProgress;

    pg::Animator* anim = nullptr;
    pg::OpacityGroup* canvasGroup = nullptr;
    // The bar under the label, shown only while a scene's files arrive; its fill grows to the right.
    pg::GameObject* progressBar = nullptr;
    pg::RectTransform* progressFill = nullptr;

    // Work that must be done before the scene changes or the overlay lifts (a picture being saved,
    // a picture being built) holds the loader while it runs: ChangeScene loads the next scene only
    // once no hold is left, and lifts the overlay only once the new screen's holds are gone too.
    class Hold {
    public:
        Hold() { ++holds_; }
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // Shows the overlay (blocking input) when no scene change shows it already, as for a screen
        // that is the first of the run, until the last hold goes.
        void cover();
    };
    static int holds() { return holds_; }

    void awake() override;
    void onDestroy() override;

    void ChangeScene(const std::string& sceneName);
    void StartPlayback();
    void StopPlayback();

private:
    pg::Sequence changeScene(std::string sceneName);
    void showProgress(float fraction);
    static inline int holds_ = 0;
    static inline int changes_ = 0;  // scene changes under way
    static inline bool covering_ = false;  // the overlay is up for holds, not for a change
};

// The overlay object with its loader: a full-screen canvas above every screen, transparent until a
// change starts. A second one (a scene built again) removes itself.
pg::GameObject* createLoadingOverlay();

// LoadingScript::instance->ChangeScene(name), or a plain scene load when no loader exists.
void changeSceneTo(const std::string& name);

// Every screen's way home: through the loader, else the home screen directly, else (a run with no
// home screen) the game quits.
void goHome();
