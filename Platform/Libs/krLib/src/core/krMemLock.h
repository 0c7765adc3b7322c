// The memory manager's recursive lock. Every allocation takes it, so the
// uncontended path is inline and cheap: one compare-exchange to enter, a
// plain release store to leave, and a depth count for the owner re-entering.
// Leaving never looks for waiters (that would cost a second interlocked
// instruction per request); a thread that finds the lock taken spins, then
// yields, then sleeps for growing periods until it gets it. The engine's
// allocations come almost all from the main thread, so that wait is rare.
#pragma once
#include <atomic>

class krMemLock {
public:
    krMemLock() = default;
    krMemLock(const krMemLock&) = delete;
    krMemLock& operator=(const krMemLock&) = delete;

    void Enter()
    {
        const void* self = Self();
        if (m_Owner.load(std::memory_order_relaxed) == self) {
            ++m_Depth;
            return;
        }
        int expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire,
                                             std::memory_order_relaxed))
            EnterContended();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    void Leave()
    {
        if (--m_Depth != 0)
            return;
        m_Owner.store(nullptr, std::memory_order_relaxed);
        m_State.store(kFree, std::memory_order_release);
    }

private:
    static constexpr int kFree = 0;
    static constexpr int kLocked = 1;

    // A per-thread address tells the owner apart.
    static const void* Self()
    {
        static thread_local char tag;
        return &tag;
    }

    void EnterContended();

    std::atomic<int> m_State{kFree};
    std::atomic<const void*> m_Owner{nullptr};
    unsigned m_Depth = 0;
};
