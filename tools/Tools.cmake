if(TARGET harven_juce AND TARGET harvenProcessor)
  add_executable(harven-render ${CMAKE_CURRENT_SOURCE_DIR}/harven-render/HarvenRender.cpp)
  target_include_directories(harven-render PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(harven-render PRIVATE harven_juce harven_platform harven_warnings)
  target_compile_definitions(harven-render PRIVATE
    HARVEN_DEFAULT_ENGINE_PATH="$<TARGET_FILE:harvenProcessor>")
  add_dependencies(harven-render harvenProcessor)
endif()
