# One position-independent static JUCE library of our own, compiled from Debian's installed
# modules. Debian's JUCE turns its bundled codecs off, so the system libraries are linked.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HARVEN_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
find_package(ZLIB REQUIRED)

add_library(harven_juce STATIC)
target_link_libraries(harven_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
    juce::juce_gui_basics juce::juce_gui_extra juce::juce_opengl
    juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
    juce::juce_audio_utils juce::juce_audio_processors
  PUBLIC
    juce::juce_recommended_config_flags
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PkgConfig::HARVEN_CODECS
    ZLIB::ZLIB
    Threads::Threads ${CMAKE_DL_LIBS})
target_compile_definitions(harven_juce PUBLIC
  JUCE_STANDALONE_APPLICATION=0
  JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_PLUGINHOST_VST3=0
  JUCE_PLUGINHOST_VST=0
  JUCE_PLUGINHOST_LADSPA=0
  JUCE_PLUGINHOST_LV2=0
  JUCE_MODAL_LOOPS_PERMITTED=0
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
set_target_properties(harven_juce PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
# Consumers see the same module settings and include paths the library was compiled with.
target_compile_definitions(harven_juce INTERFACE
  $<TARGET_PROPERTY:harven_juce,COMPILE_DEFINITIONS>)
target_include_directories(harven_juce SYSTEM INTERFACE
  $<TARGET_PROPERTY:harven_juce,INCLUDE_DIRECTORIES>)
