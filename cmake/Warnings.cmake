# Warnings for the project's own code (JUCE's sources are compiled without them).
add_library(calderine_warnings INTERFACE)
target_compile_options(calderine_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
