#include "plugin/KorvaneProcessor.h"

#include "plugin/EditorFactory.h"
#include "plugin/PanicPlatformControls.h"
#include "plugin/PreferencesFile.h"
#include "plugin/StateDocument.h"
#include "plugin/StateNames.h"

#include <cmath>

namespace
{
using namespace statenames;

//==============================================================================
// The default appearance stored in the per-user preferences file. One object per process:
// the file is read when it is first used (in practice by the first processor's constructor)
// and written only by setDefaultAppearance; the lock keeps two writers of this process from
// interleaving.
class AppearancePreference
{
public:
    AppearancePreference()
        : file (preferences::file()),
          value (preferences::readDefaultAppearance (file))
    {
    }

    const juce::File file;
    std::atomic<int> value { 0 };
    juce::CriticalSection lock;
};

AppearancePreference& appearancePreference()
{
    static AppearancePreference preference;
    return preference;
}

//==============================================================================
// State documents read back, newest first: the root tag (compared without regard to case)
// and the only "schemaVersion" accepted with it.
struct AcceptedDocument
{
    const char* tag;
    int version;
};

constexpr AcceptedDocument acceptedDocuments[] {
    { "Calderine0911State", 101 },
    { "Calderine0910State", 100 },
    { "Calderine099State", 99 },
    { "Calderine098State", 98 },
    { "Calderine097State", 97 },
    { "Calderine096State", 96 },
    { "Calderine095State", 95 },
    { "Calderine094State", 94 },
};

const juce::Identifier stateType { "Calderine0911State" };
constexpr int schemaVersion = 101;

//==============================================================================
juce::String tiltText (float value, int)
{
    if (value == 0.0f)
        value = 0.0f; // -0 reads 0.00, never with a minus sign

    return juce::String (value, 2);
}

juce::String oneDecimalText (float value, int)
{
    return juce::String (value, 1);
}
} // namespace

//==============================================================================
KorvaneProcessor::KorvaneProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, stateType, createParameterLayout())
{
    appearance = defaultAppearance();

    // The latency is 7 samples at every rate and quality. Hosts may read it before they
    // activate the component (and so before the first preparation), so it is reported from
    // the start; every preparation reports it again.
    setLatencySamples (7);
    valueTreeState.state.setProperty (schemaVersionId, schemaVersion, nullptr);

    for (size_t i = 0; i < parameterIds().size(); ++i)
        rawParameterValues[i] = valueTreeState.getRawParameterValue (parameterIds()[i]);
}

KorvaneProcessor::~KorvaneProcessor() = default;

const std::array<juce::String, 6>& KorvaneProcessor::parameterIds()
{
    static const std::array<juce::String, 6> ids { juce::String ("drive"), juce::String ("tilt"),
                                                   juce::String ("mix"), juce::String ("output"),
                                                   juce::String ("bypass"), juce::String ("quality") };
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout KorvaneProcessor::createParameterLayout()
{
    using namespace panicplatformcontrols;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Drive: -12 dB at the bottom, -8 dB a quarter of the way up, about -0.7 dB at the middle
    // and 20 dB at the top; no snapping. Both directions are computed in double precision and
    // with the exact inverse power, so that a value the host set survives the trip through the
    // normalised range that every state load makes: computed in single precision, about one
    // value in twelve came back an ulp off, and a saved project changed each time it was
    // loaded and saved again. Below -12 dB the power would be NaN; it reads as the bottom.
    juce::NormalisableRange<float> driveRange (
        -12.0f, 20.0f,
        [] (float, float, float normalised) {
            return static_cast<float> (-12.0 + 32.0 * std::pow (static_cast<double> (normalised), 1.5));
        },
        [] (float, float, float db) {
            return static_cast<float> (std::pow (std::max (0.0, (static_cast<double> (db) + 12.0) * 0.03125), 2.0 / 3.0));
        },
        {});

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "drive", 1 }, "Saturation", driveRange, -7.2f,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([] (float value, int) {
                return juce::String (displayedSaturationForDrive (value), 1);
            })
            .withValueFromStringFunction ([] (const juce::String& text) {
                // Typed on the 0 to 10 display scale, not in dB.
                return static_cast<float> (driveForDisplayedSaturation (text.getDoubleValue()));
            })));

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "tilt", 1 }, "Tilt", juce::NormalisableRange<float> (-4.5f, 4.5f, 0.01f, 1.0f), 0.0f,
        juce::AudioParameterFloatAttributes()
            .withLabel ("dB/oct")
            .withStringFromValueFunction (tiltText)
            .withValueFromStringFunction ([] (const juce::String& text) { return text.getFloatValue(); })));

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "mix", 1 }, "Mix", juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f, 1.0f), 100.0f,
        juce::AudioParameterFloatAttributes().withLabel ("%").withStringFromValueFunction (oneDecimalText)));

    // The skew puts -12 dB at the middle of the control's travel.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "output", 1 }, "Output",
        juce::NormalisableRange<float> (-96.0f, 12.0f, 0.1f, 2.7580878734588623f), 0.0f,
        juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (oneDecimalText)));

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));

    const auto& names = qualityNames();
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "quality", 1 },
                                                              "Anti-Aliasing Quality",
                                                              juce::StringArray { names[0], names[1] }, 0));
    return layout;
}

