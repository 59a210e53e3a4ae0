# Settings of the emscripten build (the `web` preset): the page in platform/web
# and the core's test suites, run under node.

# Emscripten turns every throw into an abort unless exceptions are switched on
# when compiling and when linking; the core reports its errors as exceptions.
# WebAssembly's own exception handling costs nothing on the paths that throw
# nothing: no call leaves wasm for a JavaScript trampoline, and the module and
# its loader are smaller than with emscripten's emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
add_compile_options(-flto)
add_link_options(-flto)
# Bulk memory: memset and memcpy become the machine's own fills and copies.
# The module is linked at -Oz, whose C library does them a byte at a time,
# which cost the page's start and every tick's scene a millisecond or more.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

# The error reports name the code address where an error was raised: in wasm,
# an offset into the module, which the browsers give in their stack traces
# (platform/web/ReturnAddress.js), so the loader needs no offset converter.
add_link_options(--js-library ${PROJECT_SOURCE_DIR}/platform/web/ReturnAddress.js -sALLOW_MEMORY_GROWTH=1)

# Node's own fetch would be taken for the loader's way of reading the .wasm,
# which it cannot do from a file path. Every test runs under this command.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR} --no-experimental-fetch)

# The suites read their fixtures and write scratch files in the real file
# system, which node reaches only through NODERAWFS.
set(KELVARO_WEB_TEST_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# Test cases that only the native builds can run, by suite: "suite: pattern # reason".
file(STRINGS ${PROJECT_SOURCE_DIR}/tests/web-native-only.txt kelvaro_web_native_only REGEX "^[a-z_]+:")

# kelvaro_web_suite(NAME LABELS): registers the whole suite as one CTest test, one
# node process, leaving out the cases listed for it in tests/web-native-only.txt.
function(kelvaro_web_suite name labels)
  set(excluded "")
  foreach(line IN LISTS kelvaro_web_native_only)
    if(line MATCHES "^${name}: *([^ #]+)")
      list(APPEND excluded ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(filter "")
  if(excluded)
    list(JOIN excluded ":" joined)
    set(filter "--gtest_filter=-${joined}")
  endif()
  target_link_options(${name} PRIVATE ${KELVARO_WEB_TEST_LINK_OPTIONS})
  add_test(NAME web_${name} COMMAND ${name} ${filter})
  set_tests_properties(web_${name} PROPERTIES LABELS "web;${labels}")
endfunction()
