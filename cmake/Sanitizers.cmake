# AddressSanitizer + UndefinedBehaviorSanitizer for the project's own code: every target created
# after this point (engine, processor, bundle, tools, tests). The JUCE library is created before
# and compiled exactly as in the normal build, so the sanitized build reuses its cached objects
# instead of compiling the framework a second time; the runtime still checks every access that
# the project's code makes.
if(CALDERINE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
