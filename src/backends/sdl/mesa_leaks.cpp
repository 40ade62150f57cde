// Sanitizer builds: Mesa's EGL and llvmpipe keep allocations for the life of the process; they are not ours.
#include "backends/sdl/mesa_leaks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

// LeakSanitizer reads these at exit; every program that draws through SdlBackend gets them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n";
}
#endif

namespace pg {

void keepMesaMapped() {
#if defined(__SANITIZE_ADDRESS__)
    // SDL opens the GL libraries and closes them again; a closed library's frames have no name to
    // suppress by, so hold them open.
    static const bool once = [] {
        for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace pg
