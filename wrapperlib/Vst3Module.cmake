# The plug-in module harven_vst3 as a VST3 bundle that Linux hosts load:
#   harven_vst3.vst3/Contents/x86_64-linux/harven_vst3.so       the module (also a VST2 plug-in)
#   harven_vst3.vst3/Contents/x86_64-linux/harvenProcessor.so   the sound engine
#   harven_vst3.vst3/Contents/resources/                        the content file and the other resources
# Both folders are on the resource search that starts from the module's own folder.
set(HARVEN_VST3_BUNDLE ${CMAKE_BINARY_DIR}/harven_vst3.vst3)
set(HARVEN_VST3_BUNDLE ${HARVEN_VST3_BUNDLE} PARENT_SCOPE)

# The audio processor and its slot mixer, apart from the module so tests can drive them.
add_library(harven_processor_plugin STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/src/VST3/BaseProcessor.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/VST3/BaseProcessorState.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/VST3/BaseProcessorValues.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/VST3/PlugInClasses.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/VelmoraProcessor/PlugInsMixer.cpp)
target_include_directories(harven_processor_plugin PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/wrapperlib/src)
target_link_libraries(harven_processor_plugin
  PUBLIC harven_controller harven_process_data harven_vst3platform harven_juce
  PRIVATE harven_warnings)

# The exports: the factory and the VST2 entry, the module entry points.
set(HARVEN_VST3_ENTRY_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/VST3/PlugInEntry.cpp ${HARVEN_VST3_MODULE_ENTRY_SOURCE})
set(HARVEN_VST3_ENTRY_SOURCES ${HARVEN_VST3_ENTRY_SOURCES} PARENT_SCOPE)
add_library(harven_vst3 MODULE ${HARVEN_VST3_ENTRY_SOURCES})
target_link_libraries(harven_vst3 PRIVATE harven_processor_plugin harven_warnings)
set_target_properties(harven_vst3 PROPERTIES
  PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${HARVEN_VST3_BUNDLE}/Contents/x86_64-linux
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/VST3/harven_vst3.map)
# Sections nothing reaches from the exports or the static initialisers are left out. The
# relative relocations (most of the module's) are packed, so loading reads and applies a small
# table instead of one entry per address.
target_link_options(harven_vst3 PRIVATE
  -Wl,--no-undefined
  -Wl,--gc-sections
  -Wl,-z,pack-relative-relocs
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/src/VST3/harven_vst3.map)

# The engine goes into the bundle whenever it is built again, whether or not the module links
# again with it.
set(HARVEN_VST3_BUNDLED_ENGINE ${HARVEN_VST3_BUNDLE}/Contents/x86_64-linux/harvenProcessor.so)
add_custom_command(OUTPUT ${HARVEN_VST3_BUNDLED_ENGINE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HARVEN_VST3_BUNDLE}/Contents/x86_64-linux
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:harvenProcessor> ${HARVEN_VST3_BUNDLED_ENGINE}
  DEPENDS harvenProcessor
  VERBATIM)
add_custom_target(harven_vst3_engine ALL DEPENDS ${HARVEN_VST3_BUNDLED_ENGINE})
add_dependencies(harven_vst3 harven_vst3_engine)
# The resources are copied on every build, so an edited description reaches the bundle without a
# new link of the module.
add_custom_target(harven_vst3_resources ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${HARVEN_VST3_BUNDLE}/Contents/resources
  VERBATIM)
add_dependencies(harven_vst3 harven_vst3_resources)
