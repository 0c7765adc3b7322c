// The base of the nine menu pages: a view state with the menu context and
// the page's own panel widget, shown while the page is current.
#pragma once
#include <cstdint>

#include "VIEW/Src/BaseView/bvwViewState.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "overlay_widget/koWidgetListBox.h"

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
    // The cancel buttons: the default click, then back to the main menu.
    void LeaveToMainMenu();
    // A button back to its normal state (null ignored).
    static void SetNormal(koWidget* button);
    static void Enable(koWidget* widget, bool on);
    static void ShowAndEnable(koWidget* widget, bool on);

    // The list pages' lines.
    // Adds a toggle button line with the list button graphic; its cell, null
    // when the list gives none.
    static koWidget* AddListButton(koWidgetListBox* list);
    // Enables the first `open` lines with white text and greys the others;
    // answers how many lines were enabled.
    static std::int32_t GreyListLines(koWidgetListBox* list, std::int32_t open);
    // The button of a list line back to normal (no list or no line ignored).
    static void SetLineNormal(const koWidgetListBox* list, int line);
    // A left double click on a list, not on its visible scroll bar: it
    // starts the page's action.
    static bool IsStartClick(const koWidgetListBox* list, int button, const koWidgetInput* input);

    // The list pages' handlers. A list event: a selected line goes to the
    // page's SelectLine, the Enter key to its Start.
    template <class Page>
    static void OnListPageEvent(koWidget* widget, int code, koEventArg a)
    {
        auto* page = static_cast<Page*>(FromWidget(widget));
        if (!page || !page->IsActive())
            return;
        if (code == koEV_LIST_SELECTION)
            page->SelectLine(static_cast<int>(a));
        else if (code == koEV_CHAR && static_cast<std::uint32_t>(a) == 13)
            page->Start();
    }
    // A left click on the page's start button runs its Start; on its cancel
    // button it goes back to the main menu.
    template <class Page>
    static void OnStartOrCancel(koWidget* widget, int button, koWidget* Page::*start, koWidget* Page::*cancel)
    {
        auto* page = static_cast<Page*>(FromWidget(widget));
        if (button != 0 || !page || !page->IsActive())
            return;
        if (widget == page->*start)
            page->Start();
        else if (widget == page->*cancel)
            page->LeaveToMainMenu();
    }

    mvwMenuContext* m_pContext;
    koWidget* m_pPageWidget = nullptr;
};
