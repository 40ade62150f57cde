// Loads a scene at once.
#include "game/level_loader.h"

#include "platform/core/engine.h"

void LevelLoader::LoadLevel(std::string_view levelName) { pg::Engine::current().loadScene(levelName); }
