// The base of the nine menu pages: a view state with the menu context and
// the page's own panel widget, shown while the page is current.
#pragma once
#include <cstdint>

#include "VIEW/Src/BaseView/bvwViewState.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"

class koWidget;
class koWidgetButton;
class koWidgetListBox;

class mvwMenuState : public bvwViewState {
public:
    mvwMenuState(std::int32_t id, const char* name, mvwMenuContext* context);
    ~mvwMenuState() override = default;

    // The state base's Enter, then the page widget is shown and enabled.
    void Enter() override;
    // The page widget is hidden and disabled, then the state base's Exit.
    void Exit() override;
    void Update(float time) override;

    // Hides and disables the page widget while a video plays; shows and
    // enables it again when the video ends.
    void SetVideoRunning(bool running);

    koWidget* GetPageWidget() const { return m_pPageWidget; }
    mvwMenuContext* GetContext() const { return m_pContext; }

    // The page a widget handler belongs to: the widget's user value holds
    // the page id (a 32-bit value cannot hold the page's address), and the
    // page is looked up in the page manager of the menu that is running.
    static mvwMenuState* FromWidget(const koWidget* widget);

protected:
    // A described widget by name, null when the description lacks it.
    static koWidget* Find(const char* name);
    static koWidgetButton* FindButton(const char* name);
    static koWidgetListBox* FindList(const char* name);
    // Gives the widget a handler table with the page as its user value;
    // false for a null widget.
    bool Bind(koWidget* widget, void (*onButtonUp)(koWidget*, int, koWidgetInput*),
              void (*onEvent)(koWidget*, int, koEventArg, koEventArg, koEventArg, koEventArg) = nullptr,
              void (*onButtonDown)(koWidget*, int, koWidgetInput*) = nullptr);
    // Loads the background picture named after the page into the context's
    // background.
    void LoadBackground(const char* graphicName);
    // Plays a menu sound (nothing without a menu audio).
    void Play(const char* sound) const;
    // Sets the next page and leaves.
    void Leave(std::int32_t nextPage);
    // A button back to its normal state (null ignored).
    static void SetNormal(koWidget* button);
    static void Enable(koWidget* widget, bool on);
    static void ShowAndEnable(koWidget* widget, bool on);

    mvwMenuContext* m_pContext;
    koWidget* m_pPageWidget = nullptr;
};
