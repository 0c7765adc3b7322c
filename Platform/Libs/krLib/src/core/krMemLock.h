// The memory manager's recursive lock. Every allocation takes it, so the
// common case must cost no interlocked instruction (one costs about as much
// as a whole malloc/free pair).
//
// Solo owner: the thread that made the manager (the main thread, which makes
// almost every allocation of the engine) enters without any interlocked
// instruction while it is alone: it marks itself busy with a plain store and
// checks that no other thread is waiting. Another thread (a visitor)
// announces itself, then issues a process-wide barrier that orders the
// owner's store before its own check, waits for the owner to leave, and
// takes the spin lock, which the owner also takes while a visitor is there.
// That barrier is a system call: a thread that keeps coming back retires the
// solo mode for good, and from then on everyone takes the spin lock.
//
// Spin lock: one compare-exchange to enter, a plain release store to leave,
// a depth count for the owner re-entering. A thread that finds it taken
// spins, then yields, then sleeps for growing periods.
#pragma once
#include <atomic>
#include <cstdint>

class krMemLock {
public:
    krMemLock() = default;
    krMemLock(const krMemLock&) = delete;
    krMemLock& operator=(const krMemLock&) = delete;

    // Makes the calling thread the solo owner. False (every thread then
    // takes the spin lock) when the system offers no process-wide barrier.
    bool MakeSoloOwner();

    void Enter()
    {
        const void* self = Self();
        if (m_Solo.load(std::memory_order_relaxed) == self) {
            // Only the solo owner writes its busy count: a plain load and
            // store do.
            const int busy = m_SoloBusy.load(std::memory_order_relaxed);
            if (busy != 0) {
                m_SoloBusy.store(busy + 1, std::memory_order_relaxed);
                return;
            }
            if (m_Owner.load(std::memory_order_relaxed) == self) {
                ++m_Depth;
                return;
            }
            m_SoloBusy.store(1, std::memory_order_relaxed);
            // The visitors' barrier orders the store above before this load.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (m_Visitors.load(std::memory_order_acquire) == 0) [[likely]]
                return;
            m_SoloBusy.store(0, std::memory_order_release);
            EnterLocked(self);
            return;
        }
        if (m_Owner.load(std::memory_order_relaxed) == self) {
            ++m_Depth;
            return;
        }
        EnterVisitor(self);
    }

    // The solo owner's way in while no visitor is about, for a caller that
    // knows it is the thread MakeSoloOwner made the solo owner: true when
    // it entered; false (nothing taken) in any other situation, which then
    // goes through Enter. Not for re-entry under its own busy mark
    // (LeaveSolo clears the mark); under the spin lock it is harmless,
    // since visitors wait for that lock as well.
    bool TryEnterOwnSolo()
    {
        if (m_SoloBusy.load(std::memory_order_relaxed) != 0)
            return false;
        m_SoloBusy.store(1, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (m_Visitors.load(std::memory_order_acquire) == 0) [[likely]]
            return true;
        m_SoloBusy.store(0, std::memory_order_release);
        return false;
    }
    // Leaves what TryEnterOwnSolo entered.
    void LeaveSolo() { m_SoloBusy.store(0, std::memory_order_release); }

    void Leave()
    {
        if (m_Solo.load(std::memory_order_relaxed) == Self()) {
            const int busy = m_SoloBusy.load(std::memory_order_relaxed);
            if (busy != 0) {
                m_SoloBusy.store(busy - 1, std::memory_order_release);
                return;
            }
        }
        if (--m_Depth != 0)
            return;
        const bool counted = m_bCounted;
        m_Owner.store(nullptr, std::memory_order_relaxed);
        m_State.store(kFree, std::memory_order_release);
        if (counted)
            m_Visitors.fetch_sub(1, std::memory_order_release);
    }

private:
    static constexpr int kFree = 0;
    static constexpr int kLocked = 1;
    // Visits after which the solo mode is retired.
    static constexpr std::uint32_t kVisitsBeforeRetiring = 64;

    // A per-thread address tells the threads apart.
    static const void* Self()
    {
        static thread_local char tag;
        return &tag;
    }

    void EnterLocked(const void* self)
    {
        int expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            EnterContended();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
        m_bCounted = false;
    }
    void EnterVisitor(const void* self);
    void EnterContended();

    std::atomic<int> m_State{kFree};
    std::atomic<const void*> m_Owner{nullptr};
    unsigned m_Depth = 0;
    bool m_bCounted = false; // the holder announced itself as a visitor

    std::atomic<const void*> m_Solo{nullptr};
    // The solo owner's depth inside without the spin lock; visitors wait
    // for it to drop to 0.
    std::atomic<int> m_SoloBusy{0};
    std::atomic<int> m_Visitors{0}; // threads other than the solo owner inside or waiting; +1 once retired
    std::atomic<std::uint32_t> m_Visits{0};
    std::atomic<bool> m_bRetired{false};
};
