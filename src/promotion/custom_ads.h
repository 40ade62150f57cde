// The game's own house ads: the pop-in promotion card of the colouring screens and the hidden tiles.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"

namespace pg {
class Text;
class UiImage;
}  // namespace pg

struct CustomAdData {
    std::string heading;   // text shown
    std::string fileName;  // sprite name after resourcesPath
    std::string link;      // store package identifier
};

namespace Accessories {

// Shows one promoted game each time its card is shown, never the same one twice in a row, and
// opens that game's store page when tapped.
class CustomAds : public pg::Component {
public:
    pg::UiImage* customAdImage = nullptr;
    pg::Text* customAdHeading = nullptr;
    std::string resourcesPath = "Ads/";
    std::vector<CustomAdData> customAds;
    int currCustomAdIndex = -1;

    void onEnable() override;
    void onDisable() override;
    // The card's button.
    void OpenLink();

private:
    void showAnother();
};

// Every promoted game from the settings, with its card art under "Ads/".
std::vector<CustomAdData> housePromotionCards();

}  // namespace Accessories

// A home tile and a screen tile that stay hidden.
class OurAds : public pg::Component {
public:
    pg::GameObject* Home_ad = nullptr;
    pg::GameObject* Screen_ad = nullptr;

    void start() override;
};
