// Finding Mesa's GLX copy of part of the back buffer, kept apart so X11's macros reach no other file.
#include "backends/sdl/x11_present.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string_view>

namespace pg {

CopySubBuffer findCopySubBuffer(SDL_Window* window, void*& display, unsigned long& drawable) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    using QueryExtensions = const char* (*)(void*, int);
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!query || !copy) return nullptr;  // not GLX (an EGL context has neither)
    auto* dpy = info.info.x11.display;
    const char* list = query(dpy, DefaultScreen(dpy));
    if (!list) return nullptr;
    const std::string_view all(list), name("GLX_MESA_copy_sub_buffer");
    for (std::size_t at = all.find(name); at != std::string_view::npos; at = all.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || all[at - 1] == ' ') && (end == all.size() || all[end] == ' ')) {
            display = dpy;
            drawable = info.info.x11.window;
            return copy;
        }
    }
    return nullptr;
}

}  // namespace pg
