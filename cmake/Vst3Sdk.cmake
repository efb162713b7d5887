# The VST3 SDK subset that Debian's JUCE installs, compiled in place (never copied).
set(HARVEN_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
if(NOT EXISTS "${HARVEN_VST3_SDK_DIR}/pluginterfaces/base/funknown.h")
  message(FATAL_ERROR "VST3 SDK subset not found under ${HARVEN_VST3_SDK_DIR}")
endif()

set(_sdk "${HARVEN_VST3_SDK_DIR}")
add_library(harven_vst3sdk STATIC
  ${_sdk}/base/source/baseiids.cpp
  ${_sdk}/base/source/fbuffer.cpp
  ${_sdk}/base/source/fdebug.cpp
  ${_sdk}/base/source/fobject.cpp
  ${_sdk}/base/source/fstreamer.cpp
  ${_sdk}/base/source/fstring.cpp
  ${_sdk}/base/source/updatehandler.cpp
  ${_sdk}/base/thread/source/flock.cpp
  ${_sdk}/pluginterfaces/base/conststringtable.cpp
  ${_sdk}/pluginterfaces/base/coreiids.cpp
  ${_sdk}/pluginterfaces/base/funknown.cpp
  ${_sdk}/pluginterfaces/base/ustring.cpp
  ${_sdk}/public.sdk/source/common/memorystream.cpp
  ${_sdk}/public.sdk/source/common/pluginview.cpp
  ${_sdk}/public.sdk/source/vst/hosting/hostclasses.cpp
  ${_sdk}/public.sdk/source/vst/hosting/pluginterfacesupport.cpp
  ${_sdk}/public.sdk/source/vst/vstbus.cpp
  ${_sdk}/public.sdk/source/vst/vstcomponent.cpp
  ${_sdk}/public.sdk/source/vst/vstcomponentbase.cpp
  ${_sdk}/public.sdk/source/vst/vsteditcontroller.cpp
  ${_sdk}/public.sdk/source/vst/vstinitiids.cpp
  ${_sdk}/public.sdk/source/vst/vstparameters.cpp
  ${_sdk}/public.sdk/source/vst/vstpresetfile.cpp
  ${CMAKE_SOURCE_DIR}/platform/vst3/MissingInterfaceIds.cpp)
target_include_directories(harven_vst3sdk SYSTEM PUBLIC "${_sdk}")
target_compile_definitions(harven_vst3sdk PUBLIC
  $<IF:$<CONFIG:Debug>,DEVELOPMENT=1,RELEASE=1>)
target_compile_options(harven_vst3sdk PRIVATE -w)
target_link_libraries(harven_vst3sdk PUBLIC Threads::Threads)
set_target_properties(harven_vst3sdk PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
unset(_sdk)

# Our own layer over the subset: what it leaves out (audio-effect base, class factory, host-side
# block helpers, the VST2 wrapper over Debian's free VST2 header). The module entry points are
# compiled into the plug-in module itself, so they stay exported.
find_path(HARVEN_FST_INCLUDE_DIR pluginterfaces/fst/fst.h REQUIRED)
add_library(harven_vst3platform STATIC
  ${CMAKE_SOURCE_DIR}/platform/vst3/AudioEffect.cpp
  ${CMAKE_SOURCE_DIR}/platform/vst3/HostProcessing.cpp
  ${CMAKE_SOURCE_DIR}/platform/vst3/PluginFactory.cpp
  ${CMAKE_SOURCE_DIR}/platform/vst3/Vst2Wrapper.cpp
  ${CMAKE_SOURCE_DIR}/wrapperlib/src/VST3/NKSHostNotifier.cpp)
target_include_directories(harven_vst3platform PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(harven_vst3platform SYSTEM PUBLIC ${HARVEN_FST_INCLUDE_DIR})
target_link_libraries(harven_vst3platform PUBLIC harven_vst3sdk PRIVATE harven_warnings)
# The free VST2 header marks its own open questions with #warning, which g++ 12 shows even for a
# system header and no pragma silences.
target_compile_options(harven_vst3platform PUBLIC -Wno-cpp)
set(HARVEN_VST3_MODULE_ENTRY_SOURCE ${CMAKE_SOURCE_DIR}/platform/vst3/ModuleEntry.cpp)
