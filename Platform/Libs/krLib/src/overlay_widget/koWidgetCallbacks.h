// What widgets hand to the views: the input record of the widget manager and
// the table of handler functions a view fills in for a widget.
#pragma once
#include <cstdint>

class koWidget;

// The widget manager's input record; handlers receive a pointer to it.
struct koWidgetInput {
    // Mouse position relative to the render window; -1 until the first move.
    std::int32_t x = -1;
    std::int32_t y = -1;
    // Movement since the previous move; 0 on the first move and during a
    // wheel event.
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // The signed wheel delta while a wheel event is delivered, else 0.
    std::int32_t wheel = 0;
    // 1 while window button i (0 left, 1 middle, 2 right) is down.
    std::uint8_t held[8] = {};
    // 1 when the last press of window button i was a double click.
    std::uint8_t doubleClick[8] = {};

    bool IsAnyHeld() const
    {
        for (std::uint8_t h : held)
            if (h)
                return true;
        return false;
    }
};

// Event arguments: integers, bytes or pointers passed as integers.
using koEventArg = std::intptr_t;

// Handler table of a widget; all entries null when created. The first
// argument of every handler is the widget.
struct koWidgetCallbacks {
    void (*OnHover)(koWidget* widget, bool on) = nullptr;
    void (*OnFocus)(koWidget* widget, bool on) = nullptr;
    void (*OnMove)(koWidget* widget, float x, float y) = nullptr;
    void (*OnResize)(koWidget* widget, float width, float height) = nullptr;
    koEventArg (*OnUpdate)(koWidget* widget, bool hoverTracking, bool focusTracking) = nullptr;
    void (*OnDraw)(koWidget* widget) = nullptr;
    koEventArg (*OnMouseMove)(koWidget* widget, koWidgetInput* input) = nullptr;
    void (*OnButtonDown)(koWidget* widget, int button, koWidgetInput* input) = nullptr;
    void (*OnButtonUp)(koWidget* widget, int button, koWidgetInput* input) = nullptr;
    void (*OnEvent)(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d) = nullptr;
    void (*OnNotify)(koWidget* widget, int code, koEventArg argument) = nullptr;
};

// Notification codes of the base.
constexpr int koNOTIFY_HOVER = 2;
constexpr int koNOTIFY_FOCUS = 3;
constexpr int koNOTIFY_MOVE = 4;
constexpr int koNOTIFY_SIZE = 5;
constexpr int koNOTIFY_REFRESH = 6;
constexpr int koNOTIFY_MOUSE_MOVE = 7;
constexpr int koNOTIFY_BUTTON_DOWN = 8;
constexpr int koNOTIFY_BUTTON_UP = 9;
constexpr int koNOTIFY_EVENT = 14;

// Kind numbers (the TYPE of a description section).
enum koWidgetKind : int {
    koKIND_NONE = -1,
    koKIND_WIDGET = 0,
    koKIND_BUTTON = 1,
    koKIND_EDIT = 2,
    koKIND_PROGRESS = 3,
    koKIND_GROUP = 4,
    koKIND_HSCROLL = 5,
    koKIND_VSCROLL = 6,
    koKIND_LIST = 7,
    koKIND_COMBO = 8,
    koKIND_CURVE = 9,
    koKIND_RENDER = 10,
};

// Event codes of the base.
enum koWidgetEvent : int {
    koEV_ENABLE = 0,
    koEV_VISIBLE = 1,
    koEV_CHAR = 10,
    koEV_KEY_UP = 11,
    koEV_DRAGGING = 16,
    koEV_MOVABLE = 17,
    koEV_DRAG_AND_DROP = 18,
    koEV_BORDER = 19,
    koEV_BACKGROUND = 20,
    koEV_BORDER_COLOR = 21,
    koEV_BACK_COLOR = 22,
    koEV_PRIORITY = 23,
    koEV_PRIORITY2 = 24,
    koEV_USER_ID = 25,
    koEV_NAME = 26,
    koEV_TEXT = 27,
    koEV_TEXT_COLOR = 28,
    koEV_FONT = 29,
    koEV_TEXT_HEIGHT = 30,
    koEV_JUSTIFY = 31,
    koEV_HINT = 32,
    koEV_GRAPHIC = 33,
    koEV_FRAME = 34,
    koEV_ALIGN_LEFT = 35,
    koEV_ALIGN_RIGHT = 36,
    koEV_ALIGN_UP = 37,
    koEV_ALIGN_DOWN = 38,
    koEV_ALIGN_CENTER = 39,
    koEV_ALIGN_USER = 40,
    koEV_ALIGNMENT = 41,
    koEV_FLAG42 = 42,
    // Kinds.
    koEV_BUTTON_SUB_TYPE = 43,
    koEV_BUTTON_START_STATE = 44,
    koEV_BUTTON_STATE = 45,
    koEV_EDIT_ENTRY = 48,
    koEV_PROGRESS_VALUE = 78,
    koEV_PROGRESS_MIN = 79,
    koEV_PROGRESS_MAX = 80,
    koEV_PROGRESS_VERTICAL = 81,
};

// A key code travels in event 10 and 11 with its high 16 bits all ones; a
// character with them clear.
constexpr std::uint32_t koKEY_CODE_MARK = 0xFFFF0000u;
