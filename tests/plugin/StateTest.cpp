// Saved state: the document written, the older formats read back, and garbage that must change
// nothing. Fixture documents are checked on the processor and again through the loaded bundle.

#include "plugin/KorvaneProcessor.h"
#include "tests/plugin/CalderineHost.h"
#include "tests/plugin/ChangeCounter.h"
#include "tests/plugin/HostileXml.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
// A quiet NaN marks "unchanged" because expectState tests each expected entry with std::isnan and
// then compares with the value read before the load; any ordinary number would be compared
// literally.
constexpr float keep = std::numeric_limits<float>::quiet_NaN(); // "unchanged" in the tables

// Parses the text first and writes it in the framework's binary XML form. Text that does not parse
// leaves the block empty, which the fixture test rejects with ASSERT_GT, so a mistyped fixture
// fails loudly instead of passing as a refused document.
juce::MemoryBlock blobFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock blob;

    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    return blob;
}

// The framework's wrapper around any text, with a consistent header.
juce::MemoryBlock blobFromText (const juce::String& text)
{
    // Unlike blobFromXml, the text is never parsed, so cut-off or malformed XML reaches
    // setStateInformation byte for byte.
    return plugintest::wrappedAsState (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Builds the root element with an optional schemaVersion and appearance; an empty string leaves
// that attribute out altogether, which is how the "no version" and "no quality, no appearance"
// cases are made. For example ("T", "101", "", "") gives <T schemaVersion="101"></T>. Nothing is
// escaped, so every argument must already be valid XML text.
juce::String stateDocument (const juce::String& tag, const juce::String& version, const juce::String& appearance,
                            const juce::String& params)
{
    juce::String xml ("<" + tag);

    if (version.isNotEmpty())
        xml << " schemaVersion=\"" << version << "\"";
    if (appearance.isNotEmpty())
        xml << " appearance=\"" << appearance << "\"";

    return xml + ">" + params + "</" + tag + ">";
}

// As in stateDocument the value goes in unescaped, so strings such as "nan", "1e300" or "loud"
// reach the reader exactly as written.
juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

// A processor whose parameters and appearance differ from the defaults everywhere, so that a
// document that "changes nothing" can be told from one that resets to defaults.
void setNonDefaults (KorvaneProcessor& processor)
{
    // Values are in each parameter's own units; bypass and quality at 1, like appearance 1 below,
    // are all off their defaults of 0.
    const std::pair<const char*, float> values[] { { "drive", 6.0f }, { "tilt", -2.0f }, { "mix", 40.0f },
                                                   { "output", -3.0f }, { "bypass", 1.0f }, { "quality", 1.0f } };

    for (const auto& [id, value] : values)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        // setValueNotifyingHost takes a normalised value, hence the conversion through the
        // parameter's own range.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    processor.setAppearance (1);
    // Delivers queued messages now, so the changes made here are handled before a test starts
    // counting or comparing.
    processor.dispatchPendingMessages();
}

// Reads the raw values in index order, the same order as parameterIds(), by which expectState and
// readCanonical also index.
std::array<float, 6> values (const KorvaneProcessor& processor)
{
    std::array<float, 6> v {};

    for (size_t i = 0; i < 6; ++i)
        v[i] = processor.rawParameterValues[i]->load();

    return v;
}

// Values and appearance read from a canonical document.
struct Canonical
{
    // Filled in parameterIds() order; an entry is keep when the document has no PARAM with that
    // id.
    std::array<float, 6> values {};
    // Stays -1 when the root has no appearance attribute.
    int appearance = -1;
};

// Returns nullopt when the block is not the framework's binary XML. Children are found by their id
// attribute, so their order in the document does not matter, and a child lacking a value attribute
// reads as 0.
std::optional<Canonical> readCanonical (const juce::MemoryBlock& blob)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

    if (xml == nullptr)
        return std::nullopt;

    Canonical c;
    c.appearance = xml->getIntAttribute ("appearance", -1);

    for (size_t i = 0; i < 6; ++i)
    {
        auto* child = xml->getChildByAttribute ("id", KorvaneProcessor::parameterIds()[i]);
        c.values[i] = child != nullptr ? (float) child->getDoubleAttribute ("value") : keep;
    }

    return c;
}

// One fixture, run both on a bare processor and through the loaded bundle.
struct MigrationCase
{
    const char* name;
    juce::String document;
    std::array<float, 6> expected; // drive, tilt, mix, output, bypass, quality; keep = unchanged
    int appearance;                 // -1 = unchanged
};

// Accepted documents set every parameter: a missing PARAM resets it to its default (drive d, tilt
// 0, mix 100, output 0, bypass 0, quality 0) and an unusable appearance becomes 0. Refused
// documents change nothing. Tag and schemaVersion must match as a pair, as the two mismatched
// cases near the end show.
std::vector<MigrationCase> migrationCases()
{
    const auto full = [] (const juce::String& quality) {
        return param ("drive", "4") + param ("tilt", "1.5") + param ("mix", "25") + param ("output", "-6")
               + param ("bypass", "0") + param ("quality", quality);
    };
    // The current tag and version, with appearance "0" unless another is given.
    const auto current = [] (const juce::String& params, const juce::String& appearance = "0") {
        return stateDocument ("Calderine0911State", "101", appearance, params);
    };

    const float d = -7.2f; // the drive's default
    // In "out of range and off grid", mix 150 clamps to 100, output 13 to 12, tilt 1.234 snaps to
    // 1.23, drive "nan" falls back to d, and bypass 0.6 and quality 0.7 become 1 while bypass 0.4
    // becomes 0. Finite numbers clamp even beyond float range (mix -1e39 gives 0), infinities fall
    // back to the default (tilt -inf and output inf give 0), and text reads as 0. Quality is read
    // as given down to 0.9.6; for 0.9.5 and 0.9.4 it is ignored, and of the architecture values
    // tried only 7 yields quality 1.
    return {
        { "current format", current (full ("1"), "1"), { 4, 1.5f, 25, -6, 0, 1 }, 1 },
        { "out of range and off grid",
          current (param ("mix", "150") + param ("tilt", "1.234") + param ("drive", "nan") + param ("output", "13")
                   + param ("bypass", "0.6") + param ("quality", "0.7")),
          { d, 1.23f, 100, 12, 1, 1 }, 0 },
        { "bypass below half", current (param ("bypass", "0.4")), { d, 0, 100, 0, 0, 0 }, 0 },
        { "huge and infinite numbers",
          current (param ("drive", "1e300") + param ("tilt", "-inf") + param ("mix", "-1e39") + param ("output", "inf")
                   + param ("quality", "123456789012345678901234567890")),
          { 20, 0, 0, 0, 0, 1 }, 0 },
        { "text where numbers belong", current (param ("drive", "loud") + param ("mix", "half")), { 0, 0, 0, 0, 0, 0 }, 0 },
        { "no quality, no appearance", stateDocument ("Calderine0911State", "101", {}, param ("drive", "3")),
          { 3, 0, 100, 0, 0, 0 }, 0 },
        { "appearance \" 1 \"", current ({}, " 1 "), { d, 0, 100, 0, 0, 0 }, 1 },
        { "appearance 1.0", current ({}, "1.0"), { d, 0, 100, 0, 0, 0 }, 0 },
        { "appearance 2", current ({}, "2"), { d, 0, 100, 0, 0, 0 }, 0 },
        { "appearance true", current ({}, "true"), { d, 0, 100, 0, 0, 0 }, 0 },
        { "appearance serious", current ({}, "serious"), { d, 0, 100, 0, 0, 0 }, 0 },
        { "tag in lower case", stateDocument ("calderine0911state", "101", "1", full ("1")), { 4, 1.5f, 25, -6, 0, 1 }, 1 },
        { "0.9.10", stateDocument ("Calderine0910State", "100", "1", full ("1")), { 4, 1.5f, 25, -6, 0, 1 }, 1 },
        { "0.9.9", stateDocument ("Calderine099State", "99", "0", full ("1")), { 4, 1.5f, 25, -6, 0, 1 }, 0 },
        { "0.9.8", stateDocument ("Calderine098State", "98", "0", full ("0")), { 4, 1.5f, 25, -6, 0, 0 }, 0 },
        { "0.9.7", stateDocument ("Calderine097State", "97", "0", full ("1")), { 4, 1.5f, 25, -6, 0, 1 }, 0 },
        { "0.9.6", stateDocument ("Calderine096State", "96", "1", full ("1")), { 4, 1.5f, 25, -6, 0, 1 }, 1 },
        { "0.9.5 architecture 7",
          stateDocument ("Calderine095State", "95", "0", full ("0") + param ("architecture", "7")),
          { 4, 1.5f, 25, -6, 0, 1 }, 0 },
        { "0.9.5 architecture 4",
          stateDocument ("Calderine095State", "95", "0", full ("1") + param ("architecture", "4")),
          { 4, 1.5f, 25, -6, 0, 0 }, 0 },
        { "0.9.5 architecture 6",
          stateDocument ("Calderine095State", "95", "0", full ("1") + param ("architecture", "6")),
          { 4, 1.5f, 25, -6, 0, 0 }, 0 },
        { "0.9.5 no architecture", stateDocument ("Calderine095State", "95", "0", full ("1")), { 4, 1.5f, 25, -6, 0, 0 }, 0 },
        { "0.9.4", stateDocument ("Calderine094State", "94", "1", full ("1")), { 4, 1.5f, 25, -6, 0, 0 }, 1 },
        // Of an attribute given twice the first counts; "base64:" attributes are never decoded,
        // so they cannot stand in for the attribute they name.
        { "an attribute twice",
          "<Calderine0911State schemaVersion=\"101\" appearance=\"1\" appearance=\"0\">"
          "<PARAM id=\"mix\" value=\"25\" value=\"75\"/></Calderine0911State>",
          { d, 0, 25, 0, 0, 0 }, 1 },
        { "base64 attributes before the known ones",
          "<Calderine0911State base64:schemaVersion=\"0.\" schemaVersion=\"101\" base64:appearance=\"0.\" appearance=\"1\">"
          "<PARAM base64:id=\"0.\" id=\"mix\" base64:value=\"0.\" value=\"25\"/></Calderine0911State>",
          { d, 0, 25, 0, 0, 0 }, 1 },
        // Refused: nothing changes.
        { "current tag, old version", stateDocument ("Calderine0911State", "100", "0", full ("0")),
          { keep, keep, keep, keep, keep, keep }, -1 },
        { "old tag, current version", stateDocument ("Calderine0910State", "101", "0", full ("0")),
          { keep, keep, keep, keep, keep, keep }, -1 },
        { "0.9.3", stateDocument ("Calderine093State", "93", "0", full ("0")), { keep, keep, keep, keep, keep, keep }, -1 },
        { "no version", stateDocument ("Calderine0911State", {}, "0", full ("0")), { keep, keep, keep, keep, keep, keep }, -1 },
        { "huge version", stateDocument ("Calderine0911State", "99999999999999999999", "0", full ("0")),
          { keep, keep, keep, keep, keep, keep }, -1 },
        { "wrong root", stateDocument ("VST3PluginState", "101", "0", full ("0")), { keep, keep, keep, keep, keep, keep }, -1 },
    };
}

// Compares the six values within 1e-4, naming the case and parameter on failure; wherever expected
// holds keep, the value from before is wanted instead. Passing before as expected therefore
// asserts that nothing changed.
void expectState (const std::array<float, 6>& actual, const std::array<float, 6>& before, const std::array<float, 6>& expected,
                  const char* name)
{
    for (size_t i = 0; i < 6; ++i)
    {
        const auto want = std::isnan (expected[i]) ? before[i] : expected[i];
        EXPECT_NEAR (actual[i], want, 1e-4) << name << ": " << KorvaneProcessor::parameterIds()[i];
    }
}

// Blocks that must be refused whole; the fixed seed gives the same bytes on every run.
std::vector<std::pair<const char*, juce::MemoryBlock>> garbage()
{
    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;
    juce::Random random (1234);

    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    cases.emplace_back ("random bytes", noise);

    // A valid header followed by random bytes of the length it announces.
    juce::MemoryBlock header;
    {
        // With false the stream writes over header from its start; the inner scope ends the
        // stream, fixing the block's final size, before header is copied into the list.
        juce::MemoryOutputStream out (header, false);
        out.writeInt (0x21324356);
        // The announced length matches the 2000 bytes that follow, so only the content is wrong.
        out.writeInt (2000);
        juce::MemoryBlock tail (2000);
        random.fillBitsRandomly (tail.getData(), tail.getSize());
        out.write (tail.getData(), tail.getSize());
    }
    cases.emplace_back ("header and random bytes", header);

    // A valid document, cut short by the next case.
    const auto valid = blobFromXml (stateDocument ("Calderine0911State", "101", "1", param ("drive", "3")));
    // Drops the last 12 bytes, so the block ends before the length its header announces.
    cases.emplace_back ("truncated blob", juce::MemoryBlock (valid.getData(), valid.getSize() - 12));
    cases.emplace_back ("truncated XML, root left open",
                        blobFromText ("<Calderine0911State schemaVersion=\"101\" appearance=\"1\">" + param ("drive", "3")));
    cases.emplace_back ("truncated XML, closing tag cut",
                        blobFromText ("<Calderine0911State schemaVersion=\"101\" appearance=\"1\">" + param ("drive", "3")
                                      + "</Calderine09"));
    cases.emplace_back ("header announcing more than there is",
                        [&] { auto b = blobFromText ("<Calderine0911State schemaVersion=\"101\"/>");
                              // The second 32-bit word holds the announced length, as in the
                              // header case above; 1 << 30 is over a billion bytes, far more than
                              // this block holds.
                              static_cast<juce::uint32*> (b.getData())[1] = 1u << 30;
                              return b; }());
    cases.emplace_back ("empty", juce::MemoryBlock());
    cases.emplace_back ("one byte", juce::MemoryBlock ("x", 1));

    juce::MemoryOutputStream big;
    big << "<Calderine0911State schemaVersion=\"100\" appearance=\"0\">";
    const juce::String filler = param ("drive", "3");

    // Roughly 360,000 copies of the 29-character filler. Version 100 under the current tag is
    // refused, as in "current tag, old version", so the size alone must not change the outcome.
    while (big.getDataSize() < 10 * 1024 * 1024)
        big << filler;

    big << "</Calderine0911State>";
    cases.emplace_back ("10 MB document with a wrong version", blobFromXml (big.toString()));

    // Deep nesting: our guard refuses it before the framework's recursive reader sees it.
    cases.emplace_back ("a million nested elements",
                        blobFromText (plugintest::deeplyNestedXml ("<Calderine0911State schemaVersion=\"101\" appearance=\"0\">",
                                                                   "</Calderine0911State>")));
    return cases;
}
} // namespace

