# The browser build's libraries: SDL2 and its add-ons and Box2D, built for WebAssembly by
# scripts/web/libs.sh and found through CMAKE_PREFIX_PATH. They are gathered into the same target
# the desktop gets from pkg-config, so the rest of the build does not change.
find_package(SDL2 CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image reads PNG with its own stb_image and writes it with miniz; its package file asks for
# libpng all the same, which it does not link.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
# The game mixes its own sounds on SDL's audio, here as on the desktop: no SDL2_mixer.
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static
                                                SDL2::SDL2-static)
# The Emscripten sysroot carries SDL 1 headers under include/SDL as a system folder; SDL2's own folder
# is given as a plain -I so it is searched first.
get_target_property(sdl2_includes SDL2::SDL2-static INTERFACE_INCLUDE_DIRECTORIES)
foreach(dir IN LISTS sdl2_includes)
  if(EXISTS "${dir}/SDL.h")
    target_compile_options(PkgConfig::SDL2 INTERFACE "-I${dir}")
  elseif(EXISTS "${dir}/SDL2/SDL.h")
    target_compile_options(PkgConfig::SDL2 INTERFACE "-I${dir}/SDL2")
  endif()
endforeach()

# The game throws and catches its own errors (bad levels, scripts); the browser build keeps that,
# with WebAssembly's own exceptions: Emscripten's older way sends every call that may throw through a
# JavaScript wrapper, which cost the start and each frame much of their time (and the program weight).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
