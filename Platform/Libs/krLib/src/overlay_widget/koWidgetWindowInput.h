// Window messages to widget input: what the interface's window procedure
// hands the current widget manager. Mouse points arrive in client
// coordinates of the receiving window (the wheel's in screen coordinates)
// and are taken relative to the render window; a point outside the render
// window (edges included) reaches no widget.
#pragma once
#include "Port/win32/Win32Message.h"

class koWidgetManager;

// True when the message was one of the widget input messages and was
// handled (delivered, or dropped for a point outside the render window);
// false for every other message, which goes to the default procedure.
// WM_KEYUP and the right and middle double clicks are not widget input.
bool koWidgetWindowInput(koWidgetManager* manager, port::HWND window, port::HWND renderWindow, port::UINT message,
                         port::WPARAM wParam, port::LPARAM lParam);
