# One position-independent static JUCE library of our own, compiled from Debian's installed
# modules. Debian's JUCE turns its bundled codecs off, so the system libraries are linked.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HARVEN_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
find_package(ZLIB REQUIRED)

# harven_juce_library(<target> <vst3-hosting 0|1>): one static JUCE library of all twelve modules.
function(harven_juce_library target vst3_hosting)
  add_library(${target} STATIC)
  target_link_libraries(${target}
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
  if(vst3_hosting)
    # The test host also measures what it renders (spectra for the preset pack's report).
    target_link_libraries(${target} PRIVATE juce::juce_dsp)
  endif()
  target_compile_definitions(${target} PUBLIC
    JUCE_STANDALONE_APPLICATION=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_PLUGINHOST_VST3=${vst3_hosting}
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # Consumers see the same module settings and include paths the library was compiled with.
  target_compile_definitions(${target} INTERFACE
    $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_include_directories(${target} SYSTEM INTERFACE
    $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
endfunction()

# The plug-in's JUCE: no hosting, since a JUCE that hosts VST3 brings its own copy of the SDK.
harven_juce_library(harven_juce 0)
# The test host's JUCE, hosting VST3 through JUCE's own code; it never links our SDK library.
harven_juce_library(harven_juce_host 1)
