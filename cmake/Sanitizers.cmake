# AddressSanitizer + UndefinedBehaviorSanitizer for the whole build (JUCE included), so that
# the stress tests run the real code paths instrumented.
if(CALDERINE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
