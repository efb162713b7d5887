if(TARGET harven_enginehost)
  add_executable(harven_bench ${HARVEN_BENCH_SOURCES})
  target_link_libraries(harven_bench PRIVATE harven_enginehost benchmark::benchmark harven_warnings)
endif()
# Building a GUI description of 500 components.
if(TARGET harven_uibuilder)
  add_executable(harven_ui_bench ${CMAKE_CURRENT_SOURCE_DIR}/ui/UIBuilderBenchmark.cpp)
  target_link_libraries(harven_ui_bench PRIVATE harven_uibuilder benchmark::benchmark harven_warnings)
endif()
