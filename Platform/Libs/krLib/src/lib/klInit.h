// The engine library's start-up: the process-wide services in a fixed order,
// the start command file, and, once the application has its window, the 3-D
// device, the input reader, the default render states and the font.
#pragma once
#include "Port/win32/Win32Window.h"
#include "core/krString.h"

class keLooper;

// The event looper the start-up creates; null before it.
extern keLooper* g_pLooper;

// krLibInit, then the start command file through the interpreter; an empty
// name runs "Data/Start.Ini". The interpreter's result for the file.
bool krLibStart(const krString& startFile);
bool krLibStart();
// The start-up sequence: interpreter and core commands, the engine object
// when the application made none, its tables and commands, the event looper,
// the typed command line, the key translator, the colour-type tables and the
// localisation store.
void krLibInit();
// First half of the 3-D start-up (Direct3D and the enumeration).
bool krLibBegin3D();
// Second half: the device on the window, the displays, the input reader, the
// default render states and the font.
bool krLibBegin(port::HWND* deviceWindow);
