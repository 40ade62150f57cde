// The invite control of the pixel-art screen: share the game, claim a daily reward, count down to the next.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/image/image.h"
#include "platform/services/clock.h"

namespace pg {
class Button;
class Text;
class UiImage;
}  // namespace pg

namespace PixelArtProject {

class GameManager;

class Invite : public pg::Component {
public:
    // ---- configured by the layout ----
    pg::UiImage* icon = nullptr;             // the picture the invite shares
    pg::GameObject* timerHolder = nullptr;
    pg::Text* inviteHolderText = nullptr;
    pg::Button* inviteBtn = nullptr;
    pg::GameObject* claimControl = nullptr;  // shown once an invite share has gone out
    GameManager* gameManager = nullptr;      // found on the main camera at start when not set
    std::string prefLasRewardTime = "lastRewardTime";

    // ---- state ----
    pg::LocalSeconds nextRewardTime = 0;
    pg::LocalSeconds currentRewardTime = 0;

    void start() override;
    void update() override;

    void RewardStatus();
    void RewardOnInvite(const pg::Image* texture);
    void InviteFriend(const pg::Image* texture);
    void ClaimReward();

    // The countdown text of a time span: hours, minutes and seconds, "hh:mm:ss".
    static std::string countdownText(pg::LocalSeconds remaining);

private:
    void noRewardClaimed(pg::LocalSeconds now);
    const pg::Image* iconImage() const;
    pg::LocalSeconds lastStored_ = -1;
    std::string storedText_;  // kept for the once-a-second write
    pg::LocalSeconds lastShown_ = -1;
};

}  // namespace PixelArtProject
