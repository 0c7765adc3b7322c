// The cursors of one interface, drawn by the game itself as an animated 2-D
// image after the widgets of each frame. The owner picks the current cursor,
// writes the mouse position (the image's top-left corner) and the visible
// flag every frame. The park loads its main, fence-insertion and selling
// cursors (indexes 0, 1, 2), the menu its one main cursor.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

class bvwAnimatedCursor;

// The cursor description files.
constexpr const char* bvwCURSOR_MENU_FILE = "data\\graphics\\cursors\\cursormain.ini";
constexpr const char* bvwCURSOR_MAIN_FILE = "data\\graphics\\cursors\\cursorMain.ini";
constexpr const char* bvwCURSOR_INSERT_FENCE_FILE = "data\\graphics\\cursors\\cursorInsertFence.ini";
constexpr const char* bvwCURSOR_SELL_FILE = "data\\graphics\\cursors\\cursorSell.ini";

class bvwCursorManager {
public:
    // No cursor current, position (100, 100), visible.
    bvwCursorManager();
    // Deletes every cursor (releasing its textures).
    ~bvwCursorManager();
    bvwCursorManager(const bvwCursorManager&) = delete;
    bvwCursorManager& operator=(const bvwCursorManager&) = delete;

    // Loads a cursor from its description file and appends it; its index
    // (the number of cursors before the call). A file that cannot be read
    // still gives a cursor, one that draws nothing.
    int AddCursor(const char* fileName);
    // Advances the current cursor's animation by a real time step in
    // seconds (the clock runs while the cursor is hidden too).
    void Update(float step);
    // When visible and a cursor is current, draws it at the position.
    void Draw() const;

    // The owner's settings. A current index outside the list draws nothing.
    void SetCurrent(std::int32_t index) { m_Current = index; }
    std::int32_t GetCurrent() const { return m_Current; }
    void SetPosition(std::int32_t x, std::int32_t y)
    {
        m_Position[0] = x;
        m_Position[1] = y;
    }
    std::int32_t GetX() const { return m_Position[0]; }
    std::int32_t GetY() const { return m_Position[1]; }
    void SetVisible(bool on) { m_bVisible = on ? 1 : 0; }
    bool IsVisible() const { return m_bVisible != 0; }

    int GetCursorCount() const { return static_cast<int>(m_Cursors.size()); }
    // Null outside the list.
    bvwAnimatedCursor* GetCursor(int index) const;

private:
    bvwAnimatedCursor* GetCurrentCursor() const { return GetCursor(m_Current); }

    using CursorList = std::vector<bvwAnimatedCursor*, krMemSTLAllocator<bvwAnimatedCursor*, krMEM_SLOT_OVERLAY>>;

    std::int32_t m_Current = -1;
    std::int32_t m_Position[2] = {100, 100};
    std::uint8_t m_bVisible = 1;
    CursorList m_Cursors;
};
