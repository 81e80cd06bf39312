#pragma once

// For tests only: how the deferred images' workers get their threads. Starting a thread can fail
// (no thread to be had, no memory for its state), which a test cannot bring about on demand; with
// a start of its own that throws, it sees what asking for work does then.

#include <functional>
#include <thread>

namespace imaging
{

/** Starts a thread running `work`, or throws as std::thread's constructor may. */
using WorkerStart = std::thread (*) (std::function<void()> work);

/** Has the workers' threads started by `start` instead of by std::thread; nullptr goes back to
    std::thread. Only for tests, and only while no other thread asks for work. */
void startWorkersWith (WorkerStart start);

} // namespace imaging
