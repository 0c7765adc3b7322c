// The free game page: the island list, the difficulty and the start button.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwMenuState.h"

class mvwStateFreeGame : public mvwMenuState {
public:
    explicit mvwStateFreeGame(mvwMenuContext* context);
    ~mvwStateFreeGame() override;

    void Enter() override;
    void Exit() override;
    int GetSelection() const { return m_Selected; }
    // A line of the island list was selected (a negative line deselects).
    void SelectLine(int line);
    // Starts the game when a line is selected.
    void Start();

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnButtonEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnListButtonDown(koWidget* widget, int button, koWidgetInput* input);

private:
    koWidget* IslandPicture(int line) const;

    koWidgetListBox* m_pList = nullptr;
    koWidget* m_pStart = nullptr;
    koWidget* m_pCancel = nullptr;
    koWidget* m_pDifficulty[3] = {};
    koWidget* m_pDifficultyPanel = nullptr;
    int m_Selected = -1;
    krString m_PictureName;
};