// Pins the written layout exactly: two root attributes in this order, then six PARAM children in
// parameterIds() order, each with id before value. Reordering attributes or children fails here
// even though readCanonical would not notice.
TEST (State, TheDocumentHasItsFixedShape)
{
    KorvaneProcessor processor;
    setNonDefaults (processor);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "Calderine0911State");
    ASSERT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getAttributeName (0), "schemaVersion");
    EXPECT_EQ (xml->getAttributeValue (0), "101");
    EXPECT_EQ (xml->getAttributeName (1), "appearance");
    EXPECT_EQ (xml->getAttributeValue (1), "1");

    ASSERT_EQ (xml->getNumChildElements(), 6);

    for (int i = 0; i < 6; ++i)
    {
        auto* child = xml->getChildElement (i);
        EXPECT_EQ (child->getTagName(), "PARAM");
        ASSERT_EQ (child->getNumAttributes(), 2);
        EXPECT_EQ (child->getAttributeName (0), "id");
        EXPECT_EQ (child->getAttributeValue (0), KorvaneProcessor::parameterIds()[(size_t) i]);
        EXPECT_EQ (child->getAttributeName (1), "value");
        // Within 1e-6 of the live values, so the writer must not round them coarsely.
        EXPECT_NEAR (child->getDoubleAttribute ("value"), processor.rawParameterValues[(size_t) i]->load(), 1e-6);
    }
}

