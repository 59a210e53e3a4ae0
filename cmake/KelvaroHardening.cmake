# The hardening a distribution builds its packages with, for every target of an
# ELF build without sanitizers: position-independent executables, stack
# protection, stack-clash and control-flow protection, checked string and
# memory calls, and a read-only relocation table bound at start-up.
option(KELVARO_HARDEN "Build with the hardening flags of a distribution package" ON)
if(KELVARO_HARDEN AND NOT KELVARO_SANITIZE AND NOT KELVARO_FUZZ AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  check_pie_supported()
  # The project's libraries are static and linked into its own executables, so
  # none of their functions is ever interposed by another object. Saying so
  # lets the compiler inline and devirtualise calls between functions of one
  # file, which -fPIC alone forbids for every function that is not static.
  check_cxx_compiler_flag(-fno-semantic-interposition KELVARO_HAS_NO_SEMANTIC_INTERPOSITION)
  if(KELVARO_HAS_NO_SEMANTIC_INTERPOSITION)
    add_compile_options(-fno-semantic-interposition)
  endif()
  add_compile_options(-fstack-protector-strong)
  # Both are x86 (and, for stack clash, a few other) targets' options only.
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "KELVARO_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      add_compile_options(${flag})
    endif()
  endforeach()
  # _FORTIFY_SOURCE works through the optimiser, and without it (-O0) the C
  # library warns, so only the optimised configurations get it. It is undefined
  # first in case the compiler already defines it.
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
