// The window layer's one holder: the current window manager, through which
// the window procedures reach the manager's tree.
#pragma once

class koWin32Manager;

class koOverlayInternalCtrl {
public:
    // Set by the manager's constructor, cleared by its destructor.
    static void SetManager(koWin32Manager* manager) { s_pManager = manager; }
    // The current manager, or null.
    static koWin32Manager* GetManager() { return s_pManager; }

private:
    static koWin32Manager* s_pManager;
};
