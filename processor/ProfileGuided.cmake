# The engine built with the profile of a training run, and with link-time optimisation across its
# translation units (Release builds with GCC). A build of its own under engine-training/, from the
# same sources with the same options plus instrumentation, makes an instrumented engine module;
# harven-engine-training plays the benchmarks' scenarios and the factory sounds on it, once per
# lane form; this build's engine objects are then compiled with the counts it leaves, and again
# whenever the run is repeated. Both only change how the code is laid out and inlined: the
# arithmetic, and so every rendered bit, stays the same (no fused multiply-add, no contraction).
#
# The compiler finds the counts of a function by its file, its name and, for a function of internal
# linkage, its object's path relative to the build folder: the training build mirrors this one's
# layout, and neither hands the engine's sources to a compiler launcher that could rewrite paths.
option(HARVEN_PROFILE_GUIDED "Build the engine with the profile of a training run (Release, GCC)" ON)
set(HARVEN_PROFILE_TRAINING OFF CACHE BOOL "This build is the instrumented engine of a profile-guided build")
mark_as_advanced(HARVEN_PROFILE_TRAINING)

set(engine_objects harven_engine_core harven_processor_shell)
if(HARVEN_PROFILE_TRAINING)
  foreach(target ${engine_objects})
    target_compile_options(${target} PRIVATE -fprofile-generate -fprofile-update=single)
  endforeach()
  target_link_options(harvenProcessor PRIVATE -fprofile-generate)
  set_target_properties(${engine_objects} PROPERTIES CXX_COMPILER_LAUNCHER "")
  return()
endif()
if(NOT (HARVEN_PROFILE_GUIDED AND CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
        AND NOT HARVEN_FUZZ))
  return()
endif()

include(ExternalProject)
set(training_build ${CMAKE_BINARY_DIR}/engine-training)
set(training_module ${training_build}/processor/harvenProcessor.so)
set(trainer ${training_build}/tools/harven-engine-training)
ExternalProject_Add(harven_engine_training_build
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${training_build}
  CMAKE_CACHE_ARGS
    -DCMAKE_BUILD_TYPE:STRING=Release
    -DHARVEN_BUILD_GUI:BOOL=OFF
    -DHARVEN_PROFILE_TRAINING:BOOL=ON
    -DCMAKE_C_COMPILER:FILEPATH=${CMAKE_C_COMPILER}
    -DCMAKE_CXX_COMPILER:FILEPATH=${CMAKE_CXX_COMPILER}
    -DCMAKE_CXX_FLAGS:STRING=${CMAKE_CXX_FLAGS}
    -DCMAKE_C_COMPILER_LAUNCHER:STRING=${CMAKE_C_COMPILER_LAUNCHER}
    -DCMAKE_CXX_COMPILER_LAUNCHER:STRING=${CMAKE_CXX_COMPILER_LAUNCHER}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${training_build} --target harvenProcessor harven-engine-training
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${training_module} ${trainer}
  INSTALL_COMMAND "")

set(profile_stamp ${CMAKE_CURRENT_BINARY_DIR}/engine-profile.stamp)
add_custom_command(OUTPUT ${profile_stamp}
  COMMAND ${CMAKE_COMMAND} -DTRAINER=${trainer} -DMODULE=${training_module}
          -DCOUNTS=${training_build}/processor/CMakeFiles -DOBJECTS=${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles
          -DSTAMP=${profile_stamp} -P ${CMAKE_CURRENT_SOURCE_DIR}/TrainEngine.cmake
  DEPENDS ${training_module} ${trainer} ${CMAKE_CURRENT_SOURCE_DIR}/TrainEngine.cmake
  COMMENT "Training the engine's profile"
  VERBATIM)
add_custom_target(harven_engine_profile DEPENDS ${profile_stamp})
add_dependencies(harven_engine_profile harven_engine_training_build)

# Functions the training never ran are optimised as without counts. The objects carry both code
# and their link-time form, so the tests' static links take the code; the module is linked with
# link-time optimisation.
set(use_options -fprofile-use -fprofile-partial-training -Wno-missing-profile -flto=auto -ffat-lto-objects)
foreach(target ${engine_objects})
  add_dependencies(${target} harven_engine_profile)
  target_compile_options(${target} PRIVATE ${use_options})
endforeach()
set_target_properties(${engine_objects} PROPERTIES CXX_COMPILER_LAUNCHER "")
set_property(SOURCE ${HARVEN_ENGINE_CORE_SOURCES} ${HARVEN_PROCESSOR_SHELL_SOURCES}
                    ${CMAKE_SOURCE_DIR}/wrapperlib/src/VST3/NKSHostNotifier.cpp
             APPEND PROPERTY OBJECT_DEPENDS ${profile_stamp})
target_link_options(harvenProcessor PRIVATE -flto=auto -Wno-missing-profile)
