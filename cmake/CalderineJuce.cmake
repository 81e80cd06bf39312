# JUCE's module sources are compiled exactly once, into calderine_juce_modules. Every target (the
# engine, the plug-in, the tools, the tests and the benchmarks) links calderine_juce, which gives
# the modules' include directories and definitions and links that library.
#
# CALDERINE_REUSE_BUILD_DIR names a normal build of the same sources whose framework library (and
# artwork catalogue, see artwork/) this build links instead of compiling its own: the sanitized
# build of the tests uses it, since the framework is compiled alike in both.
set(CALDERINE_REUSE_BUILD_DIR "" CACHE PATH
    "A built normal build folder of these sources whose JUCE library and artwork catalogue to link")

set(CALDERINE_JUCE_DEFINITIONS
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_FLAC=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

set(calderine_juce_module_targets
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_dsp)
find_package(Threads REQUIRED)
set(calderine_juce_system_libraries juce::pkgconfig_JUCE_IMG_LINUX_DEPS Threads::Threads ${CMAKE_DL_LIBS})

add_library(calderine_juce_modules STATIC)
target_link_libraries(calderine_juce_modules
    PRIVATE ${calderine_juce_module_targets} juce::juce_recommended_config_flags
    PUBLIC ${calderine_juce_system_libraries})
target_compile_definitions(calderine_juce_modules PRIVATE ${CALDERINE_JUCE_DEFINITIONS})

# What users of the framework compile against: the modules' configuration, without compiling the
# modules again.
add_library(calderine_juce INTERFACE)
target_include_directories(calderine_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:calderine_juce_modules,INCLUDE_DIRECTORIES>)
target_compile_definitions(calderine_juce INTERFACE
    $<TARGET_PROPERTY:calderine_juce_modules,COMPILE_DEFINITIONS>)
# The framework's recommended flags (-O3 in Release) stay with the framework: the project's code
# takes the build type's flags (also -O3 in Release), which a target or folder may lower
# (the test suites, the sanitized build).

if(CALDERINE_REUSE_BUILD_DIR)
    set(reused_juce_library ${CALDERINE_REUSE_BUILD_DIR}/libcalderine_juce_modules.a)
    if(NOT EXISTS ${reused_juce_library})
        message(FATAL_ERROR "${reused_juce_library} is missing: build ${CALDERINE_REUSE_BUILD_DIR} first")
    endif()
    # Only the definition is used here, for its configuration; nothing builds it.
    set_target_properties(calderine_juce_modules PROPERTIES EXCLUDE_FROM_ALL TRUE)
    list(TRANSFORM calderine_juce_module_targets PREPEND "$<LINK_ONLY:" OUTPUT_VARIABLE module_links)
    list(TRANSFORM module_links APPEND ">")
    target_link_libraries(calderine_juce INTERFACE
        ${reused_juce_library} ${module_links} ${calderine_juce_system_libraries})
else()
    target_link_libraries(calderine_juce INTERFACE calderine_juce_modules)
endif()
