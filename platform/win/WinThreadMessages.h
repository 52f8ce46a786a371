#ifndef PLATFORM_WIN_WINTHREADMESSAGES_H
#define PLATFORM_WIN_WINTHREADMESSAGES_H

#include <cstdint>

namespace win {

constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;

// Parameters are 64 bits wide, so offsets of large files travel whole.
struct MSG
{
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// A small number naming the calling thread, never 0, unique while the process runs.
uint32_t GetCurrentThreadId();

// Queues a message for a thread that has made its queue (PeekMessageW or GetMessageW);
// false when that thread has none.
bool PostThreadMessageW(uint32_t threadId, uint32_t message, uint64_t wParam, int64_t lParam);

// Waits for the next message of the calling thread; answers 0 for WM_QUIT, else 1.
int GetMessageW(MSG* msg);

// Looks at the calling thread's queue without waiting, making the queue when needed.
bool PeekMessageW(MSG* msg, uint32_t removeFlag);

}

#endif
