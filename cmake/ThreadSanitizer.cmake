# ThreadSanitizer over everything, the framework included: included before the framework library
# is created, so that its message thread, timers, image reference counts and thread primitives are
# instrumented too, and a race between our worker threads and the framework's code is seen from
# both sides. Used by scripts/test-threads in a build folder of its own; the framework cannot be
# reused from a normal build, and ThreadSanitizer cannot be combined with AddressSanitizer.
# The project's code is optimised at -O1 as in the other sanitized builds (the framework keeps
# its own -O3); -g1 gives the reports' stacks their file names and lines.
if(CALDERINE_TSAN)
    if(CALDERINE_SANITIZE OR CALDERINE_FUZZ)
        message(FATAL_ERROR "CALDERINE_TSAN cannot be combined with CALDERINE_SANITIZE or CALDERINE_FUZZ")
    endif()
    if(CALDERINE_REUSE_BUILD_DIR)
        message(FATAL_ERROR "CALDERINE_TSAN compiles the framework instrumented: it cannot reuse CALDERINE_REUSE_BUILD_DIR")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1 $<$<CONFIG:Release>:-O1>)
    add_link_options(-fsanitize=thread)
endif()
