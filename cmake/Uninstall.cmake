# Removes what the last install from a build folder put in place, as its
# install_manifest.txt lists it (under DESTDIR, as the install was), then
# the folders of the game's own (share/octaroll, share/doc/octaroll) that
# are left empty; folders it shares with others stay, and so does anything
# someone else put in the game's.
#   DESTDIR=... cmake -DMANIFEST=build/install_manifest.txt -P cmake/Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: no ${MANIFEST}: nothing was installed from this build folder")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
set(count 0)
foreach(listed IN LISTS files)
  set(file "$ENV{DESTDIR}${listed}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    math(EXPR count "${count} + 1")
  endif()
  # Every folder from the file's up to the game's own one.
  if(file MATCHES "^(.*/share/(doc/)?octaroll)/")
    set(top "${CMAKE_MATCH_1}")
    get_filename_component(dir "${file}" DIRECTORY)
    string(FIND "${dir}" "${top}/" at)
    while(at EQUAL 0)
      list(APPEND folders "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
      string(FIND "${dir}" "${top}/" at)
    endwhile()
    list(APPEND folders "${top}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
# The deepest first, so a folder's empty sub-folders are gone before it is looked at.
list(SORT folders ORDER DESCENDING)
foreach(dir IN LISTS folders)
  file(GLOB inside LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
  if(IS_DIRECTORY "${dir}" AND NOT inside)
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
message(STATUS "uninstall: removed ${count} files")
