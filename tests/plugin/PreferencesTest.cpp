// The preferences file: where it lives, what reads as which appearance, what is written, and
// what happens when it cannot be written. Every case runs in a temporary configuration folder.

#include "harness/TemporaryConfigFolder.h"
#include "plugin/KorvaneProcessor.h"
#include "plugin/PreferencesFile.h"
#include "tests/plugin/ChangeCounter.h"
#include "tests/plugin/HostileXml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

TEST (Preferences, TheFolderFollowsXdgConfigHome)
{
    testsupport::TemporaryConfigFolder config;
    const auto homeConfig = config.home().getChildFile (".config/Tarnwick");

    struct Case
    {
        const char* name;
        std::optional<std::string> value; // nullopt: unset
        juce::File expected;
    };

    const Case cases[] {
        { "absolute", config.configHome().getFullPathName().toStdString(), config.configHome().getChildFile ("Tarnwick") },
        { "unset", std::nullopt, homeConfig },
        { "empty", std::string(), homeConfig },
        { "relative", std::string ("relative/config"), homeConfig },
        { "home-relative, never expanded", std::string ("~/elsewhere"), homeConfig },
        // The framework's conversion of such bytes writes past its buffer.
        { "not UTF-8", config.configHome().getFullPathName().toStdString() + "/\x80\xff", homeConfig },
    };

    for (const auto& c : cases)
    {
        if (c.value)
            ::setenv ("XDG_CONFIG_HOME", c.value->c_str(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");

        EXPECT_EQ (preferences::folder(), c.expected) << c.name;
        EXPECT_EQ (preferences::file(), c.expected.getChildFile ("Calderine.settings")) << c.name;
    }

    // A home that is not UTF-8 gives no file at all, never one at the root of the disk: the
    // default is then neither read nor written.
    ::unsetenv ("XDG_CONFIG_HOME");
    ::setenv ("HOME", "/home/\x80", 1);
    EXPECT_EQ (preferences::file(), juce::File());
    EXPECT_EQ (preferences::readDefaultAppearance (preferences::file()), 0);
    EXPECT_FALSE (preferences::writeDefaultAppearance (preferences::file(), 1));
}

TEST (Preferences, ValidatedAppearance)
{
    EXPECT_EQ (preferences::validatedAppearance (1), 1);
    EXPECT_EQ (preferences::validatedAppearance ((juce::int64) 1), 1);
    EXPECT_EQ (preferences::validatedAppearance (1.0), 1);
    EXPECT_EQ (preferences::validatedAppearance ("1"), 1);
    EXPECT_EQ (preferences::validatedAppearance (" 1\t"), 1);

    EXPECT_EQ (preferences::validatedAppearance (true), 0);
    EXPECT_EQ (preferences::validatedAppearance (0.999), 0);
    EXPECT_EQ (preferences::validatedAppearance (2), 0);
    EXPECT_EQ (preferences::validatedAppearance ("01"), 0);
    EXPECT_EQ (preferences::validatedAppearance ("1.0"), 0);
    EXPECT_EQ (preferences::validatedAppearance (juce::var()), 0);
    EXPECT_EQ (preferences::validatedAppearance (std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ (preferences::validatedAppearance (juce::Array<juce::var> { 1 }), 0);
}

TEST (Preferences, WhatTheFileReadsAs)
{
    testsupport::TemporaryConfigFolder config;
    const auto file = config.preferencesFile();

    EXPECT_EQ (preferences::readDefaultAppearance (file), 0) << "missing";
    EXPECT_FALSE (file.exists()) << "reading creates nothing";

    struct Case
    {
        const char* content;
        int expected;
    };

    const Case cases[] {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<CalderinePreferences defaultAppearance=\"1\"/>\r\n", 1 },
        { "<CalderinePreferences defaultAppearance=\" 1 \"/>", 1 },
        { "<calderinepreferences defaultAppearance=\"1\"/>", 1 }, // the tag in another letter case
        { "\xef\xbb\xbf<CalderinePreferences defaultAppearance=\"1\"/>", 1 }, // after a byte-order mark
        { "<CalderinePreferences defaultAppearance=\"1\" note=\"caf\xe9\"/>", 0 }, // not UTF-8
        { "<CalderinePreferences defaultAppearance=\"0\"/>", 0 },
        { "<CalderinePreferences defaultAppearance=\"1.0\"/>", 0 },
        { "<CalderinePreferences defaultAppearance=\"true\"/>", 0 },
        { "<CalderinePreferences defaultAppearance=\"2\"/>", 0 },
        { "<CalderinePreferences defaultAppearance=\"\"/>", 0 },
        { "<CalderinePreferences/>", 0 },
        { "<OtherPreferences defaultAppearance=\"1\"/>", 0 },
        { "<CalderinePreferences defaultAppearance=\"1", 0 }, // truncated
        { "</CalderinePreferences>", 0 },
        { "\x01\x02garbage\xff", 0 },
        { "", 0 },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.content, std::strlen (c.content)));
        EXPECT_EQ (preferences::readDefaultAppearance (file), c.expected) << c.content;
    }

    // The largest file that is read at all: 64 KiB (one byte more is refused unread).
    {
        std::string largest (64 * 1024, ' ');
        largest.replace (0, 45, "<CalderinePreferences defaultAppearance=\"1\"/>");
        ASSERT_TRUE (file.replaceWithData (largest.data(), largest.size()));
        EXPECT_EQ (preferences::readDefaultAppearance (file), 1) << "64 KiB";
    }

    // A million nested elements would overflow the XML reader's stack: refused, read as Fun.
    ASSERT_TRUE (file.replaceWithText (
        plugintest::deeplyNestedXml ("<CalderinePreferences defaultAppearance=\"1\">", "</CalderinePreferences>")));
    EXPECT_EQ (preferences::readDefaultAppearance (file), 0);

    // A folder where the file should be reads as Fun too.
    file.deleteFile();
    ASSERT_TRUE (file.createDirectory());
    EXPECT_EQ (preferences::readDefaultAppearance (file), 0);
}

TEST (Preferences, WritingReplacesTheWholeFile)
{
    testsupport::TemporaryConfigFolder config;
    const auto file = config.preferencesFile();

    ASSERT_TRUE (preferences::writeDefaultAppearance (file, 1)); // creates the folder
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<CalderinePreferences defaultAppearance=\"1\"/>\r\n");
    EXPECT_EQ (preferences::readDefaultAppearance (file), 1);

    ASSERT_TRUE (preferences::writeDefaultAppearance (file, 0));
    EXPECT_EQ (preferences::readDefaultAppearance (file), 0);

    // Invalid values write nothing.
    const auto before = file.loadFileAsString();
    EXPECT_FALSE (preferences::writeDefaultAppearance (file, 2));
    EXPECT_FALSE (preferences::writeDefaultAppearance (file, -1));
    EXPECT_EQ (file.loadFileAsString(), before);

    // A file named in another letter case is a different file: never read, never touched.
    const auto other = file.getSiblingFile ("calderine.settings");
    ASSERT_TRUE (other.replaceWithText ("<CalderinePreferences defaultAppearance=\"1\"/>"));
    EXPECT_EQ (preferences::readDefaultAppearance (file), 0);
    ASSERT_TRUE (preferences::writeDefaultAppearance (file, 1));
    EXPECT_EQ (other.loadFileAsString(), "<CalderinePreferences defaultAppearance=\"1\"/>");
}

