// The player's choice of language: the Settings control, --lang and the driver go through here.
#pragma once

#include <string>
#include <string_view>

namespace language {

// Shows the game in the shipped language the code names ("de", "pt-BR", "pt_BR.UTF-8") and keeps it
// as the player's preference. An unknown code changes nothing and returns false.
bool use(std::string_view code);
// The language after the current one in the Settings control's round (English after the last).
std::string next();
// The current language's own name ("Deutsch").
std::string name();

}  // namespace language
