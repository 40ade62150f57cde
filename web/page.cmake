# The page: the game as WebAssembly with its assets and fonts packed beside it.
add_executable(paint-garage ${PROJECT_SOURCE_DIR}/app/main_web.cpp ${PROJECT_SOURCE_DIR}/app/web_downloads.cpp)
target_link_libraries(paint-garage PRIVATE pg_app)
set_target_properties(paint-garage PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page SUFFIX ".html")
set(_web ${PROJECT_SOURCE_DIR}/web)
target_link_options(paint-garage PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
  # SDL's sound needs these; a file keeps the dollar signs away from the build tool.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web}/library_funcs.json
  "SHELL:--shell-file ${_web}/shell.html" "SHELL:--pre-js ${_web}/glue.js"
  "SHELL:--preload-file ${PG_WEB_ASSETS}@/assets"
  "SHELL:--preload-file ${PG_WEB_FONTS}/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${PG_WEB_FONTS}/font-awesome/fontawesome-webfont.ttf@/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")
set_property(TARGET paint-garage APPEND PROPERTY LINK_DEPENDS ${_web}/shell.html ${_web}/glue.js)
