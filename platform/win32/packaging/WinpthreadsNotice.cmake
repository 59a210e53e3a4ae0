# kelvaro_write_winpthreads_notice(COPYRIGHT_FILE OUTPUT)
# kelvaro.exe links winpthreads statically, and its licences ask that their
# copyright notices and terms travel with the program in binary form. The
# notices are taken, at configuration time, from the machine-readable
# copyright file of the toolchain that builds the program (Debian's
# mingw-w64 package), so that they are always those of the library actually
# linked: every paragraph about winpthreads' sources and headers (not its
# test suite, which is not linked), then the full text of each licence those
# paragraphs only name. OUTPUT is written with Windows line ends.
function(kelvaro_write_winpthreads_notice copyright output)
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "The toolchain's copyright file ${copyright}, which holds the notices of the "
                        "winpthreads library linked into kelvaro.exe, is missing; set KELVARO_WINPTHREADS_COPYRIGHT")
  endif()
  file(READ "${copyright}" text)
  # Paragraphs are separated by blank lines; a semicolon would split CMake's list.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REGEX REPLACE "\n([ \t]*\n)+" ";" paragraphs "${text}")

  set(chosen "")
  set(licences "")
  foreach(paragraph IN LISTS paragraphs)
    if(paragraph MATCHES "^Files:" AND paragraph MATCHES "winpthreads/" AND NOT paragraph MATCHES "tests_pthread")
      string(APPEND chosen "${paragraph}\n\n")
      if(paragraph MATCHES "\nLicense: ([^\n]+)")
        set(name "${CMAKE_MATCH_1}")
        # A paragraph whose licence line has no text below it names a licence
        # given in full in a paragraph of its own.
        string(REGEX MATCH "\nLicense: [^\n]+\n " has_text "${paragraph}")
        if(NOT has_text)
          list(APPEND licences "${name}")
        endif()
      endif()
    endif()
  endforeach()
  if(chosen STREQUAL "")
    message(FATAL_ERROR "${copyright} says nothing about winpthreads")
  endif()
  list(REMOVE_DUPLICATES licences)
  list(REMOVE_ITEM licences public-domain)
  foreach(name IN LISTS licences)
    set(found FALSE)
    foreach(paragraph IN LISTS paragraphs)
      if(paragraph MATCHES "^License: ([^\n]+)\n" AND CMAKE_MATCH_1 STREQUAL name)
        string(APPEND chosen "${paragraph}\n\n")
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${copyright} names the licence ${name} for winpthreads but does not give its text")
    endif()
  endforeach()

  # The file's own continuation lines lose their leading blank, and a lone
  # "." stands for an empty line.
  string(REGEX REPLACE "\n \\.(\n|$)" "\n\n" chosen "${chosen}")
  string(REGEX REPLACE "\n \\.(\n|$)" "\n\n" chosen "${chosen}")
  string(REGEX REPLACE "\n " "\n" chosen "${chosen}")
  string(REPLACE "<semicolon>" ";" chosen "${chosen}")
  string(STRIP "${chosen}" chosen)
  set(notice "kelvaro.exe contains winpthreads, the POSIX threads library of the mingw-w64\n")
  string(APPEND notice "project, linked into the program. Its copyright notices and licence terms\n")
  string(APPEND notice "follow, as recorded in the copyright file of the toolchain that built this\n")
  string(APPEND notice "kelvaro.exe (Debian's mingw-w64 package, ${copyright}).\n\n")
  string(APPEND notice "${chosen}\n")
  string(REPLACE "\n" "\r\n" notice "${notice}")
  # Written only when it changes, so that an unchanged notice rebuilds nothing.
  file(WRITE "${output}.new" "${notice}")
  file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
  file(REMOVE "${output}.new")
endfunction()
