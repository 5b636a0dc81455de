# Writes GlEntryPoints.cpp: a function of every name in GLES3/gl3.h that
# passes the call on to the driver's, looked up once a context is made
# (engine/platform/GlLibrary.h). So the game links no GL library at all and
# a headless run never loads one. Each call is counted (a frame's GL calls,
# state changes and bytes sent are benchmark figures), and the calls that
# send data add their bytes.
#   cmake -DHEADER=.../GLES3/gl3.h -DOUT=.../GlEntryPoints.cpp -P GlEntryPoints.cmake
file(STRINGS "${HEADER}" lines REGEX "^GL_APICALL .*GL_APIENTRY gl[A-Za-z0-9_]+ *\\(.*\\);")
set(body "")
set(names "")
set(index 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^GL_APICALL (.*)GL_APIENTRY (gl[A-Za-z0-9_]+) *\\((.*)\\);")
    continue()
  endif()
  string(STRIP "${CMAKE_MATCH_1}" ret)
  set(name "${CMAKE_MATCH_2}")
  set(params "${CMAKE_MATCH_3}")
  # The argument names: the last word of each parameter.
  set(args "")
  string(STRIP "${params}" trimmed)
  if(NOT trimmed STREQUAL "void")
    string(REPLACE "," ";" parts "${params}")
    foreach(part IN LISTS parts)
      string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*[] []*$" arg "${part}")
      string(REGEX REPLACE "[] []" "" arg "${arg}")
      list(APPEND args "${arg}")
    endforeach()
  endif()
  list(JOIN args ", " call)
  set(fn "reinterpret_cast<decltype(&::${name})>(engine::gl_entry::table[${index}])")
  set(count "++engine::gl_entry::calls[${index}];")
  if(name MATCHES "^glBuffer(Sub)?Data$")
    string(APPEND count " engine::gl_entry::bufferBytes += size_t(size);")
  elseif(name MATCHES "^glTex(Sub)?Image2D$")
    string(APPEND count " if (pixels) engine::gl_entry::textureBytes += engine::gl_entry::PixelBytes(width, height, format, type);")
  endif()
  if(ret STREQUAL "void")
    string(APPEND body "GL_APICALL void GL_APIENTRY ${name}(${params}) {\n    ${count}\n    if (auto fn_ = ${fn}) fn_(${call});\n}\n")
  else()
    string(APPEND body "GL_APICALL ${ret} GL_APIENTRY ${name}(${params}) {\n    ${count}\n    auto fn_ = ${fn};\n    return fn_ ? fn_(${call}) : decltype(fn_(${call}))();\n}\n")
  endif()
  string(APPEND names "    \"${name}\",\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  message(FATAL_ERROR "no GL functions found in ${HEADER}")
endif()
file(WRITE "${OUT}.tmp" "// Made from ${HEADER} at build time; do not edit.
#include <GLES3/gl3.h>

#include \"engine/platform/GlLibrary.h\"

namespace engine::gl_entry {
const int kCount = ${index};
const char* const kNames[] = {
${names}};
void* table[${index}] = {};
unsigned long long calls[${index}] = {};
unsigned long long bufferBytes = 0, textureBytes = 0;
}  // namespace engine::gl_entry

// Before a context exists each one does nothing and returns zero, as the
// system's GL library does.
extern \"C\" {
${body}}
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
