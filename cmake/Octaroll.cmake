# Shared build rules. Every folder of our own code is one library, so a room
# of the house builds (and breaks) on its own.

add_library(octaroll_warnings INTERFACE)
target_compile_options(octaroll_warnings INTERFACE -Wall -Wextra -Wpedantic)

# octaroll_library(NAME [DEPS targets...])
# Builds every .cpp of the calling folder (and its sub-folders) into NAME.
function(octaroll_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE octaroll_warnings)
    # The platform layers and their stand-ins, the shop, the replay
    # recorder, the preference store and the host that sets them up run a
    # few hundred instructions a frame or none: built for size, they keep
    # the download small.
    if(OCTAROLL_SIZE_FLAGS AND name MATCHES "^(tollwick_|services_|host$|game_economy$|engine_replay$|engine_platform$)")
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
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main octaroll_warnings)
  target_compile_definitions(${name} PRIVATE
    OCTAROLL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OCTAROLL_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
  if(ARG_GL AND OCTAROLL_ASAN)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/NoGlLeakCheck.cpp)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
