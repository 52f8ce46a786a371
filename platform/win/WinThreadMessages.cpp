/*
 * Gives each thread that asks for one a message queue, found by thread id in a shared map. A
 * thread makes its own queue on its first peek or get; a poster looks it up under the map's lock,
 * then pushes under the queue's own lock and wakes the reader. The queue leaves the map when its
 * thread ends.
 */
#include "WinThreadMessages.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace win {

namespace {

struct Queue
{
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<MSG> messages;
};

struct Registry
{
    std::mutex mutex;
    std::map<uint32_t, std::shared_ptr<Queue>> queues;
};

Registry& registry()
{
    // Never destroyed: threads may still post while the process ends.
    static Registry* instance = new Registry;
    return *instance;
}

// Removes the thread's queue when the thread ends.
struct QueueOwner
{
    uint32_t threadId = 0;
    std::shared_ptr<Queue> queue;
    ~QueueOwner()
    {
        if (!queue)
            return;
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.queues.erase(threadId);
    }
};

thread_local QueueOwner currentQueue;

Queue& ownQueue()
{
    // Until this has run, posts to the thread fail, so a thread should peek once before it hands
    // out its id.
    if (!currentQueue.queue) {
        currentQueue.threadId = GetCurrentThreadId();
        currentQueue.queue = std::make_shared<Queue>();
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.queues[currentQueue.threadId] = currentQueue.queue;
    }
    return *currentQueue.queue;
}

}

uint32_t GetCurrentThreadId()
{
    static std::atomic<uint32_t> next{1};
    thread_local uint32_t id = next.fetch_add(1);
    return id;
}

bool PostThreadMessageW(uint32_t threadId, uint32_t message, uint64_t wParam, int64_t lParam)
{
    std::shared_ptr<Queue> queue;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.queues.find(threadId);
        if (it == r.queues.end())
            return false;
        // The shared copy keeps the queue alive if its thread ends before the push below.
        queue = it->second;
    }
    MSG msg;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->messages.push_back(msg);
    }
    // One wake-up is enough, as only the owning thread waits on its queue.
    queue->ready.notify_one();
    return true;
}

int GetMessageW(MSG* msg)
{
    Queue& queue = ownQueue();
    std::unique_lock<std::mutex> lock(queue.mutex);
    // The condition returns at once for messages already queued and goes back to sleep after a
    // spurious wake-up.
    queue.ready.wait(lock, [&] { return !queue.messages.empty(); });
    *msg = queue.messages.front();
    queue.messages.pop_front();
    return msg->message == WM_QUIT ? 0 : 1;
}

bool PeekMessageW(MSG* msg, uint32_t removeFlag)
{
    Queue& queue = ownQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.messages.empty())
        return false;
    if (msg)
        *msg = queue.messages.front();
    if (removeFlag & PM_REMOVE)
        queue.messages.pop_front();
    return true;
}

}
