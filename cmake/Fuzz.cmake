# Fuzz targets: clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, float-cast
# overflow included. A separate build directory configured with clang and -DHARVEN_FUZZ=ON builds
# the libraries the targets need and the targets themselves (tools/test.sh does this in
# build-fuzz); other builds define the function below as doing nothing.
#
#   harven_add_fuzz_target(NAME name SOURCES file.cpp ... [LIBS library ...] [RUNS count])
#
# makes the executable fuzz_<name> (one LLVMFuzzerTestOneInput in its sources) and the CTest test
# fuzz.<name> (label "fuzz"): `count` inputs (default 2000), started from the seed corpus
# tests/fuzz/corpus/<name>/ (small real files, one input each). New inputs the fuzzer finds go to
# the build directory, never into the source tree. tools/fuzz.sh runs the targets for longer.

if(HARVEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HARVEN_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++ "
                        "-DCMAKE_C_COMPILER=clang")
  endif()
  set(HARVEN_FUZZ_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=fuzzer-no-link,${HARVEN_FUZZ_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${HARVEN_FUZZ_SANITIZERS})
endif()

function(harven_add_fuzz_target)
  if(NOT HARVEN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NAME;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 2000)
  endif()
  set(target fuzz_${ARG_NAME})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} harven_warnings)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)

  set(seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${ARG_NAME})
  # What the test's run finds goes to a folder emptied before each run (the first folder given
  # to libFuzzer receives new inputs; the seeds are only read), so the test stays as short as on
  # a clean clone; tools/fuzz.sh keeps its own growing corpus in fuzz-corpus/.
  set(found ${CMAKE_BINARY_DIR}/fuzz-test-corpus/${ARG_NAME})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-artifacts)
  add_test(NAME fuzz.${ARG_NAME}
           COMMAND /bin/sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && shift && exec \"$@\"" fuzz ${found}
                   $<TARGET_FILE:${target}> -runs=${ARG_RUNS} -seed=1 -close_fd_mask=1 -timeout=20
                   -rss_limit_mb=4096 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz-artifacts/${ARG_NAME}- ${found}
                   ${seeds})
  set_tests_properties(fuzz.${ARG_NAME} PROPERTIES LABELS fuzz)
endfunction()
