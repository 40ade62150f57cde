// The game's addresses and identifiers: stores, the makers' pages, feedback, promoted games, ad units.
// Every link the game opens is built from these; nothing else in the game spells an address.
#pragma once

#include <array>
#include <string_view>

namespace promotion::settings {

// Store link forms. Each prefix ends where a package identifier is appended.
inline constexpr std::string_view storeHost = "play.google.com";
inline constexpr std::string_view playRateUsLink = "market://details?id=";
inline constexpr std::string_view playRateUsLinkHttp = "https://play.google.com/store/apps/details?id=";
inline constexpr std::string_view amazonRateUsLink = "amzn://apps/android?p=";
inline constexpr std::string_view amazonRateUsLinkHttp = "https://www.amazon.com/gp/mas/dl/android?p=";
inline constexpr std::string_view playStoreDeveloperName = "Quintora";
inline constexpr std::string_view playMoreAppLink = "market://search?q=pub:Quintora";
inline constexpr std::string_view playMoreAppLinkHttp = "https://play.google.com/store/search?q=pub:Quintora";
// x stands where the package identifier goes.
inline constexpr std::string_view amazonMoreAppLink = "amzn://apps/android?p=x&showAll=1";
inline constexpr std::string_view amazonMoreAppLinkHttp = "https://www.amazon.com/gp/mas/dl/android?p=x&showAll=1";

// Store apps whose presence picks the app form of a link.
inline constexpr std::string_view amazonStorePackage = "com.amazon.venezia";
inline constexpr std::array<std::string_view, 2> playStorePackages = {"com.android.vending", "com.google.market"};

// The makers' social page: the social app's page link and the same page on the web.
inline constexpr std::string_view socialAppPackage = "com.facebook.katana";
inline constexpr std::string_view fb = "fb://page/quintoragames";
inline constexpr std::string_view facebook = "https://www.facebook.com/quintoragames";
// Apps that take a share meant for the social app; the share goes to socialAppPackage.
inline constexpr std::array<std::string_view, 4> socialShareTargets = {
    "com.facebook.orca", "com.facebook.katana", "com.example.facebook", "com.facebook.android"};

inline constexpr std::string_view feedbackAddress = "feedback@paintgarage.app";
inline constexpr std::string_view privacyPolicyUrl = "https://paintgarage.app/privacy";
inline constexpr std::string_view termsOfUseUrl = "https://paintgarage.app/terms";

// The maker's other games, by promotion index (the "Ads/", "PromoBanners/", "Promos/" art sets).
struct PromotedGame {
    std::string_view name;
    std::string_view package;
};
inline constexpr std::array<PromotedGame, 9> promotedGames = {{
    {"Kitty Paint Pals", "com.paintgarage.kittypaintpals"},
    {"Dino Dot Colors", "com.paintgarage.dinodotcolors"},
    {"Tiny Train Town", "com.paintgarage.tinytraintown"},
    {"Cake Color Club", "com.paintgarage.cakecolorclub"},
    {"Sky Kite Puzzle", "com.paintgarage.skykitepuzzle"},
    {"Robo Builder", "com.paintgarage.robobuilder"},
    {"Ocean Doodle", "com.paintgarage.oceandoodle"},
    {"Castle Quest", "com.paintgarage.castlequest"},
    {"Farm Tap Friends", "com.paintgarage.farmtapfriends"},
}};

// Ad units of the mediator (the desktop one simulates every unit).
inline constexpr std::string_view bannerAdUnit = "pg-banner-bottom";
inline constexpr std::string_view interstitialAdUnit = "pg-interstitial";
inline constexpr std::string_view rewardedAdUnit = "pg-rewarded";

}  // namespace promotion::settings
