# Shared build settings and helper functions for every Kelvaro target.

add_library(kelvaro_warnings INTERFACE)

# The few operating-system calls of the core (the program's file and folder,
# code addresses, opening files by path, the word file's lock, the Windows
# program's resources) are a library of their own, kelvaro_system, one folder
# per system; the core links it and includes no system header for them.
if(WIN32)
  set(KELVARO_SYSTEM_DIR platform/win32/system)
else()
  set(KELVARO_SYSTEM_DIR platform/posix)
endif()
# The calls every system makes, one source file each in either folder.
set(KELVARO_SYSTEM_CALLS ImageOffset.cpp OpenDenyingWrite.cpp OpenFile.cpp OpenWithoutWaiting.cpp ProgramFolder.cpp
  ReleaseFilePages.cpp)
target_compile_options(kelvaro_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<BOOL:${KELVARO_WERROR}>:-Werror>)

if(KELVARO_SANITIZE)
  add_compile_options(-fsanitize=${KELVARO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KELVARO_SANITIZE})
endif()

if(KELVARO_FUZZ)
  # Everything is instrumented for coverage; only the fuzz executables link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/KelvaroHardening.cmake)

# kelvaro_module_includes(TARGET PUBLIC|PRIVATE|INTERFACE FOLDER)
# Makes FOLDER (a path below the source root, such as game or platform/headless)
# reachable as "FOLDER/Header.h" for TARGET, and with PUBLIC or INTERFACE for
# whatever links it, and nothing else of the tree: the include directory is a
# folder of the build tree that mirrors FOLDER with links to its entries, but
# for the sub-folders that hold a CMakeLists.txt, which are libraries of their
# own. A header of a module that the target does not link, nested or not, is
# therefore not found, and a missing dependency between modules is a build
# error. The libraries' folders are kept in the global property
# KELVARO_MODULE_FOLDERS ("target=folder"), from which the tests check it.
function(kelvaro_module_includes target scope folder)
  string(REPLACE "/" "-" name ${folder})
  set(root ${PROJECT_BINARY_DIR}/module-includes/${name})
  set(mirror ${root}/${folder})
  # A mirror made by an older build was one link to the whole folder.
  if(IS_SYMLINK ${mirror})
    file(REMOVE ${mirror})
  endif()
  file(MAKE_DIRECTORY ${mirror})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
       ${PROJECT_SOURCE_DIR}/${folder}/*)
  set(wanted "")
  foreach(entry IN LISTS entries)
    set(source ${PROJECT_SOURCE_DIR}/${folder}/${entry})
    # The test tree's sub-folders are suites, not libraries: their helpers are
    # shared as tests/<suite>/Header.h.
    if(IS_DIRECTORY ${source} AND EXISTS ${source}/CMakeLists.txt AND NOT folder STREQUAL "tests")
      continue()
    endif()
    list(APPEND wanted ${entry})
    if(NOT EXISTS ${mirror}/${entry})
      file(CREATE_LINK ${source} ${mirror}/${entry} SYMBOLIC)
    endif()
  endforeach()
  # Links to entries that have gone, or that have become libraries, go too.
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${mirror} ${mirror}/*)
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST wanted)
      file(REMOVE ${mirror}/${entry})
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
  get_target_property(type ${target} TYPE)
  if(NOT scope STREQUAL "PRIVATE" AND NOT type STREQUAL "EXECUTABLE")
    set_property(GLOBAL APPEND PROPERTY KELVARO_MODULE_FOLDERS "${target}=${folder}")
  endif()
endfunction()

# Adds every direct sub-folder of DIR that holds a CMakeLists.txt, in name order,
# but for the ones named after EXCEPT.
function(kelvaro_add_child_dirs dir)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(sub ${child} DIRECTORY)
    if(NOT sub IN_LIST ARG_EXCEPT)
      add_subdirectory(${dir}/${sub})
    endif()
  endforeach()
endfunction()

# kelvaro_test(NAME SOURCES... LIBS libs... [LABELS labels...])
# A GoogleTest executable registered with CTest, one CTest test per test case.
# In a cross build the tests run under an emulator (Wine), where starting a
# process costs seconds: there the whole executable is one CTest test.
function(kelvaro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kelvaro_module_includes(${name} PRIVATE tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock kelvaro_warnings)
  if(EMSCRIPTEN)
    kelvaro_web_suite(${name} "${ARG_LABELS}")
  elseif(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kelvaro_fuzz_target(NAME SOURCE src LIBS libs...)
# SOURCE defines LLVMFuzzerTestOneInput. In the fuzz build it becomes a libFuzzer
# executable NAME; in every other build it becomes NAME_replay, a test that feeds
# each file of fuzz/corpus/NAME through the same entry point, so that a crash once
# found stays fixed.
function(kelvaro_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(KELVARO_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kelvaro_warnings)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # Only a libFuzzer build offers LLVMFuzzerMutate, which a target's custom
    # mutator is built on; the replay build leaves the mutator out.
    target_compile_definitions(${name} PRIVATE KELVARO_LIBFUZZER=1)
  elseif(KELVARO_BUILD_TESTS)
    add_executable(${name}_replay ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} kelvaro_warnings)
    if(EMSCRIPTEN)
      target_link_options(${name}_replay PRIVATE ${KELVARO_WEB_TEST_LINK_OPTIONS})
    endif()
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${corpus})
    set_tests_properties(${name}_replay PROPERTIES LABELS "fuzz-replay")
  endif()
endfunction()
