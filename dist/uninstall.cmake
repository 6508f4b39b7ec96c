# Removes every file that the last install put in place, as listed in its install manifest.
#   DESTDIR=STAGE cmake -DMANIFEST=build/installed_files.txt -P dist/uninstall.cmake
# The manifest names the files as installed under the prefix; a staged install (DESTDIR) is
# removed by giving the same DESTDIR again.
if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No install manifest at '${MANIFEST}': nothing was installed from this build.")
endif()
file(STRINGS "${MANIFEST}" installed)
set(removed 0)
foreach(listed IN LISTS installed)
  set(path "$ENV{DESTDIR}${listed}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    if(EXISTS "${path}")
      message(FATAL_ERROR "Could not remove ${path}")
    endif()
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
message(STATUS "Removed ${removed} installed files listed in ${MANIFEST}")
