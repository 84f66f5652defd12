# The browser build (emcmake): the libraries come from build-web/libs (tools/web/libs.sh) and are
# linked by path, since emscripten turns -lSDL2_mixer and friends into downloads of its own.
set(SPROUT_WEB_LIBS "${CMAKE_SOURCE_DIR}/build-web/libs" CACHE PATH "Libraries built for the browser")
set(SPROUT_WEB_DIR "${CMAKE_SOURCE_DIR}/tools/web")

function(sprout_web_lib target)
  cmake_parse_arguments(L "" "" "FILES;INCLUDES;DEPS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(f ${L_FILES})
    if(NOT EXISTS "${SPROUT_WEB_LIBS}/lib/${f}")
      message(FATAL_ERROR "web: ${SPROUT_WEB_LIBS}/lib/${f} is missing; run tools/web.sh")
    endif()
    list(APPEND files "${SPROUT_WEB_LIBS}/lib/${f}")
  endforeach()
  set(incs)
  foreach(i ${L_INCLUDES})
    list(APPEND incs "${SPROUT_WEB_LIBS}/${i}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${files};${L_DEPS}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}")
endfunction()

sprout_web_lib(SDL2::SDL2 FILES libSDL2.a INCLUDES include/SDL2 include)
sprout_web_lib(SDL2_image::SDL2_image FILES libSDL2_image.a INCLUDES include/SDL2 DEPS SDL2::SDL2)
sprout_web_lib(SDL2_ttf::SDL2_ttf FILES libSDL2_ttf.a libfreetype.a INCLUDES include/SDL2 include/freetype2
  DEPS SDL2::SDL2 ZLIB::ZLIB)
sprout_web_lib(SDL2_mixer::SDL2_mixer FILES libSDL2_mixer.a INCLUDES include/SDL2 DEPS SDL2::SDL2)
sprout_web_lib(box2d::box2d FILES libbox2d.a INCLUDES include)
sprout_web_lib(pugixml::pugixml FILES libpugixml.a INCLUDES include)
sprout_web_lib(ZLIB::ZLIB FILES libz.a INCLUDES include)
sprout_web_lib(PNG::PNG FILES libpng16.a INCLUDES include DEPS ZLIB::ZLIB)
sprout_web_lib(JPEG::JPEG FILES libjpeg.a INCLUDES include)
# FindSQLite3 takes these as found.
set(SQLite3_INCLUDE_DIR "${SPROUT_WEB_LIBS}/include" CACHE PATH "")
set(SQLite3_LIBRARY "${SPROUT_WEB_LIBS}/lib/libsqlite3.a" CACHE FILEPATH "")
# No libav in the browser (the page plays videos); the test libraries are not built here.
add_library(PkgConfig::LIBAV INTERFACE IMPORTED GLOBAL)
add_library(GTest::gtest_main INTERFACE IMPORTED GLOBAL)

# Debian's emscripten ships libc++ 13: a coroutine header and floating-point charconv stand in.
include_directories(BEFORE SYSTEM ${SPROUT_WEB_DIR}/include)
# The engine catches failing routines and scene builds; without exceptions a throw ends the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(sprout_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFORCE_FILESYSTEM=1
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -sEXIT_RUNTIME=0
    # The first download is mostly the program: the link optimises it for size (wasm-opt -Oz).
    -Oz
    # SDL's audio calls these from JavaScript; a file keeps their '$' away from the shell.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${SPROUT_WEB_DIR}/library_funcs.json
    -sEXPORTED_RUNTIME_METHODS=@${SPROUT_WEB_DIR}/runtime_methods.json
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free -lidbfs.js --pre-js ${SPROUT_WEB_DIR}/pre.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${SPROUT_WEB_DIR}/pre.js)
endfunction()
