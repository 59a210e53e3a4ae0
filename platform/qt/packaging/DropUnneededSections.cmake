# Run by CPack once the package's tree is installed and stripped: removes from
# every ELF file the sections a package has no use for, the compilers' .comment
# and the old .note (the build id, in .note.gnu.build-id, stays), as Debian's
# own packaging tools do.
find_program(strip_program strip REQUIRED)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${strip_program}" --remove-section=.comment --remove-section=.note "${file}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
