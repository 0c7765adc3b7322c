/*
 * Owns a list of animated cursors and passes Update and Draw on to the one the current index
 * selects, doing nothing when that index names no cursor.
 */
#include "VIEW/Src/BaseView/bvwCursorManager.h"

#include "VIEW/Src/BaseView/bvwAnimatedCursor.h"
#include "core/krMem.h"

bvwCursorManager::bvwCursorManager() = default;

bvwCursorManager::~bvwCursorManager()
{
    // The list holds plain pointers, so clearing it alone would leak the cursors.
    for (bvwAnimatedCursor* cursor : m_Cursors)
        krDELETE(cursor);
    m_Cursors.clear();
}

int bvwCursorManager::AddCursor(const char* fileName)
{
    const int index = GetCursorCount();
    bvwAnimatedCursor* cursor = krNEW(krMEM_SLOT_OVERLAY, bvwAnimatedCursor, fileName);
    // If the allocation gives null nothing is appended, and the returned index names no cursor
    // until a later call fills it.
    if (cursor)
        m_Cursors.push_back(cursor);
    return index;
}

bvwAnimatedCursor* bvwCursorManager::GetCursor(int index) const
{
    if (index < 0 || index >= GetCursorCount())
        return nullptr;
    return m_Cursors[static_cast<std::size_t>(index)];
}

void bvwCursorManager::Update(float step)
{
    if (bvwAnimatedCursor* cursor = GetCurrentCursor())
        cursor->Update(step);
}

void bvwCursorManager::Draw() const
{
    if (!m_bVisible)
        return;
    if (const bvwAnimatedCursor* cursor = GetCurrentCursor())
        cursor->Draw(m_Position[0], m_Position[1]);
}
