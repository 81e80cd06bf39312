/*
 * Exercises the details pane on its own, with a fresh processor for each test whose stored default
 * appearance is Fun. The fixture counts calls of the pane's two callbacks, the first in closes and
 * the second in appearanceCallbacks, and finds controls by name among the pane's direct children.
 * The tests cover how the layout scales from the 576-unit design width, how the appearance and
 * quality boxes reach the processor, how Make Default writes the preferences file and falls back
 * when it cannot, and what the pane paints in each appearance.
 */
#include "editor/KorvaneDetailsPane.h"
#include "editor/KorvaneFonts.h"
#include "editor/KorvaneLookAndFeel.h"
#include "editor/KorvanePalette.h"
#include "plugin/KorvaneProcessor.h"
#include "tests/editor/PixelProbe.h"
#include "tests/editor/EditorTestRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using editortest::child;
using editortest::configFolder;

// Counts the change messages the processor broadcasts, to show that one appearance choice sends
// exactly one.
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

class DetailsPane : public ::testing::Test
{
protected:
    DetailsPane()
    {
        configFolder();
        // The stored default is shared by the whole process, and tests here store Serious, so each
        // fixture puts Fun back before it builds its processor.
        KorvaneProcessor::setDefaultAppearance (0);
        processor = std::make_unique<KorvaneProcessor>();
        pane = std::make_unique<KorvaneDetailsPane> (*processor, [this] { ++closes; }, [this] { ++appearanceCallbacks; });
        pane->setLookAndFeel (&lf);
        // At 576 wide, the design width, children stand at their design rectangles unscaled; a
        // height of 700 keeps the design's proportion.
        pane->setSize (576, 700);
    }

    ~DetailsPane() override
    {
        // The look-and-feel is detached, and the pane destroyed, before the processor the pane was
        // built on.
        pane->setLookAndFeel (nullptr);
        pane.reset();
        processor.reset();
    }

    juce::ComboBox& qualityBox() { return child<juce::ComboBox> (*pane, "Anti-aliasing quality"); }
    juce::ComboBox& appearanceBox() { return child<juce::ComboBox> (*pane, "Appearance"); }
    juce::ToggleButton& makeDefault() { return child<juce::ToggleButton> (*pane, "Make Default"); }
    juce::TextButton& closeButton() { return child<juce::TextButton> (*pane, "Close Details"); }

    // What a click on the toggle does: flip its state with a synchronous click notification.
    void clickMakeDefault() { makeDefault().setToggleState (! makeDefault().getToggleState(), juce::sendNotification); }

    // Changes the appearance as the editor does from outside: the processor's pending change
    // message is delivered first, then the pane reads the new state through refreshAppearance.
    void setAppearanceQuietly (int appearance)
    {
        processor->setAppearance (appearance);
        processor->dispatchPendingMessages();
        pane->refreshAppearance();
    }

    juce::Image render() { return pane->createComponentSnapshot (pane->getLocalBounds(), true, 1.0f); }

    KorvaneLookAndFeel lf;
    std::unique_ptr<KorvaneProcessor> processor;
    std::unique_ptr<KorvaneDetailsPane> pane;
    int closes = 0;
    int appearanceCallbacks = 0;
};
} // namespace

