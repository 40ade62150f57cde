// The voxel screen's tool buttons: back and home, sharing and saving the screen to the gallery, the back key.
#pragma once

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/image/image.h"

namespace VoxelProject {

class GameManager;

class UIManager : public pg::Component {
public:
    // ---- configured ----
    GameManager* gameManager = nullptr;
    pg::GameObject* backButton = nullptr;
    pg::GameObject* bottomIcons = nullptr;
    pg::GameObject* fireCrackersCamera = nullptr;

    // ---- state ----
    pg::Color currentColor;
    pg::Image texture;
    pg::Rect rect;

    void start() override;
    void update() override;

    void back();
    void home();
    void share();
    void shareFb();
    void downloadImageToGallery();
    void disapperUIbeforeScreenshot();
    void apperUIAfterScreenshot();
    pg::Sequence saveCustomizeScreenshot(int identifer);
    void savetoGallery();
    void downloadToGallery();

    // True between hiding the controls for a capture and bringing them back.
    bool capturing() const { return capturing_; }

private:
    void shareImage(bool facebook);
    bool capturing_ = false;
};

}  // namespace VoxelProject
