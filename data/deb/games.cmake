# Run by cpack once the files of the Debian package are staged, before it
# packs them: the program goes to /usr/games, where Debian keeps games (the
# package's section), and it still finds its pictures in
# ../share/project3/Data1 from there. A `cmake --install` keeps it in bin/.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${staged}/bin/Project3)
  message(FATAL_ERROR "no ${staged}/bin/Project3 to move to games/")
endif()
file(MAKE_DIRECTORY ${staged}/games)
file(RENAME ${staged}/bin/Project3 ${staged}/games/Project3)
file(GLOB left ${staged}/bin/*)
if(NOT left)
  file(REMOVE_RECURSE ${staged}/bin)
endif()
