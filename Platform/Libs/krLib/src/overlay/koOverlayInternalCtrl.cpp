/*
 * Defines the shared manager pointer, null until SetManager is called.
 */
#include "overlay/koOverlayInternalCtrl.h"

koWin32Manager* koOverlayInternalCtrl::s_pManager = nullptr;
