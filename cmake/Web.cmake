# The browser build (emcmake cmake ... -DOCTAROLL_WEB_PREFIX=<libs>): the same
# libraries of our own, against SDL2, Bullet and SQLite built for WebAssembly
# by scripts/build-web-libs.sh, and the header-only parts of Debian's packages.

set(OCTAROLL_WEB_PREFIX "" CACHE PATH "Where scripts/build-web-libs.sh put the WebAssembly libraries")
if(NOT EXISTS "${OCTAROLL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no WebAssembly libraries in '${OCTAROLL_WEB_PREFIX}'; run scripts/build-web-libs.sh (make web does)")
endif()

# libc++ 13 names the coroutine support std::experimental; see engine/core/Coroutine.h.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Debian's header-only libraries, without the rest of the host's /usr/include.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(dir nlohmann fmt stb)
  if(NOT EXISTS ${host_headers}/${dir} AND EXISTS /usr/include/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

# octaroll_web_target(NAME [PLAIN] [INCLUDES dirs] [LIBS files] [DEFINES ...] [OPTIONS ...])
# PLAIN: searched before the system folders (Emscripten's own old SDL
# headers sit there and would win otherwise).
function(octaroll_web_target name)
  cmake_parse_arguments(ARG "PLAIN" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
    if(NOT ARG_PLAIN)
      set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
    endif()
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
  endif()
  if(ARG_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
  endif()
endfunction()

set(web ${OCTAROLL_WEB_PREFIX})
octaroll_web_target(SDL2::SDL2 PLAIN INCLUDES ${web}/include/SDL2 LIBS ${web}/lib/libSDL2.a)
octaroll_web_target(SQLite::SQLite3 INCLUDES ${web}/include LIBS ${web}/lib/libsqlite3.a)
octaroll_web_target(PkgConfig::BULLET INCLUDES ${web}/include/bullet
  LIBS "${web}/lib/libBulletDynamics.a;${web}/lib/libBulletCollision.a;${web}/lib/libLinearMath.a")
octaroll_web_target(nlohmann_json::nlohmann_json INCLUDES ${host_headers})
octaroll_web_target(fmt::fmt INCLUDES ${host_headers} DEFINES FMT_HEADER_ONLY=1)
# Debian's libstb holds the implementations; here app/web compiles them.
octaroll_web_target(PkgConfig::STB INCLUDES ${host_headers}/stb)
# WebGL 2 is OpenGL ES 3.0; Emscripten brings the headers and the library.
octaroll_web_target(PkgConfig::GLESV2 OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
octaroll_web_target(Threads::Threads)

# Loading reports a broken file with an exception: the page must catch them.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# What a phone downloads is the code: built for size, and linked for size
# (the linker's wasm-opt pass at -Oz, the script minified), with the small
# allocator.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_link_options(-sMALLOC=emmalloc)
# The game's own code is linked as one: what only one scene's types use is
# inlined or dropped across files.
option(OCTAROLL_WEB_LTO "Link the page with link-time optimisation" ON)
if(OCTAROLL_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()
