# The browser build (emscripten): the libraries come from PG_WEB_PREFIX, built by scripts/web.sh.
set(PG_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the browser's libraries")
set(PG_RECAST_INCLUDE ${PG_WEB_PREFIX}/include/recastnavigation CACHE PATH "" FORCE)
list(PREPEND CMAKE_FIND_ROOT_PATH ${PG_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} "${PG_WEB_PREFIX}/lib/pkgconfig:${PG_WEB_PREFIX}/share/pkgconfig")
link_directories(${PG_WEB_PREFIX}/lib)
# The older C++ library of the toolchain: <coroutine> and std::bit_cast come from web/compat.
# Coroutines' symmetric transfer needs real tail calls.
add_compile_options(-mtail-call "SHELL:-isystem ${PROJECT_SOURCE_DIR}/web/compat"
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/web_compat.h>"
  -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
