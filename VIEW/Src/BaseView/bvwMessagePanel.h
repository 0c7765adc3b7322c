// Modal message panel: a described panel with a text zone (a list box the
// message is wrapped into) and an outcome button that closes it. Opening and
// closing are told to the panel's owner (the park interface pauses the park
// while a panel is up); closing plays the interface click and then calls the
// callback given to Show.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "overlay_widget/koWidgetCallbacks.h"

class koWidget;

// The object told when a panel opens and closes.
class bvwPanelOwner {
public:
    virtual ~bvwPanelOwner() = default;
    // Slot 0: a panel was shown.
    virtual void OnPanelOpen() = 0;
    // Slot 1: a panel was closed by one of its buttons.
    virtual void OnPanelClose() = 0;
};

// What plays the interface sounds of the panels and message lines (the park
// audio hands one to the interface).
class bvwInterfaceSound {
public:
    virtual ~bvwInterfaceSound() = default;
    virtual void PlayInterfaceSound(const char* name) = 0;
};

// Called after a panel closes, with the data given to Show.
using bvwPanelCallback = void (*)(void* data);

// The sound played when a panel closes.
constexpr const char* bvwPANEL_CLOSE_SOUND = "clic#3";

class bvwMessagePanel {
public:
    // Finds the three widgets by name in the registered widget manager and
    // binds the icon's button-up handler to the close step. A widget the
    // description lacks is reported; the panel then does without it.
    bvwMessagePanel(bvwPanelOwner* owner, const char* panelName, const char* textZoneName, const char* iconName,
                    bvwInterfaceSound* audio);
    // Leaves the widgets alone (the widget manager may already have deleted
    // them); an icon pressed afterwards finds no panel and does nothing.
    virtual ~bvwMessagePanel();
    bvwMessagePanel(const bvwMessagePanel&) = delete;
    bvwMessagePanel& operator=(const bvwMessagePanel&) = delete;

    // Empties the text zone, writes the text wrapped to its width, keeps the
    // callback and its data, shows and enables the panel and tells the
    // owner (slot 0).
    void Show(const krStringW& text, bvwPanelCallback callback, void* data);
    // Hides and disables the panel: no owner call, no sound, no callback.
    void Hide();

    bool IsShown() const;
    koWidget* GetPanel() const { return m_pPanel; }
    koWidget* GetTextZone() const { return m_pTextZone; }
    koWidget* GetOutcomeIcon() const { return m_pOutcomeIcon; }

    // The icons' button-up handler: for the left button (0) only, closes the
    // panel whose icon the widget is.
    static void OnIconButtonUp(koWidget* widget, int button, koWidgetInput* input);

protected:
    // Which of the panel's buttons closed it.
    enum class Outcome { Dismiss, Validate };
    // Hide, owner slot 1, the click, then the outcome's callback.
    virtual void Close(Outcome outcome);
    // The live panel one of whose icons the widget is; null for none.
    static bvwMessagePanel* FindByIcon(const koWidget* widget, Outcome& outcome);
    // Whether the widget is one of this panel's closing icons, and which.
    virtual bool OwnsIcon(const koWidget* widget, Outcome& outcome) const;
    // Binds the close handler to an icon (null: nothing).
    static void BindIcon(koWidget* icon);
    // The registered manager's widget of that name; reported when missing.
    static koWidget* FindNamed(const char* name, const char* role);

    koWidget* m_pPanel = nullptr;
    koWidget* m_pTextZone = nullptr;
    koWidget* m_pOutcomeIcon = nullptr;
    void* m_pCallbackData = nullptr;
    bvwPanelOwner* m_pOwner = nullptr;
    bvwPanelCallback m_pCallback = nullptr;
    bvwInterfaceSound* m_pAudio = nullptr;
    // A widget holds no pointer-sized user value, so the icon handler finds
    // its panel among the live ones.
    bvwMessagePanel* m_pNextLive = nullptr;
    static bvwMessagePanel* s_pFirstLive;
};
