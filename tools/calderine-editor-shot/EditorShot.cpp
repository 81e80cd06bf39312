// calderine-editor-shot: opens Calderine.vst3's window as a DAW does and photographs it. It loads
// the bundle through the framework's VST3 hosting, puts the plug-in's editor in a real window,
// saves what the X server shows, asks for a size of 1000 x 700 and reports the size the plug-in
// accepts, loads a state with the Serious appearance and saves a second picture.

#include "harness/CommandLineText.h"
#include "harness/Vst3Hosting.h"
#include "harness/XWindowManagerAtoms.h"
#include "tools/calderine-editor-shot/XWindowCapture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
const char* const usage = "usage: calderine-editor-shot [--plugin PATH.vst3] [--out FOLDER]\n"
                          "Writes calderine-editor-opened.png and calderine-editor-serious.png into FOLDER\n"
                          "(default: the current folder). The plug-in defaults to ~/.vst3/Calderine.vst3.\n"
                          "Needs an X display.\n";

const juce::Point<int> requestedSize { 1000, 700 };

struct Options
{
    juce::File plugin = juce::File ("~/.vst3/Calderine.vst3");
    juce::File outputFolder = juce::File::getCurrentWorkingDirectory();
};

struct Failure
{
    juce::String message;
};

Options parseArguments (const juce::StringArray& args)
{
    Options options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--help" || arg == "-h")
        {
            std::cout << usage;
            std::exit (0);
        }

        if ((arg == "--plugin" || arg == "--out") && i + 1 < args.size())
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
            (arg == "--plugin" ? options.plugin : options.outputFolder) = file;
            continue;
        }

        throw Failure { "unexpected argument " + arg.quoted() + "\n" + usage };
    }

    return options;
}

// The processor's state document with the Serious appearance and every parameter at its default,
// wrapped the way the host hands a VST3 plug-in its state.
juce::MemoryBlock seriousState()
{
    juce::XmlElement document ("Calderine0911State");
    document.setAttribute ("schemaVersion", 101);
    document.setAttribute ("appearance", 1);

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (document, blob);
    return vst3hosting::wrapComponentState (blob);
}

// Nothing has been drawn yet while the window shows a single colour (the host's black).
bool showsAPicture (const juce::Image& image)
{
    if (! image.isValid())
        return false;

    const auto first = image.getPixelAt (0, 0);
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            if (image.getPixelAt (x, y) != first)
                return true;
    return false;
}

bool samePicture (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        throw Failure { "cannot write " + file.getFullPathName() };

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")"
              << std::endl;
}

// The top-level window around the plug-in's editor; it follows the editor's size, as a DAW's
// plug-in window does. The editor goes first: it takes the plug-in's own X window down while
// the window it is embedded in still exists.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (std::unique_ptr<juce::AudioProcessorEditor> editorToShow) : editor (std::move (editorToShow))
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setTopLeftPosition (20, 20);
        setVisible (true);
    }

    ~HostWindow() override
    {
        editor.reset();
        removeFromDesktop();
    }

    juce::AudioProcessorEditor& getEditor() { return *editor; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // The editor sizes itself (the plug-in may answer a request with a size of its own).
    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (editor->getWidth(), editor->getHeight());
    }

    juce::Image capture() const
    {
        auto* peer = getPeer();
        if (peer == nullptr)
            return {};
        return xwindowcapture::capture ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), editor->getBounds());
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// The steps of the session, driven by a timer on the message thread; each waits for the
// plug-in, which draws and handles its messages only while the host's loop runs.
class Session : private juce::Timer
{
public:
    Session (juce::AudioPluginInstance& pluginInstance, Options opts) : instance (pluginInstance), options (std::move (opts))
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        if (editor == nullptr)
            throw Failure { "the plug-in has no editor" };

        window = std::make_unique<HostWindow> (std::move (editor));
        startTimer (tick);
    }

    ~Session() override { stopTimer(); }

    int exitCode() const { return failure.isEmpty() ? 0 : 1; }
    const juce::String& failureMessage() const { return failure; }

