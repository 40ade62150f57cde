// Finding Mesa's GLX copy of part of the back buffer, kept apart so X11's macros reach no other file.
#include "backends/sdl/x11_present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <string_view>

namespace pg {

#if defined(__EMSCRIPTEN__)
// A page has no X11: the browser shows each frame whole.
CopySubBuffer findCopySubBuffer(SDL_Window*, void*&, unsigned long&) { return nullptr; }
#else
CopySubBuffer findCopySubBuffer(SDL_Window* window, void*& display, unsigned long& drawable) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    // Only when SDL drew the context with GLX: on EGL, GL's lookup answers stubs for any name. The
    // GLX library is then loaded already; ask it whether it holds the current context.
    void* glx = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!glx) glx = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!glx) return nullptr;
    using Current = void* (*)();
    using Lookup = void* (*)(const unsigned char*);
    using QueryExtensions = const char* (*)(void*, int);
    auto current = reinterpret_cast<Current>(dlsym(glx, "glXGetCurrentContext"));
    auto lookup = reinterpret_cast<Lookup>(dlsym(glx, "glXGetProcAddressARB"));
    auto query = reinterpret_cast<QueryExtensions>(dlsym(glx, "glXQueryExtensionsString"));
    dlclose(glx);  // a no-load handle: SDL keeps the library open
    if (!current || !lookup || !query || !current()) return nullptr;
    auto copy = reinterpret_cast<CopySubBuffer>(lookup(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
    if (!copy) return nullptr;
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
#endif

}  // namespace pg