TEST (State, RoundTripOnTheProcessor)
{
    // Defaults and Fun: loading what was saved changes nothing and announces nothing.
    {
        KorvaneProcessor processor;
        // Appearance 0 is the one the comment above calls Fun; setNonDefaults uses 1, Serious.
        processor.setAppearance (0);
        processor.dispatchPendingMessages();

        // Attached only after setup, so only what the load itself sets off is counted; loading the
        // very state just saved must announce nothing.
        plugintest::ChangeCounter counter (processor);

        const auto before = values (processor);
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        processor.dispatchPendingMessages();
        expectState (values (processor), before, before, "defaults");
        EXPECT_EQ (counter.count, 0);
    }

    // Everything off its default, Serious: a new instance takes it all.
    KorvaneProcessor source;
    setNonDefaults (source);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    KorvaneProcessor target;
    target.setAppearance (0);
    // The target starts at appearance 0, so the 1 checked below can only come from the blob.
    target.setStateInformation (blob.getData(), (int) blob.getSize());
    // before is not consulted here because the expected array holds no keep entries.
    expectState (values (target), {}, values (source), "round trip");
    EXPECT_EQ (target.getAppearance(), 1);
}

TEST (State, FixtureDocumentsOnTheProcessor)
{
    // Each case gets a fresh processor at setNonDefaults, so a default value in the expectations
    // proves a reset rather than an untouched value.
    for (const auto& c : migrationCases())
    {
        KorvaneProcessor processor;
        setNonDefaults (processor);
        const auto before = values (processor);
        const auto appearanceBefore = processor.getAppearance();

        plugintest::ChangeCounter counter (processor);
        const auto blob = blobFromXml (c.document);
        // Guards against a fixture that blobFromXml could not parse, which would otherwise look
        // like a refused document.
        ASSERT_GT (blob.getSize(), 0u) << c.name;
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        processor.dispatchPendingMessages();

        expectState (values (processor), before, c.expected, c.name);
        const auto wantAppearance = c.appearance < 0 ? appearanceBefore : c.appearance;
        EXPECT_EQ (processor.getAppearance(), wantAppearance) << c.name;
        // The expected count depends only on the appearance: one when it changed (from 1 to 0 in
        // most accepted cases), none otherwise, so parameter changes made by the load must not
        // register on the counter.
        EXPECT_EQ (counter.count, wantAppearance != appearanceBefore ? 1 : 0) << c.name;
    }
}

