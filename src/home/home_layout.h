// The home screen's layout: builds the "Home" scene and sets every configured field of its controllers.
#pragma once

namespace pg {
class Scene;
class GameObject;
}  // namespace pg

// The scene builder registered as "Home".
void buildHomeScene(pg::Scene& scene);

// Grid geometry: the list's content units are scaled up to fill the screen's width, so a row of
// SimpleDemo::kRowHeight units is about a third of the width tall.
inline constexpr float kGridUnitsWide = 480;
