# The page: the game as WebAssembly; scripts/web_pack.py puts its assets and fonts beside it.
add_executable(paint-garage ${PROJECT_SOURCE_DIR}/app/main_web.cpp ${PROJECT_SOURCE_DIR}/app/web_downloads.cpp)
target_link_libraries(paint-garage PRIVATE pg_app)
set_target_properties(paint-garage PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page SUFFIX ".html")
set(_web ${PROJECT_SOURCE_DIR}/web)
target_link_options(paint-garage PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web -sMINIFY_HTML=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's sound needs these; a file keeps the dollar signs away from the build tool.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web}/library_funcs.json
  "SHELL:--shell-file ${_web}/shell.html" "SHELL:--pre-js ${_web}/glue.js")
set_property(TARGET paint-garage APPEND PROPERTY LINK_DEPENDS ${_web}/shell.html ${_web}/glue.js)
