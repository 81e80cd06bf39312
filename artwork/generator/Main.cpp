// calderine-artgen: draws every image of the artwork catalogue and writes it as PNG into the
// folder given on the command line. The build runs it before the catalogue is compiled.
// Further arguments name single images to draw instead of all of them (for working on one
// drawing at a time).
#include "artwork/generator/Catalogue.h"
#include "artwork/generator/EditorArt.h"
#include "artwork/generator/SceneArt.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    juce::String writePng (const juce::Image& image, const juce::File& target)
    {
        // Written beside the target and moved over it, so an interrupted run never leaves a
        // truncated PNG that a later build would take for a finished one.
        auto partial = target.getSiblingFile (target.getFileName() + ".part");
        partial.deleteFile();

        {
            juce::FileOutputStream out (partial);

            if (! out.openedOk())
                return out.getStatus().getErrorMessage().isNotEmpty() ? out.getStatus().getErrorMessage()
                                                                       : juce::String ("cannot open for writing");

            if (! juce::PNGImageFormat().writeImageToStream (image, out))
                return "the PNG writer failed";

            out.flush();

            if (out.getStatus().failed())
                return out.getStatus().getErrorMessage();
        }

        if (! partial.moveFileTo (target))
        {
            partial.deleteFile();
            return "cannot replace the file";
        }

        return {};
    }

    juce::String drawAndWrite (const artgen::CatalogueImage& entry, const juce::File& folder)
    {
        auto image = entry.scene ? artgen::drawSceneImage (entry.fileName, entry.width, entry.height, entry.hasAlpha)
                                : artgen::drawEditorImage (entry.fileName, entry.width, entry.height, entry.hasAlpha);

        if (! image.isValid())
            return "nothing draws this image";

        if (image.getWidth() != entry.width || image.getHeight() != entry.height
            || image.hasAlphaChannel() != entry.hasAlpha)
            return "the drawing is " + juce::String (image.getWidth()) + " x " + juce::String (image.getHeight())
                 + (image.hasAlphaChannel() ? " RGBA" : " RGB") + ", expected " + juce::String (entry.width)
                 + " x " + juce::String (entry.height) + (entry.hasAlpha ? " RGBA" : " RGB");

        return writePng (image, folder.getChildFile (entry.fileName));
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: calderine-artgen <output folder> [image file name...]\n";
        return 2;
    }

    std::vector<const artgen::CatalogueImage*> images;

    for (int i = 2; i < argc; ++i)
    {
        auto* entry = artgen::findImage (argv[i]);

        if (entry == nullptr)
        {
            std::cerr << "calderine-artgen: no image named " << argv[i] << " in the catalogue\n";
            return 2;
        }

        images.push_back (entry);
    }

    if (images.empty())
        for (auto& entry : artgen::catalogue())
            images.push_back (&entry);

    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "calderine-artgen: cannot create the folder " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::vector<juce::String> errors (images.size());
    std::atomic<size_t> next { 0 };

    // The images are independent, so they are drawn and compressed on every core; each one's
    // pixels depend only on its own drawing, never on the order.
    auto worker = [&]
    {
        for (auto i = next++; i < images.size(); i = next++)
            errors[i] = drawAndWrite (*images[i], folder);
    };

    auto threadCount = juce::jlimit (1u, 8u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;

    for (unsigned t = 1; t < threadCount; ++t)
        threads.emplace_back (worker);

    worker();

    for (auto& t : threads)
        t.join();

    int failures = 0;

    for (size_t i = 0; i < images.size(); ++i)
    {
        if (errors[i].isNotEmpty())
        {
            std::cerr << "calderine-artgen: cannot write " << folder.getChildFile (images[i]->fileName).getFullPathName()
                      << ": " << errors[i] << "\n";
            ++failures;
        }
    }

    return failures == 0 ? 0 : 1;
}
