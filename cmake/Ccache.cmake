# Cache compiler output between builds. juce_core expands __DATE__/__TIME__, so the cache
# must ignore time macros or it would never hit; the test suites' precompiled headers need
# pch_defines as well; BASEDIR makes hits independent of the checkout's absolute path.
find_program(CALDERINE_CCACHE ccache)
if(CALDERINE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(_calderine_ccache
        ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime,include_file_ctime
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=true
        ${CALDERINE_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_calderine_ccache})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_calderine_ccache})
endif()
