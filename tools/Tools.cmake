if(TARGET harvenProcessor)
  add_library(harven_enginehost STATIC ${CMAKE_CURRENT_SOURCE_DIR}/enginehost/EngineHost.cpp)
  target_include_directories(harven_enginehost PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(harven_enginehost PUBLIC harven_platform PRIVATE harven_warnings)
  target_compile_definitions(harven_enginehost PUBLIC
    HARVEN_DEFAULT_ENGINE_PATH="$<TARGET_FILE:harvenProcessor>")
  add_dependencies(harven_enginehost harvenProcessor)
endif()

if(TARGET harven_juce AND TARGET harven_enginehost)
  # The MIDI file reading of harven-render, a library of its own so the tests reach it.
  add_library(harven_midifileinput STATIC ${CMAKE_CURRENT_SOURCE_DIR}/harven-render/MidiFileInput.cpp)
  target_include_directories(harven_midifileinput PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(harven_midifileinput PUBLIC harven_enginehost harven_juce PRIVATE harven_warnings)

  add_executable(harven-render ${CMAKE_CURRENT_SOURCE_DIR}/harven-render/HarvenRender.cpp)
  target_link_libraries(harven-render PRIVATE harven_midifileinput harven_preset harven_warnings)
endif()

if(TARGET harven_enginehost AND TARGET harven_preset)
  # The factory preset pack: its sounds, the tool that saves them, and rendering presets on the
  # engine (shared with the tests).
  add_library(harven_presetpack STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/preset-pack/PresetDesigns.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/preset-pack/PresetRender.cpp)
  target_link_libraries(harven_presetpack PUBLIC harven_enginehost harven_preset PRIVATE harven_warnings)
  add_executable(harven-make-presets ${CMAKE_CURRENT_SOURCE_DIR}/preset-pack/MakePresetPack.cpp)
  target_link_libraries(harven-make-presets PRIVATE harven_presetpack harven_warnings)
  # The training run of the engine's profile-guided build (processor/ProfileGuided.cmake).
  add_executable(harven-engine-training ${CMAKE_CURRENT_SOURCE_DIR}/engine-training/EngineTraining.cpp)
  target_link_libraries(harven-engine-training PRIVATE harven_presetpack harven_warnings)
endif()

# The JUCE-hosted VST3 test host: its own JUCE library with VST3 hosting, never our SDK library.
if(TARGET harven_juce_host)
  add_library(harven_vst3testhost STATIC ${CMAKE_CURRENT_SOURCE_DIR}/vst3host/Vst3TestHost.cpp)
  target_include_directories(harven_vst3testhost PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(harven_vst3testhost PUBLIC harven_juce_host PRIVATE harven_warnings)
  add_executable(harven-vst3-host ${CMAKE_CURRENT_SOURCE_DIR}/harven-vst3-host/HarvenVst3Host.cpp)
  target_link_libraries(harven-vst3-host PRIVATE harven_vst3testhost harven_preset harven_warnings)
endif()

# The factory pack's report: every factory preset rendered through the built bundle and measured.
if(TARGET harven_vst3testhost AND TARGET harven_preset)
  add_library(harven_packreport STATIC ${CMAKE_CURRENT_SOURCE_DIR}/pack-report/PackReport.cpp)
  target_link_libraries(harven_packreport PUBLIC harven_vst3testhost harven_preset PRIVATE harven_warnings)
  add_executable(harven-pack-report ${CMAKE_CURRENT_SOURCE_DIR}/pack-report/HarvenPackReport.cpp)
  target_link_libraries(harven-pack-report PRIVATE harven_packreport harven_warnings)
  target_compile_definitions(harven-pack-report PRIVATE HARVEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