//==============================================================================
const juce::String KorvaneProcessor::getName() const
{
    return "Calderine";
}

frozen::Settings KorvaneProcessor::currentSettings (bool forceBypass) const
{
    // Nothing is clamped here: the engine sanitises every field where it enters.
    frozen::Settings settings;
    settings.drive = static_cast<double> (rawParameterValues[0]->load());
    settings.tilt = static_cast<double> (rawParameterValues[1]->load());
    settings.mix = static_cast<double> (rawParameterValues[2]->load()) / 100.0;
    settings.output = static_cast<double> (rawParameterValues[3]->load());
    settings.bypass = forceBypass || rawParameterValues[4]->load() >= 0.5f;
    return settings;
}

int KorvaneProcessor::requestedQuality() const
{
    const auto value = rawParameterValues[5]->load();

    if (! std::isfinite (value))
        return 0;

    return std::nearbyint (value) > 0.0f ? 1 : 0;
}

void KorvaneProcessor::prepareToPlay (double sampleRate, int)
{
    const auto mode = requestedQuality();
    const auto settings = currentSettings (false);

    // The filter designs refuse absurd host rates (500 Hz and below) by throwing. An exception
    // must not cross the plug-in boundary into the host, and a half-prepared engine must not
    // run: the processor then outputs silence until a preparation succeeds.
    engineReady = false;

    try
    {
        engine.prepare (sampleRate, getTotalNumInputChannels(), settings, mode);
        engine.configureLab (4, 1, false);
        engine.selectPreparedMode (mode, settings);
        engineReady = true;
    }
    catch (const std::exception&)
    {
    }

    preparedQuality = mode;
    setLatencySamples (7);
}

void KorvaneProcessor::releaseResources()
{
}

template <typename Sample>
void KorvaneProcessor::process (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi, bool forceBypass)
{
    juce::ScopedNoDenormals noDenormals;
    midi.clear();

    const auto settings = currentSettings (forceBypass);

    const auto first = juce::jmin (buffer.getNumChannels(), juce::jmin (getTotalNumInputChannels(), 2));

    for (int channel = first; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    if (! engineReady)
    {
        buffer.clear();
        return;
    }

    // A quality switch selects and restarts the other (already prepared) architecture,
    // configures it and restarts it again with that configuration in force.
    const auto quality = requestedQuality();

    if (quality != preparedQuality)
    {
        engine.selectPreparedMode (quality, settings);
        engine.configureLab (4, 1, false);
        engine.selectPreparedMode (quality, settings);
        preparedQuality = quality;
    }

    engine.setTargets (settings);
    engine.process (buffer);
}

void KorvaneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    process (buffer, midi, false);
}

void KorvaneProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    process (buffer, midi, false);
}

void KorvaneProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    process (buffer, midi, true);
}

void KorvaneProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    process (buffer, midi, true);
}

bool KorvaneProcessor::supportsDoublePrecisionProcessing() const { return true; }
double KorvaneProcessor::getTailLengthSeconds() const { return 4.0; }
bool KorvaneProcessor::acceptsMidi() const { return false; }
bool KorvaneProcessor::producesMidi() const { return false; }

void KorvaneProcessor::reset()
{
    if (engineReady)
        engine.reset();
}

juce::AudioProcessorParameter* KorvaneProcessor::getBypassParameter() const
{
    return valueTreeState.getParameter ("bypass");
}

juce::AudioProcessorEditor* KorvaneProcessor::createEditor()
{
    return createKorvaneProcessorEditor (*this);
}

bool KorvaneProcessor::hasEditor() const { return true; }

int KorvaneProcessor::getNumPrograms() { return 1; }
int KorvaneProcessor::getCurrentProgram() { return 0; }
void KorvaneProcessor::setCurrentProgram (int) {}
const juce::String KorvaneProcessor::getProgramName (int) { return "Default"; }
void KorvaneProcessor::changeProgramName (int, const juce::String&) {}

