// The scene loader: changes scene behind the loading overlay; one per run, it survives scene changes.
#pragma once

#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace pg {
class Animator;
class OpacityGroup;
}  // namespace pg

class LoadingScript : public pg::Component {
public:
    static inline LoadingScript* instance = nullptr;
    static inline bool sceneLoading = false;

    // The special event panel's opener, installed by the home screen's event panel: shows it at
    // once, without its slide, when a special-event picture returns home.
    static inline std::function<void(bool animate)> openEventPanel;

    pg::Animator* anim = nullptr;
    pg::OpacityGroup* canvasGroup = nullptr;

    void awake() override;
    void onDestroy() override;

    void ChangeScene(const std::string& sceneName);
    void StartPlayback();
    void StopPlayback();

private:
    pg::Sequence changeScene(std::string sceneName);
};

// The overlay object with its loader: a full-screen canvas above every screen, transparent until a
// change starts. A second one (a scene built again) removes itself.
pg::GameObject* createLoadingOverlay();

// LoadingScript::instance->ChangeScene(name), or a plain scene load when no loader exists.
void changeSceneTo(const std::string& name);
