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
  add_library(harven_engine_core STATIC ${HARVEN_ENGINE_CORE_SOURCES})
  target_include_directories(harven_engine_core PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(harven_engine_core PUBLIC harven_base PRIVATE harven_warnings)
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
