// The park's PREDEFINED_SHOW state: lists the ready-made show arenas of the
// show database (name, kind, price, the cage sizes each offers); the player
// chooses one, validates, turns and places its rectangle; a click pays the
// price, creates the complete show, selects it and hands over to the
// construction kit for furnishing.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"

class gpkHelperInterface;
class koWidget;
class koWidgetListBox;
class pwdShowDataBase;
struct pwdShowTemplate;

class pvwStatePredefinedShow : public pvwParkState {
public:
    static constexpr int kColumnCount = 7;

    explicit pvwStatePredefinedShow(pvwParkContext* context);
    ~pvwStatePredefinedShow() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    void OnMouseDown(int button, koWidgetInput* input) override;
    void OnMouseMove(koWidgetInput* input) override;
    void Rotate(int direction) override;

    void FillList();
    void GetShowCorners(pvwConstruction::Cell& low, pvwConstruction::Cell& high) const;
    void OnValidate();
    void OnSelect(std::int32_t line);
    void OnCancel();

    bool IsPlacing() const { return m_bPlacing != 0; }
    std::int32_t GetSelectedShow() const { return m_SelectedShow; }
    // The price of a template (its second template value).
    static std::int32_t PriceOf(const pwdShowTemplate& show);
    // The wall size of the template's wall design.
    std::int32_t WallSizeOf(const pwdShowTemplate& show) const;

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);

private:
    const pwdShowTemplate* Selected() const;
    void SetMarkerFootprint();
    // The panel with its list and nothing chosen: no show placed, none
    // selected, the validate button off.
    void ShowList();
    // Back to choosing: the marker ended, then ShowList.
    void BackToList();

    std::uint8_t m_bPlacing = 0;
    std::int32_t m_ColumnKinds[kColumnCount] = {};
    std::int32_t m_SelectedShow = -1;
    float m_Cursor[2] = {};
    koWidgetListBox* m_pList = nullptr;
    koWidget* m_pValidate = nullptr;
    koWidget* m_pCancel = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidgetListBox* m_pLook = nullptr;
    pwdShowDataBase* m_pShows = nullptr;
    gpkHelperInterface* m_pMarker = nullptr;
};
