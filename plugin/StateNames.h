#pragma once

#include <juce_core/juce_core.h>

// The names a saved state is written and read with: the parameter entries' element and their
// attributes, and the root's two attributes.
namespace statenames
{
inline const juce::Identifier paramType { "PARAM" };
inline const juce::Identifier schemaVersionId { "schemaVersion" };
inline const juce::Identifier appearanceId { "appearance" };
inline const juce::Identifier idId { "id" };
inline const juce::Identifier valueId { "value" };
} // namespace statenames