TEST_F (DetailsPane, ChildrenStandAtTheirDesignRectanglesScaledToTheWidth)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> quality, appearance, makeDefault, close;
    };
    // Each rectangle is the design rectangle times width / 576. At 358 the scale is about 0.6215,
    // so x 34 becomes 21.1, rounded to 21, and width 508 becomes 315.7, rounded to 316.
    const Case cases[] = {
        { 576, { 34, 126, 508, 52 }, { 34, 264, 508, 52 }, { 34, 324, 508, 52 }, { 34, 562, 508, 52 } },
        { 288, { 17, 63, 254, 26 }, { 17, 132, 254, 26 }, { 17, 162, 254, 26 }, { 17, 281, 254, 26 } },
        // The editor's default window: 358 pixels, each number rounded on its own.
        { 358, { 21, 78, 316, 32 }, { 21, 164, 316, 32 }, { 21, 201, 316, 32 }, { 21, 349, 316, 32 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        pane->setSize (c.width, c.width * 700 / 576);
        EXPECT_EQ (qualityBox().getBounds(), c.quality);
        EXPECT_EQ (appearanceBox().getBounds(), c.appearance);
        EXPECT_EQ (makeDefault().getBounds(), c.makeDefault);
        EXPECT_EQ (closeButton().getBounds(), c.close);
    }

    // Without a width the layout is left alone.
    pane->setSize (0, 0);
    // Still where the 358-wide case put it.
    EXPECT_EQ (qualityBox().getBounds(), cases[2].quality);
    EXPECT_EQ (pane->getName(), "Details pane");
    EXPECT_FALSE (pane->isOpaque());
}

TEST_F (DetailsPane, ChoosingSeriousReachesTheProcessorWithOneChangeMessage)
{
    ChangeCounter counter;
    processor->addChangeListener (&counter);
    ASSERT_EQ (processor->getAppearance(), 0);
    EXPECT_EQ (appearanceBox().getSelectedId(), 1);

    // Item ids are appearance plus one, so id 2 is Serious, appearance 1. The synchronous
    // notification runs the pane's handler at once, and the dispatch then delivers the processor's
    // change message.
    appearanceBox().setSelectedId (2, juce::sendNotificationSync);
    processor->dispatchPendingMessages();

    EXPECT_EQ (processor->getAppearance(), 1);
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (appearanceCallbacks, 1);

    // The editor then refreshes the pane; that runs none of the pane's handlers.
    pane->refreshAppearance();
    processor->dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (appearanceCallbacks, 1);
    EXPECT_EQ (appearanceBox().getSelectedId(), 2);
    processor->removeChangeListener (&counter);
}

TEST_F (DetailsPane, QualityBoxAndParameterFollowEachOther)
{
    auto* quality = processor->valueTreeState.getParameter ("quality");
    auto* raw = processor->valueTreeState.getRawParameterValue ("quality");
    ASSERT_NE (quality, nullptr);
    // Item ids are the parameter's value plus one, in both directions: id 1 is quality 0 and id 2
    // is quality 1.
    EXPECT_EQ (qualityBox().getSelectedId(), 1);
    EXPECT_EQ (qualityBox().getText(), juce::String (juce::CharPointer_UTF8 ("Great (recommended) \xe2\x80\x94 16\xc3\x97 ADAA")));

    qualityBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (raw->load(), 1.0f);

    // A change from the host moves the box without any message pumping.
    quality->setValueNotifyingHost (quality->convertTo0to1 (0.0f));
    EXPECT_EQ (qualityBox().getSelectedId(), 1);
    quality->setValueNotifyingHost (quality->convertTo0to1 (1.0f));
    EXPECT_EQ (qualityBox().getSelectedId(), 2);
    EXPECT_EQ (qualityBox().getText(), juce::String (juce::CharPointer_UTF8 ("Good (lower CPU) \xe2\x80\x94 4\xc3\x97 ADAA")));
}

TEST_F (DetailsPane, MakeDefaultStoresTheShownOrTheOtherAppearance)
{
    // The preferences file in the shared temporary folder; below it is compared byte for byte,
    // line endings included.
    const auto file = configFolder().preferencesFile();

    // Serious instance, Fun stored: the toggle is off; ticking it stores Serious.
    setAppearanceQuietly (1);
    EXPECT_FALSE (makeDefault().getToggleState());
    clickMakeDefault();
    EXPECT_EQ (KorvaneProcessor::defaultAppearance(), 1);
    EXPECT_TRUE (makeDefault().getToggleState());
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<CalderinePreferences defaultAppearance=\"1\"/>\r\n");

    // Fun instance with Fun stored: the toggle is on; clearing it stores the other, Serious.
    KorvaneProcessor::setDefaultAppearance (0);
    setAppearanceQuietly (0);
    EXPECT_TRUE (makeDefault().getToggleState());
    clickMakeDefault();
    EXPECT_EQ (KorvaneProcessor::defaultAppearance(), 1);
    EXPECT_FALSE (makeDefault().getToggleState());
    // Make Default changes the stored default but not this instance's appearance, and no
    // appearance callback runs.
    EXPECT_EQ (processor->getAppearance(), 0);
    EXPECT_EQ (appearanceCallbacks, 0);
}

