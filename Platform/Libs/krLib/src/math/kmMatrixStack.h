// Growable stack of matrices. Every stack starts with the process-wide size
// value's number of entries and grows by it; a growth raises the shared value
// to the new count, so the value only grows.
#pragma once
#include <cstdint>

#include "math/kmMatrix.h"

class kmMatrixStack {
public:
    kmMatrixStack();
    virtual ~kmMatrixStack();
    kmMatrixStack(const kmMatrixStack&) = delete;
    kmMatrixStack& operator=(const kmMatrixStack&) = delete;

    // Entry 0 = identity; top = 0.
    void LoadIdentity();
    kmMatrix& GetTop();
    // Copies the top entry one level up and moves the top there, growing the
    // stack when the top is its last entry.
    void Push();
    // Moves the top down; the bottom entry is never popped (reported).
    void Pop();
    // top = m x top.
    void MultMatrix(const kmMatrix& m);
    void PushMultMatrix(const kmMatrix& m);
    // Push, then top = Scaling(v) x top.
    void PushScale(const kmVector3& v);

    std::int32_t GetTopIndex() const { return m_Top; }
    std::int32_t GetCount() const { return m_Count; }
    static std::int32_t GetSharedSize() { return s_Size; }

private:
    friend class kmMatrixStackTestAccess;
    static std::int32_t s_Size;
    kmMatrix* m_pEntries = nullptr;
    std::int32_t m_Count = 0;
    std::int32_t m_Top = 0;
};
