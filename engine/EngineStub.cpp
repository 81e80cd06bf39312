#include <juce_dsp/juce_dsp.h>
namespace calderine_engine_stub { int unused = 0; }
