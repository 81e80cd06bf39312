# JUCE's module sources are compiled exactly once, into calderine_juce. Every target (the
# engine, the plug-in, the tools, the tests and the benchmarks) links it and receives the
# modules' include directories and definitions through its interface.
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

add_library(calderine_juce STATIC)
target_link_libraries(calderine_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(calderine_juce PRIVATE ${CALDERINE_JUCE_DEFINITIONS})

# Re-export what the modules gave calderine_juce privately, so users compile against the
# same configuration without compiling the modules again.
target_include_directories(calderine_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:calderine_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(calderine_juce INTERFACE
    $<TARGET_PROPERTY:calderine_juce,COMPILE_DEFINITIONS>)
find_package(Threads REQUIRED)
target_link_libraries(calderine_juce PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