TEST (State, GarbageChangesNothingOnTheProcessor)
{
    for (const auto& [name, blob] : garbage())
    {
        KorvaneProcessor processor;
        setNonDefaults (processor);
        const auto before = values (processor);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        expectState (values (processor), before, before, name);
        // Appearance stays at 1, the value setNonDefaults left.
        EXPECT_EQ (processor.getAppearance(), 1) << name;
    }

    KorvaneProcessor processor;
    // A null pointer with a zero and a nonzero size carries no expectations; these calls only have
    // to return.
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (nullptr, 100);
}

TEST (State, HostRoundTripRestoresEveryParameterAndTheAppearance)
{
    auto source = hosttest::load();
    ASSERT_NE (source, nullptr);

    // The appearance is not a host parameter: give the source a Serious state first.
    const auto serious = hosttest::wrapComponentState (blobFromXml (stateDocument ("Calderine0911State", "101", "1", {})));
    source->setStateInformation (serious.getData(), (int) serious.getSize());

    KorvaneProcessor reference;
    // Host-visible names in parameterIds() order, paired with values in parameter units; reference
    // only supplies the ranges used for normalising.
    const std::pair<const char*, float> values[] { { "Saturation", 6.0f }, { "Tilt", -2.0f }, { "Mix", 40.0f },
                                                   { "Output", -3.0f }, { "Bypass", 1.0f },
                                                   { "Anti-Aliasing Quality", 1.0f } };

    for (size_t i = 0; i < 6; ++i)
    {
        auto* ranged = reference.valueTreeState.getParameter (KorvaneProcessor::parameterIds()[i]);
        hosttest::parameter (*source, values[i].first)->setValueNotifyingHost (ranged->convertTo0to1 (values[i].second));
    }

    // Parameter changes reach the plug-in with the next block, as in a running host.
    source->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    source->processBlock (block, midi);

    juce::MemoryBlock saved;
    source->getStateInformation (saved);
    source->releaseResources();

    auto target = hosttest::load();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock restored;
    target->getStateInformation (restored);
    // unwrapComponentState removes the host's wrapper to reach the processor's own blob.
    const auto canonical = readCanonical (hosttest::unwrapComponentState (restored));
    ASSERT_TRUE (canonical.has_value());
    EXPECT_EQ (canonical->appearance, 1);

    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR (canonical->values[i], values[i].second, 1e-4) << values[i].first;
        auto* ranged = reference.valueTreeState.getParameter (KorvaneProcessor::parameterIds()[i]);
        // Also checks the target's host-visible normalised values, so the saved document and the
        // loaded parameters must agree.
        EXPECT_NEAR (hosttest::parameter (*target, values[i].first)->getValue(), ranged->convertTo0to1 (values[i].second), 1e-5)
            << values[i].first;
    }
}