TEST_F (DetailsPane, MakeDefaultRevertsWhenTheFolderCannotBeWritten)
{
    const auto file = configFolder().preferencesFile();
    const auto folder = file.getParentDirectory();
    // A sibling of the folder to park it in, so the stored preferences can be put back at the end.
    const auto aside = folder.getSiblingFile ("Tarnwick.aside");

    setAppearanceQuietly (1);
    clickMakeDefault(); // stores Serious
    ASSERT_EQ (KorvaneProcessor::defaultAppearance(), 1);
    const auto stored = file.loadFileAsString();

    // A plain file where the folder should be: no user, root included, can write there.
    setAppearanceQuietly (0);
    ASSERT_FALSE (makeDefault().getToggleState());
    ASSERT_TRUE (folder.moveFileTo (aside));
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    // The write fails, so the toggle falls back off, the stored default stays Serious and the
    // instance stays Fun.
    clickMakeDefault();
    EXPECT_FALSE (makeDefault().getToggleState());
    EXPECT_EQ (KorvaneProcessor::defaultAppearance(), 1);
    EXPECT_EQ (processor->getAppearance(), 0);

    ASSERT_TRUE (folder.deleteFile());
    ASSERT_TRUE (aside.moveFileTo (folder));
    // The content stored earlier survives the failed attempt unchanged.
    EXPECT_EQ (file.loadFileAsString(), stored);
}

TEST_F (DetailsPane, PaintsItsTextsAndCardInBothAppearances)
{
    using namespace korvanepalette;
    for (const int appearance : { 0, 1 })
    {
        SCOPED_TRACE (appearance);
        // As the editor switches: palette, look-and-feel change, then the pane's refresh.
        lf.setSerious (appearance == 1);
        pane->sendLookAndFeelChange();
        setAppearanceQuietly (appearance);
        const auto image = render();
        const auto textColour = appearance == 1 ? seriousInk : ink;

        // Heading, the two section titles and both hint lines carry ink of the text colour.
        for (const auto& area : { juce::Rectangle<int> (34, 24, 508, 45), juce::Rectangle<int> (34, 94, 508, 26),
                                  juce::Rectangle<int> (34, 184, 508, 22), juce::Rectangle<int> (34, 206, 508, 22),
                                  juce::Rectangle<int> (34, 230, 508, 26) })
            EXPECT_GT (pixelprobe::countNear (image, area, textColour, 40), 40) << area.toString();

        // The selected quality item, em dash and multiplication sign included, is drawn in the box.
        EXPECT_GT (pixelprobe::countNear (image, { 40, 130, 440, 44 }, textColour, 40), 200);

        // In Fun the pane paints a paper card: a point well inside it is exactly paper, and a
        // point three pixels from the left edge is exactly ink.
        if (appearance == 0)
        {
            EXPECT_EQ (image.getPixelAt (300, 450).getARGB(), paper.getARGB());
            EXPECT_EQ (image.getPixelAt (3, 350).getARGB(), ink.getARGB());
        }
        else
        {
            // Serious: the panel artwork fills the pane, there is no paper card.
            EXPECT_EQ (pixelprobe::countNear (image, { 100, 420, 400, 100 }, paper, 4), 0);
            // The Serious pane is fully opaque at this point, even though the component reports
            // itself as not opaque.
            EXPECT_EQ (image.getPixelAt (300, 450).getAlpha(), 255);
        }
    }
}
