#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor puts its controls over the artwork (design units = backdrop pixels). The
// backdrops are painted to fit these places: a dial face under every Fun dial, a plate
// under every Fun readout, the Serious knob wells round the knob centres.
namespace artgen::layout
{

const juce::Rectangle<float> stageWindow { 16.0f, 16.0f, 1416.0f, 754.0f };

// Fun dials and readouts, editor order: drive, tilt, output, mix.
const std::array<juce::Rectangle<float>, 4> funDials {{
    { 171.0f, 859.0f, 133.0f, 132.0f }, { 676.0f, 676.0f, 102.0f, 104.0f },
    { 936.0f, 862.0f, 128.0f, 125.0f }, { 1184.0f, 860.0f, 132.0f, 130.0f } }};
const std::array<juce::Rectangle<float>, 4> funReadouts {{
    { 177.0f, 1000.0f, 112.0f, 35.0f }, { 665.0f, 845.0f, 118.0f, 35.0f },
    { 935.0f, 1000.0f, 118.0f, 35.0f }, { 1188.0f, 1000.0f, 119.0f, 35.0f } }};

// The plain backdrop keeps the tilt dial's face and plate where the overlay lifts them from;
// the redone patch carries them at the places of the dial and its readout.
const juce::Rectangle<float> plainTiltFace  { 676.0f, 728.0f, 97.0f, 97.0f };
const juce::Rectangle<float> plainTiltPlate { 665.0f, 871.0f, 115.0f, 30.0f };
const juce::Rectangle<int>   redoPatch      { 545, 674, 370, 265 };
const juce::Point<int>       bottomFirePatchOrigin { 16, 640 };

// The strip of the arrows' colour that the overlay stretches into the tilt arrows.
const juce::Rectangle<float> arrowColourStrip { 673.0f, 831.0f, 104.0f, 7.0f };

// The bypass plate: lit plate with dark lettering; the toggle's lamp slides in a slot on it.
const juce::Rectangle<int> bypassPlate { 1048, 37, 243, 64 };
constexpr int bypassPlateShift = -45;
const juce::Rectangle<float> funBypassToggle { 1007.0f, 39.0f, 235.0f, 57.0f };
const juce::Rectangle<float> funDetailsButton { 1280.0f, 50.0f, 100.0f, 35.0f };

// Serious panel.
const std::array<juce::Point<float>, 4> seriousFaceCentres {{
    { 223.0f, 514.0f }, { 558.0f, 514.0f }, { 888.0f, 514.0f }, { 1218.0f, 514.0f } }};
const std::array<juce::Rectangle<float>, 4> seriousReadouts {{
    { 145.0f, 692.0f, 166.0f, 66.0f }, { 476.0f, 692.0f, 167.0f, 66.0f },
    { 807.0f, 692.0f, 166.0f, 66.0f }, { 1131.0f, 692.0f, 184.0f, 66.0f } }};
const std::array<float, 8> seriousRangeCentreXs { 119.0f, 339.0f, 449.0f, 669.0f, 782.0f, 997.0f, 1107.0f, 1334.0f };
constexpr float seriousRangeCentreY = 653.0f;
constexpr float seriousKnobFlatRadius = 101.0f;
const juce::Rectangle<int>   seriousByline { 98, 136, 294, 37 };
const juce::Rectangle<float> seriousAmberBar { 74.0f, 78.0f, 5.0f, 90.0f };
const juce::Rectangle<float> seriousBypass { 1033.0f, 85.0f, 182.0f, 71.0f };
const juce::Rectangle<float> seriousDetails { 1224.0f, 85.0f, 159.0f, 71.0f };

// The details pane's design space and the children the panel image lies under.
constexpr float detailsWidth = 576.0f, detailsHeight = 700.0f;

} // namespace artgen::layout