TEST (Preferences, AFolderThatCannotBeWrittenLosesNothing)
{
    testsupport::TemporaryConfigFolder config;

    // "Tarnwick" is a plain file, so the folder cannot be created (this holds even for root,
    // which permissions would not stop).
    const auto blocker = config.configHome().getChildFile ("Tarnwick");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    EXPECT_FALSE (preferences::writeDefaultAppearance (config.preferencesFile(), 1));
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_EQ (preferences::readDefaultAppearance (config.preferencesFile()), 0);

    // The file's own name taken by a folder: the write fails and the folder's content stays.
    blocker.deleteFile();
    const auto file = config.preferencesFile();
    ASSERT_TRUE (file.getChildFile ("keep.txt").create());
    EXPECT_FALSE (preferences::writeDefaultAppearance (file, 1));
    EXPECT_TRUE (file.getChildFile ("keep.txt").existsAsFile());
}

TEST (Preferences, TheStoredDefaultReachesNewInstances)
{
    // The process-wide default was read from the test program's temporary configuration.
    const auto file = preferences::file();
    const bool existed = file.exists();
    {
        KorvaneProcessor processor;
        EXPECT_EQ (file.exists(), existed) << "constructing an instance writes nothing";
    }

    ASSERT_TRUE (KorvaneProcessor::setDefaultAppearance (1));
    EXPECT_EQ (KorvaneProcessor::defaultAppearance(), 1);
    EXPECT_EQ (preferences::readDefaultAppearance (file), 1);
    {
        KorvaneProcessor processor;
        EXPECT_EQ (processor.getAppearance(), 1);
    }

    EXPECT_FALSE (KorvaneProcessor::setDefaultAppearance (2));
    EXPECT_FALSE (KorvaneProcessor::setDefaultAppearance (-1));
    EXPECT_EQ (KorvaneProcessor::defaultAppearance(), 1);

    ASSERT_TRUE (KorvaneProcessor::setDefaultAppearance (0));
    EXPECT_EQ (KorvaneProcessor::defaultAppearance(), 0);
    KorvaneProcessor processor;
    EXPECT_EQ (processor.getAppearance(), 0);

    // Existing instances keep their appearance when the default changes.
    processor.setAppearance (1);
    ASSERT_TRUE (KorvaneProcessor::setDefaultAppearance (0));
    EXPECT_EQ (processor.getAppearance(), 1);
}

TEST (Preferences, SetAppearanceAnnouncesOnlyChanges)
{
    KorvaneProcessor processor;
    processor.setAppearance (0);
    processor.dispatchPendingMessages();

    plugintest::ChangeCounter counter (processor);

    processor.setAppearance (1);
    processor.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (processor.getAppearance(), 1);

    processor.setAppearance (1);
    processor.setAppearance (7);
    processor.setAppearance (-1);
    processor.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (processor.getAppearance(), 1);
}
