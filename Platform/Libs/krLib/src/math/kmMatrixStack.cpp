/*
 * Keeps nested transforms: Push duplicates the top matrix, the multiply functions change the copy,
 * and Pop returns to the matrix below. The constructor leaves entries unset, so call LoadIdentity
 * before reading or pushing the top. The starting capacity is shared by all stacks through s_Size.
 */
#include "math/kmMatrixStack.h"

#include <type_traits>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"

// Entries live in raw blocks: they are copied as bytes and hold no value until
// written.
static_assert(std::is_trivially_copyable_v<kmMatrix> && std::is_trivially_destructible_v<kmMatrix>);

std::int32_t kmMatrixStack::s_Size = 64;

kmMatrixStack::kmMatrixStack()
{
    m_pEntries = static_cast<kmMatrix*>(
        krALLOC(sizeof(kmMatrix), static_cast<std::size_t>(s_Size), krMEM_SLOT_DEFAULT, krMEM_RAW));
    m_Count = m_pEntries ? s_Size : 0;
}

kmMatrixStack::~kmMatrixStack()
{
    if (m_pEntries)
        krFREE(m_pEntries, krMEM_RAW);
}

void kmMatrixStack::LoadIdentity()
{
    m_Top = 0;
    if (m_pEntries)
        m_pEntries[0].SetIdentity();
}

// The reference points into the block, which Push may move when it grows; fetch it again after a
// Push.
kmMatrix& kmMatrixStack::GetTop()
{
    // Only a stack whose first block could not be allocated has no entry.
    static kmMatrix s_Fallback;
    if (!m_pEntries) {
        // Callers can write through the returned reference, so the fallback is reset on every
        // call.
        s_Fallback.SetIdentity();
        return s_Fallback;
    }
    return m_pEntries[m_Top];
}

void kmMatrixStack::Push()
{
    if (!m_pEntries)
        return;
    if (m_Top + 1 >= m_Count) {
        // With 64 entries and s_Size 64, a push from top 63 grows to 128 and raises s_Size to 128.
        // Another stack still at 64 would then grow to 192.
        const std::int32_t count = m_Top + 1 + s_Size;
        void* grown = krREALLOC(m_pEntries, sizeof(kmMatrix) * static_cast<std::size_t>(count), krMEM_SLOT_DEFAULT);
        // The old pointer is replaced only after success, so on failure the stack keeps its block
        // and its top.
        if (!grown) {
            krREPORT(krERR_WARNING, "kmMatrixStack::Push : no memory for %d entries", count);
            return;
        }
        m_pEntries = static_cast<kmMatrix*>(grown);
        m_Count = count;
        if (count > s_Size) {
            s_Size = count;
            krREPORT(krERR_WARNING, "Stack size max is %d", s_Size);
        }
    }
    m_pEntries[m_Top + 1] = m_pEntries[m_Top];
    ++m_Top;
}

void kmMatrixStack::Pop()
{
    if (m_Top <= 0) {
        krREPORT(krERR_WARNING, "kmMatrixStack::Pop : the bottom entry cannot be popped");
        return;
    }
    --m_Top;
}

void kmMatrixStack::MultMatrix(const kmMatrix& m)
{
    kmMatrix& top = GetTop();
    port::D3DXMatrixMultiply(&top, &m, &top);
}

void kmMatrixStack::PushMultMatrix(const kmMatrix& m)
{
    Push();
    MultMatrix(m);
}

void kmMatrixStack::PushScale(const kmVector3& v)
{
    Push();
    GetTop().PreScale(v);
}