private:
    enum class Step
    {
        waitForFirstPicture,
        settleOpened,
        waitForResize,
        settleSerious,
    };

    static constexpr int tick = 100;             // ms between checks
    static constexpr int firstPictureLimit = 30000; // ms the plug-in may take to draw at all
    static constexpr int settleTime = 1500;      // ms for the plug-in to finish a change

    void timerCallback() override
    {
        elapsed += tick;

        try
        {
            step();
        }
        catch (const Failure& f)
        {
            finish (f.message);
        }
    }

    void step()
    {
        switch (current)
        {
            case Step::waitForFirstPicture:
                if (showsAPicture (window->capture()))
                    next (Step::settleOpened);
                else if (elapsed > firstPictureLimit)
                    throw Failure { "the plug-in's window stayed blank" };
                break;

            case Step::settleOpened:
                if (elapsed < settleTime)
                    break;
                std::cout << "opened at " << editor().getWidth() << " x " << editor().getHeight() << std::endl;
                save (window->capture(), "calderine-editor-opened.png");
                editor().setSize (requestedSize.x, requestedSize.y);
                next (Step::waitForResize);
                break;

            case Step::waitForResize:
                if (elapsed < settleTime)
                    break;
                std::cout << "asked for " << requestedSize.x << " x " << requestedSize.y << ", accepted " << editor().getWidth()
                          << " x " << editor().getHeight() << std::endl;
                beforeState = window->capture();
                {
                    const auto state = seriousState();
                    instance.setStateInformation (state.getData(), (int) state.getSize());
                }
                std::cout << "loaded a state with appearance 1" << std::endl;
                next (Step::settleSerious);
                break;

            case Step::settleSerious:
            {
                // The switch arrives through the plug-in's own messages and repaints, which a busy
                // machine may delay: wait until the window has changed and then holds still (the
                // animated stage never holds still for two checks in a row; the dial panel does).
                const auto picture = window->capture();
                const auto settled = elapsed >= settleTime && ! samePicture (picture, beforeState)
                                     && samePicture (picture, lastPicture);
                lastPicture = picture;

                if (settled)
                {
                    save (picture, "calderine-editor-serious.png");
                    finish ({});
                }
                else if (elapsed > firstPictureLimit)
                {
                    throw Failure { "the window did not settle after the state was loaded" };
                }
                break;
            }
        }
    }

    juce::AudioProcessorEditor& editor() { return window->getEditor(); }

    void save (const juce::Image& image, const char* name)
    {
        if (! image.isValid())
            throw Failure { "cannot read the window from the X server" };
        writePng (image, options.outputFolder.getChildFile (name));
    }

    void next (Step s)
    {
        current = s;
        elapsed = 0;
    }

    void finish (const juce::String& message)
    {
        failure = message;
        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    juce::AudioPluginInstance& instance;
    const Options options;
    std::unique_ptr<HostWindow> window;
    juce::Image beforeState, lastPicture;
    Step current = Step::waitForFirstPicture;
    int elapsed = 0;
    juce::String failure;
};

int run (const juce::StringArray& args)
{
    const auto options = parseArguments (args);

    if (! options.outputFolder.isDirectory() && ! options.outputFolder.createDirectory())
        throw Failure { "cannot create " + options.outputFolder.getFullPathName() };

    if (! options.plugin.exists())
        throw Failure { "plug-in bundle not found: " + options.plugin.getFullPathName() };

    const auto description = vst3hosting::describe (options.plugin);
    if (! description)
        throw Failure { "the plug-in bundle does not load: " + options.plugin.getFullPathName() };

    juce::String error;
    auto instance = vst3hosting::instantiate (*description, 48000.0, 512, error);
    if (instance == nullptr)
        throw Failure { "the plug-in bundle does not load: " + options.plugin.getFullPathName() + " (" + error + ")" };

    int exitCode = 0;
    {
        Session session (*instance, options);
        juce::MessageManager::getInstance()->runDispatchLoop();

        exitCode = session.exitCode();
        if (exitCode != 0)
            std::cerr << "calderine-editor-shot: " << session.failureMessage() << std::endl;
    }
    return exitCode;
}
} // namespace

int main (int argc, char** argv)
{
    // The framework's first window fails on an X server without a window manager unless the
    // window-manager atoms exist.
    const auto args = commandline::textArgumentsOrExit (argc, argv, "calderine-editor-shot");
    calderinex11::ensureWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI gui;

    try
    {
        return run (args);
    }
    catch (const Failure& f)
    {
        std::cerr << "calderine-editor-shot: " << f.message << std::endl;
        return 1;
    }
}
