# AddressSanitizer + UndefinedBehaviorSanitizer for the project's own code: every target created
# after this point (engine, processor, bundle, tools, tests). The JUCE library is created before
# and compiled exactly as in the normal build (scripts/test links the normal build's copy through
# CALDERINE_REUSE_BUILD_DIR); the runtime still checks every access that the project's code makes.
# The instrumented code is optimised at -O1, the level the sanitizers are meant for: it compiles
# in a fraction of -O3's time and keeps the reports' stacks whole.
if(CALDERINE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
        $<$<CONFIG:Release>:-O1>)
    add_link_options(-fsanitize=address,undefined)
endif()