TEST (State, HostLoadAndSaveGiveBackTheSameBytes)
{
    // A host compares a project's saved state before and after loading it; every load must give
    // back exactly the bytes it was handed, whatever the values (the drive has no grid to hide
    // rounding in).
    auto source = hosttest::load();
    auto target = hosttest::load();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);
    // Only the source processes audio; the target's state comes from setStateInformation alone.
    source->prepareToPlay (48000.0, 16);

    // Turns a host state into document text, or an empty string when it cannot be read, so a
    // mismatch shows a readable difference before the raw bytes are compared.
    const auto documentText = [] (const juce::MemoryBlock& hostState) {
        const auto blob = hosttest::unwrapComponentState (hostState);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        return xml != nullptr ? xml->toString() : juce::String();
    };

    // The fixed seed gives the same 100 sets of random normalised values on every run.
    juce::Random random (77);
    juce::AudioBuffer<float> block (2, 16);
    juce::MidiBuffer midi;

    for (int round = 0; round < 100; ++round)
    {
        for (auto* p : source->getParameters())
            p->setValueNotifyingHost (random.nextFloat());

        block.clear();
        source->processBlock (block, midi);

        juce::MemoryBlock saved, reloaded;
        source->getStateInformation (saved);
        target->setStateInformation (saved.getData(), (int) saved.getSize());
        target->getStateInformation (reloaded);
        ASSERT_EQ (documentText (reloaded), documentText (saved)) << "round " << round;
        // Byte equality after text equality: the text check catches differing values, this one any
        // other difference in the bytes.
        ASSERT_TRUE (reloaded == saved) << "round " << round;
    }

    source->releaseResources();
}

