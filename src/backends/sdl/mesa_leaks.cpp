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
           "leak:libLLVM\n"
           // A window on a real X display: GLX, and the desktop bus SDL asks about input methods.
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libdbus-1.so\n";
}

#if (defined(__clang__) && __clang_major__ < 17) || (!defined(__clang__) && __GNUC__ < 14)
// These runtimes take a dynamic TLS block that happens to start 16 bytes into a page for one with
// the header of glibc before 2.25, read a bogus range from the heap chunk in front of it, and the
// leak check at exit dies scanning it. Mesa's blocks land there or not by heap layout, which shifts
// with the binary and how it is started: a test could crash under CTest and pass from a shell.
// Without the interception the check still scans those blocks: they come from the dynamic linker,
// whose allocations it counts as reachable.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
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
