// The worst a saved state can cost the host's main thread: one load through setStateInformation
// of a processor, for the shapes that cost the framework's XML reader the most time (growing with
// the square of their size) and the ones that make the most memory, each as large as the state
// reader accepts, beside the plug-in's own state for scale. Every case also reports the peak
// heap of one load ("peak_heap"), counted by the program itself (bench/HeapPeak.h); after the run
// one line per case gives both.

#include "plugin/KorvaneProcessor.h"
#include "plugin/StateDocument.h"

#include "bench/BenchmarkReporting.h"
#include "bench/HeapPeak.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The benchmark never opens a window: the editor (and its artwork) stay out of this program.
juce::AudioProcessorEditor* createKorvaneProcessorEditor (KorvaneProcessor&) { return nullptr; }

namespace
{
// What the framework's wrapper adds to a document: the magic number, the length and a NUL.
constexpr size_t wrapperBytes = 9;
constexpr size_t largestText = (size_t) StateDocument::maximumSizeInBytes - wrapperBytes;

juce::MemoryBlock wrapped (const std::string& text)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return blob;
}

// A current state that sets the mix, with more on the root or after its one PARAM child.
std::string mixState (const std::string& onRoot, const std::string& children = {})
{
    return "<Calderine0911State schemaVersion=\"101\" appearance=\"1\"" + onRoot
           + "><PARAM id=\"mix\" value=\"50\"/>" + children + "</Calderine0911State>";
}

// `shape` given a run of as many `piece (0)`, `piece (1)`, ... as fit in the largest text.
std::string largest (const std::function<std::string (const std::string&)>& shape, const std::function<std::string (int)>& piece)
{
    const auto rest = shape ({}).size();
    std::string run;

    for (int i = 0; rest + run.size() + piece (i).size() <= largestText; ++i)
        run += piece (i);

    return shape (run);
}

struct Case
{
    const char* name;
    juce::MemoryBlock blob;
    size_t peakHeap = 0; // bytes, of the first load of the blob in this process
};

std::vector<Case> cases()
{
    KorvaneProcessor source;
    juce::MemoryBlock own;
    source.getStateInformation (own);

    const auto inAttribute = [] (const std::string& run) { return mixState (" x=\"" + run + "\""); };
    const auto onRoot = [] (const std::string& run) { return mixState (run); };
    const auto asChildren = [] (const std::string& run) { return mixState ({}, run); };

    return {
        { "own state", own },
        { "character references in one attribute", wrapped (largest (inAttribute, [] (int) { return "&#9;"; })) },
        { "text and character references in one attribute", wrapped (largest (inAttribute, [] (int) { return "ab&#9;"; })) },
        { "distinct attribute names, descending", wrapped (largest (onRoot, [] (int i) {
              return " a" + std::to_string (9999999 - i) + "=\"\"";
          })) },
        { "distinct child names, descending", wrapped (largest (asChildren, [] (int i) {
              return "<c" + std::to_string (9999999 - i) + "/>";
          })) },
        // The most the framework's reader and the state's tree build per byte: an element and a
        // text element per five bytes, or a child that the tree keeps per ten.
        { "text between empty children", wrapped (largest (asChildren, [] (int) { return "x<c/>"; })) },
        { "children with an empty id", wrapped (largest (asChildren, [] (int) { return "<c id=\"\"/>"; })) },
    };
}

// The first load of the blob in this process, counted on its own: it also pays for what the
// framework keeps for the process afterwards (its pool of the names it has read).
size_t peakHeapOfFirstLoad (const juce::MemoryBlock& blob)
{
    KorvaneProcessor processor;
    heappeak::start();
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    return heappeak::peakSinceStart();
}

void loadBenchmark (benchmark::State& state, const Case& c)
{
    KorvaneProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());

    state.counters["peak_heap"] = benchmark::Counter ((double) c.peakHeap, benchmark::Counter::kDefaults,
                                                      benchmark::Counter::kIs1024);
    state.counters["bytes"] = (double) c.blob.getSize();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto all = cases();

    for (auto& c : all)
        c.peakHeap = peakHeapOfFirstLoad (c.blob);

    for (const auto& c : all)
        benchmark::RegisterBenchmark ((std::string ("state load/") + c.name).c_str(),
                                      [&c] (benchmark::State& s) { loadBenchmark (s, c); })
            ->Unit (benchmark::kMicrosecond);

    benchsupport::CollectingReporter reporter;
    if (! benchsupport::runRegisteredBenchmarks (argc, argv, &reporter))
        return 1;

    std::printf ("\n");

    for (const auto& c : all)
    {
        const auto time = reporter.realTime.find (std::string ("state load/") + c.name);

        if (time != reporter.realTime.end())
            std::printf ("state load, %s (%zu bytes): %.3f ms, peak heap %.1f KiB\n", c.name, c.blob.getSize(),
                         time->second / 1000.0, (double) c.peakHeap / 1024.0);
    }

    return 0;
}