TEST (State, HostFixtureDocumentsAndGarbage)
{
    auto instance = hosttest::load();
    ASSERT_NE (instance, nullptr);

    // The non-default state is saved once and restored before every case, so each case starts from
    // the same values whatever the previous one loaded.
    const auto nonDefault = [] {
        KorvaneProcessor processor;
        setNonDefaults (processor);
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return hosttest::wrapComponentState (blob);
    }();

    const auto stateOf = [&] {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        return readCanonical (hosttest::unwrapComponentState (state));
    };

    for (const auto& c : migrationCases())
    {
        instance->setStateInformation (nonDefault.getData(), (int) nonDefault.getSize());
        const auto before = stateOf();
        ASSERT_TRUE (before.has_value());

        const auto wrapped = hosttest::wrapComponentState (blobFromXml (c.document));
        instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        const auto after = stateOf();
        ASSERT_TRUE (after.has_value()) << c.name;
        expectState (after->values, before->values, c.expected, c.name);
        // A fixture appearance of -1 means the appearance read before the load.
        EXPECT_EQ (after->appearance, c.appearance < 0 ? before->appearance : c.appearance) << c.name;
    }

    for (const auto& [name, blob] : garbage())
    {
        instance->setStateInformation (nonDefault.getData(), (int) nonDefault.getSize());
        const auto before = stateOf();
        const auto wrapped = hosttest::wrapComponentState (blob);
        instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        const auto after = stateOf();
        // Even after refused garbage the instance must still hand back a state readCanonical can
        // read.
        ASSERT_TRUE (after.has_value()) << name;
        expectState (after->values, before->values, before->values, name);
        EXPECT_EQ (after->appearance, before->appearance) << name;
    }
}
