# The sound engine: the synthesis core as a static library, and the module harvenProcessor that the
# plug-in loads at run time by path. The module exports only GetProcessorFactory and links nothing
# of the plug-in module.

# The engine's folders in render order: the core takes commands and notes and runs the block,
# each voice plays through its oscillators, mixer, filters and amplifier under its modulation,
# then the effects follow; the program record and the parameter tables describe what it plays.
set(HARVEN_ENGINE_CORE_SOURCES)
foreach(group core voice modulation effects program)
  file(GLOB group_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/engine/${group}/*.cpp)
  list(APPEND HARVEN_ENGINE_CORE_SOURCES ${group_sources})
endforeach()
file(GLOB HARVEN_PROCESSOR_SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shell/*.cpp)

if(HARVEN_ENGINE_CORE_SOURCES)
  # The eight-lane form of the voice path: its translation units are built for AVX2, without fused
  # multiply-add or contraction so that every lane rounds as the four-lane forms do, and run only
  # where the processor has AVX2. The choice of the form is a library of its own, so that the
  # benchmarks report the form the engine chooses.
  set(HARVEN_FLOAT_LANES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine/core/FloatLanes.cpp)
  list(REMOVE_ITEM HARVEN_ENGINE_CORE_SOURCES ${HARVEN_FLOAT_LANES_SOURCE})
  add_library(harven_float_lanes STATIC ${HARVEN_FLOAT_LANES_SOURCE})
  target_include_directories(harven_float_lanes PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(harven_float_lanes PRIVATE harven_warnings)

  add_library(harven_engine_core STATIC ${HARVEN_ENGINE_CORE_SOURCES})
  target_include_directories(harven_engine_core PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(harven_engine_core PUBLIC harven_base harven_float_lanes PRIVATE harven_warnings)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    target_compile_definitions(harven_float_lanes PRIVATE HARVEN_EIGHT_LANES)
    target_compile_definitions(harven_engine_core PRIVATE HARVEN_EIGHT_LANES)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/engine/voice/LadderEightLanes.cpp
                                ${CMAKE_CURRENT_SOURCE_DIR}/engine/voice/AmpSmoothingEightLanes.cpp
                                ${CMAKE_CURRENT_SOURCE_DIR}/engine/voice/AmpGainRowEightLanes.cpp
                                ${CMAKE_CURRENT_SOURCE_DIR}/engine/effects/SplineReadsEightLanes.cpp
      PROPERTIES COMPILE_OPTIONS "-mavx2;-mno-fma;-ffp-contract=off")
    # The filter's ladders at sixteen lanes, for processors with AVX-512, without contraction.
    # (Clang counts AVX-512 as implying FMA, so -mno-fma would take AVX-512 away there; nothing
    # but contraction would emit a fused operation, and the module's check fails on any.)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/engine/voice/LadderSixteenLanes.cpp
      PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512dq;-ffp-contract=off")
  endif()
endif()

if(HARVEN_PROCESSOR_SHELL_SOURCES AND TARGET harven_engine_core)
  # The processor shell as objects, so the module and the shell's white-box tests share one build.
  add_library(harven_processor_shell OBJECT
    ${HARVEN_PROCESSOR_SHELL_SOURCES}
    ${CMAKE_SOURCE_DIR}/wrapperlib/src/VST3/NKSHostNotifier.cpp)
  target_include_directories(harven_processor_shell PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(harven_processor_shell PUBLIC harven_engine_core harven_base PRIVATE harven_warnings)

  set(HARVEN_PROCESSOR_EXPORTS ${CMAKE_CURRENT_SOURCE_DIR}/shell/harvenProcessor.map)
  add_library(harvenProcessor SHARED $<TARGET_OBJECTS:harven_processor_shell>)
  target_link_libraries(harvenProcessor PRIVATE harven_engine_core harven_base)
  target_link_options(harvenProcessor PRIVATE
    -Wl,--version-script=${HARVEN_PROCESSOR_EXPORTS} -Wl,--no-undefined)
  # The plug-in finds the module by its bare library name: harvenProcessor.so.
  set_target_properties(harvenProcessor PROPERTIES
    PREFIX ""
    LINK_DEPENDS ${HARVEN_PROCESSOR_EXPORTS})
  if(HARVEN_FUZZ)
    # Fuzz targets link the engine in; a shared module cannot take the sanitizers' runtime.
    set_target_properties(harvenProcessor PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