bool KorvaneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    return input == output && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

//==============================================================================
juce::ValueTree KorvaneProcessor::cleanState (const juce::ValueTree& source) const
{
    juce::ValueTree tree (stateType);
    tree.setProperty (schemaVersionId, schemaVersion, nullptr);
    tree.setProperty (appearanceId, preferences::validatedAppearance (source.getProperty (appearanceId, 0)), nullptr);

    for (const auto& id : parameterIds())
    {
        auto* parameter = valueTreeState.getParameter (id);
        const auto& range = parameter->getNormalisableRange();
        const auto defaultValue = static_cast<double> (range.convertFrom0to1 (parameter->getDefaultValue()));

        auto number = defaultValue;
        const auto child = source.getChildWithProperty (idId, id);

        if (child.isValid() && child.hasProperty (valueId))
            number = static_cast<double> (child.getProperty (valueId));

        auto value = defaultValue;

        if (std::isfinite (number))
            value = juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), number);

        const auto snapped = range.snapToLegalValue (static_cast<float> (value));

        juce::ValueTree param (paramType);
        param.setProperty (idId, id, nullptr);
        param.setProperty (valueId, static_cast<double> (snapped), nullptr);
        tree.appendChild (param, nullptr);
    }

    return tree;
}

void KorvaneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = cleanState (valueTreeState.copyState());
    state.setProperty (appearanceId, appearance.load(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KorvaneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A damaged project must not take the host down: whatever fails while a state is read or
    // applied (in practice an allocation) leaves the processor as it was, and nothing leaves
    // this function.
    try
    {
        const auto canonical = canonicalStateFrom (data, sizeInBytes);

        if (canonical.isValid())
            applyState (canonical);
    }
    catch (...)
    {
    }
}

juce::ValueTree KorvaneProcessor::canonicalStateFrom (const void* data, int sizeInBytes) const
{
    const auto document = StateDocument::read (data, sizeInBytes);

    if (! document)
        return {};

    const auto loaded = document->toTree();
    const int version = loaded.getProperty (schemaVersionId, 0);

    const AcceptedDocument* match = nullptr;

    for (const auto& row : acceptedDocuments)
    {
        if (document->rootTag.equalsIgnoreCase (row.tag))
        {
            match = &row;
            break;
        }
    }

    if (match == nullptr || version != match->version)
        return {};

    auto canonical = cleanState (loaded);

    if (match->version == 95)
    {
        // Version 95 chose the oversampling by an "architecture" number; 7 was the lighter one.
        const auto architecture = loaded.getChildWithProperty (idId, "architecture");
        const auto number = architecture.isValid() ? static_cast<double> (architecture.getProperty (valueId, 4))
                                                   : 4.0;
        canonical.getChildWithProperty (idId, "quality")
            .setProperty (valueId, std::isfinite (number) && number == 7.0 ? 1 : 0, nullptr);
    }
    else if (match->version == 94)
    {
        canonical.getChildWithProperty (idId, "quality").setProperty (valueId, 0, nullptr);
    }

    return canonical;
}

void KorvaneProcessor::applyState (const juce::ValueTree& canonical)
{
    const auto loadedAppearance = preferences::validatedAppearance (canonical.getProperty (appearanceId, 0));

    // Replacing the tree sets every parameter in turn; should that fail part of the way, the
    // parameters go back to the tree they came from.
    const auto previous = valueTreeState.copyState();

    try
    {
        valueTreeState.replaceState (canonical);
    }
    catch (...)
    {
        valueTreeState.replaceState (previous);
        throw;
    }

    if (appearance.exchange (loadedAppearance) != loadedAppearance)
        sendChangeMessage();
}

//==============================================================================
void KorvaneProcessor::setAppearance (int newAppearance)
{
    if (newAppearance != 0 && newAppearance != 1)
        return;

    if (appearance.exchange (newAppearance) != newAppearance)
        sendChangeMessage();
}

int KorvaneProcessor::defaultAppearance()
{
    return appearancePreference().value.load();
}

bool KorvaneProcessor::setDefaultAppearance (int newDefault)
{
    if (newDefault != 0 && newDefault != 1)
        return false;

    auto& preference = appearancePreference();
    const juce::ScopedLock writing (preference.lock);

    if (! preferences::writeDefaultAppearance (preference.file, newDefault))
        return false;

    preference.value = newDefault;
    return true;
}
