if(TARGET harven_enginehost)
  # The plug-in's figures stand beside the engine's when the module is built: the built module
  # driven through its VST3 interfaces.
  if(NOT TARGET harven_vst3)
    list(FILTER HARVEN_BENCH_SOURCES EXCLUDE REGEX "PluginRealTimeBenchmark\\.cpp$")
  endif()
  add_executable(harven_bench ${HARVEN_BENCH_SOURCES})
  target_link_libraries(harven_bench PRIVATE harven_enginehost harven_float_lanes benchmark::benchmark harven_warnings)
  if(TARGET harven_vst3)
    target_link_libraries(harven_bench PRIVATE harven_vst3platform ${CMAKE_DL_LIBS})
    target_compile_definitions(harven_bench PRIVATE HARVEN_VST3_MODULE="$<TARGET_FILE:harven_vst3>")
    add_dependencies(harven_bench harven_vst3)
  endif()
endif()
# Building a GUI description of 500 components.
if(TARGET harven_uibuilder)
  add_executable(harven_ui_bench ${CMAKE_CURRENT_SOURCE_DIR}/ui/UIBuilderBenchmark.cpp)
  target_link_libraries(harven_ui_bench PRIVATE harven_uibuilder benchmark::benchmark harven_warnings)
endif()
