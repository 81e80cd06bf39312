#include "editor/ParallelImageDecoding.h"

#include "editor/CataloguePngDecoding.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>

namespace parallelimagedecoding
{

std::vector<juce::Image> decodeAll (const std::vector<EncodedImage>& encoded)
{
    std::vector<juce::Image> images (encoded.size());

    // The first of a run of entries with identical bytes is decoded; the others copy its handle.
    std::vector<size_t> original (encoded.size());
    std::vector<size_t> unique;
    for (size_t i = 0; i < encoded.size(); ++i)
    {
        original[i] = i;
        for (auto u : unique)
            if (encoded[u].size == encoded[i].size
                && (encoded[u].data == encoded[i].data
                    || std::memcmp (encoded[u].data, encoded[i].data, (size_t) encoded[i].size) == 0))
            {
                original[i] = u;
                break;
            }
        if (original[i] == i)
            unique.push_back (i);
    }

    // Largest first, so that the long jobs start at once and the short ones fill the gaps.
    std::sort (unique.begin(), unique.end(), [&encoded] (size_t a, size_t b) { return encoded[a].size > encoded[b].size; });

    std::atomic<size_t> next { 0 };
    const auto work = [&]
    {
        for (size_t k = next++; k < unique.size(); k = next++)
        {
            const auto& e = encoded[unique[k]];
            if (e.data != nullptr && e.size > 0)
                images[unique[k]] = decodeCataloguePng (e.data, (size_t) e.size);
        }
    };

    const auto hardware = (size_t) std::max (1u, std::thread::hardware_concurrency());
    const auto workerCount = std::min (unique.size(), std::min<size_t> (hardware, 8)) - (unique.empty() ? 0 : 1);
    std::vector<std::thread> workers;
    workers.reserve (workerCount);
    try
    {
        for (size_t w = 0; w < workerCount; ++w)
            workers.emplace_back (work);
    }
    catch (const std::system_error&)
    {
        // Fewer threads than asked for: the ones there are, and this one, share the work.
    }
    work();
    for (auto& worker : workers)
        worker.join();

    for (size_t i = 0; i < encoded.size(); ++i)
        if (original[i] != i)
            images[i] = images[original[i]];
    return images;
}

} // namespace parallelimagedecoding
