# Shared build rules. Every folder of our own code is one library, so a room
# of the house builds (and breaks) on its own.

add_library(octaroll_warnings INTERFACE)
target_compile_options(octaroll_warnings INTERFACE -Wall -Wextra -Wpedantic)

# ccache caches a compile that reads a precompiled header only when told
# the header's own macros and times may be trusted.
function(octaroll_ccache_precompiled name)
  if(CCACHE)
    set_property(TARGET ${name} PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
                                                               CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
  endif()
endfunction()

# The precompiled headers' own targets compile this empty file.
set(OCTAROLL_HEADERS_SOURCE ${CMAKE_BINARY_DIR}/octaroll_headers.cpp)
file(CONFIGURE OUTPUT ${OCTAROLL_HEADERS_SOURCE} CONTENT "// The precompiled headers' target: no code of its own.\n")

# Sanitizer builds are rebuilt often and ship nothing: there every library
# reads the standard headers and JSON its files share from one precompiled
# header, where they took most of each file's compile. What ships is built
# without it.
if(OCTAROLL_ASAN OR OCTAROLL_TSAN)
  add_library(octaroll_library_headers OBJECT ${OCTAROLL_HEADERS_SOURCE})
  target_link_libraries(octaroll_library_headers PRIVATE nlohmann_json::nlohmann_json octaroll_warnings)
  octaroll_ccache_precompiled(octaroll_library_headers)
  target_precompile_headers(octaroll_library_headers PRIVATE
    <string> <string_view> <vector> <memory> <unordered_map> <map> <functional> <algorithm> <sstream>
    <filesystem> <optional> <variant> <coroutine> <nlohmann/json.hpp>)
endif()

# octaroll_library(NAME [DEPS targets...])
# Builds every .cpp of the calling folder (and its sub-folders) into NAME.
function(octaroll_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE octaroll_warnings)
    if(TARGET octaroll_library_headers)
      target_precompile_headers(${name} REUSE_FROM octaroll_library_headers)
      octaroll_ccache_precompiled(${name})
    endif()
    # The platform layers and their stand-ins, the shop, the replay
    # recorder, the preference store, the sound mixer (a few thousand
    # samples a frame, on its own thread) and the host that sets them up run
    # a few hundred instructions a frame or none: built for size, they keep
    # the download small.
    if(OCTAROLL_SIZE_FLAGS AND name MATCHES "^(tollwick_|services_|host$|game_economy$|engine_replay$|engine_platform$|engine_audio$)")
      target_compile_options(${name} PRIVATE ${OCTAROLL_SIZE_FLAGS})
    endif()
    octaroll_size_tune_loading(${sources})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Code that runs once, while things load (the type registrations with their
# hundreds of field readers, the data layer, the command line, the setting up
# of a session), is built for size wherever the room around it is built for
# speed.
function(octaroll_size_tune_loading)
  if(NOT OCTAROLL_SIZE_FLAGS)
    return()
  endif()
  foreach(source ${ARGN})
    if(source MATCHES "/Register[A-Za-z]*Types\\.cpp$|/engine/data/|/app/(Options|PrefsCommand|OptionChecks|CommandLine|Runner|main)\\.cpp$")
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS ${OCTAROLL_SIZE_FLAGS})
    endif()
  endforeach()
endfunction()

# What every test program is built with beyond its own sources.
function(octaroll_test_flags name)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main nlohmann_json::nlohmann_json
                                        fmt::fmt octaroll_warnings)
  if(OCTAROLL_LTO)
    # The libraries' objects carry plain code beside their link-time form:
    # tests link that, as each test's own code is built without it. A
    # whole-program pass per test program was the slowest step of the build.
    # The archives' index lists what the link-time form defines, std::string's
    # members among it; with the C++ library named first those resolve there,
    # and a library named twice (game_run and game_economy need each other)
    # never gives a second copy of an object.
    target_compile_options(${name} PRIVATE -fno-lto)
    target_link_options(${name} PRIVATE -fno-lto "SHELL:-Wl,--push-state,--no-as-needed -lstdc++ -Wl,--pop-state")
  endif()
  octaroll_ccache_precompiled(${name})
endfunction()

# The headers nearly every test reads (the test framework, JSON, the
# standard library's files and strings), parsed once for all test programs
# instead of once per test file.
function(octaroll_test_headers)
  add_library(octaroll_test_headers OBJECT ${OCTAROLL_HEADERS_SOURCE})
  octaroll_test_flags(octaroll_test_headers)
  target_precompile_headers(octaroll_test_headers PRIVATE
    <gtest/gtest.h> <nlohmann/json.hpp> <fmt/format.h>
    <filesystem> <fstream> <string> <vector> <functional> <chrono> <thread> <memory> <optional>)
endfunction()

# octaroll_test(NAME [GL] [DEPS targets...])
# One test program from every .cpp of the calling folder; each test case runs
# as its own CTest test. GL marks programs that open a GL context (see
# tests/support/NoGlLeakCheck.cpp).
function(octaroll_test name)
  cmake_parse_arguments(ARG "GL" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a test folder still being written
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  octaroll_test_flags(${name})
  target_precompile_headers(${name} REUSE_FROM octaroll_test_headers)
  target_compile_definitions(${name} PRIVATE
    OCTAROLL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OCTAROLL_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
  if(ARG_GL AND OCTAROLL_ASAN)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/NoGlLeakCheck.cpp)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
