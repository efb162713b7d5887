if(TARGET harven_enginehost)
  add_executable(harven_bench ${HARVEN_BENCH_SOURCES})
  target_link_libraries(harven_bench PRIVATE harven_enginehost benchmark::benchmark harven_warnings)
endif()
