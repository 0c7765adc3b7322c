// The base of the park's view states: the park context and its pick set,
// the left-click pick and the right-click (and Escape) cancel, the feature
// rotation keys, and the shared steps the states use: the money check, the
// placement warnings and the dispatch of a pick into a selection and a
// state.
#pragma once
#include <cstdint>

#include "VIEW/Src/BaseView/bvwViewState.h"
#include "VIEW/Src/ParkView/pvwParkContext.h"

class trsResident;

// Placement result codes of the park's placement tests.
enum pvwPlacementCode : std::int32_t {
    pvwPLACE_OK = 0,
    pvwPLACE_BUSY = 1,
    pvwPLACE_UNEVEN = 2,
    pvwPLACE_INSIDE_PERIMETER = 3,
    pvwPLACE_PERIMETER_TOO_SMALL = 4,
    pvwPLACE_ROAD_TOO_SHORT = 5,
};

// The key values OnKey reacts to (low byte compared).
constexpr std::uint32_t pvwKEY_ESCAPE = 1;
constexpr std::uint32_t pvwKEY_ROTATE_LEFT = 78;  // 'N'
constexpr std::uint32_t pvwKEY_ROTATE_RIGHT = 74; // 'J'

class pvwParkState : public bvwViewState {
public:
    // Registers an "Escape" key action calling OnKey(1) on this state.
    pvwParkState(std::int32_t id, const char* name, pvwParkContext* context);
    ~pvwParkState() override;

    void Enter() override;
    void OnMouseDown(int button, koWidgetInput* input) override;
    void OnKey(std::uint32_t key) override;
    // Quarter turns of the feature being placed: +1 for 1, -1 for 0.
    virtual void Rotate(int direction);

    // True when the park's balance covers the price; else the warning.
    bool CanAfford(std::int32_t price);
    // The warning of a placement code (1 to 5; others show nothing).
    void ShowPlacementWarning(std::int32_t code);
    // Turns the last pick into a selection and a state.
    void DispatchPick();

    bool IsPressed() const { return m_bPressed != 0; }
    void SetPressed(bool on) { m_bPressed = on ? 1 : 0; }
    std::int32_t GetRotation() const { return m_Rotation; }
    pvwParkContext* GetContext() const { return m_pContext; }

    // The warning key of a placement code; null for none.
    static const char* PlacementWarningKey(std::int32_t code);

protected:
    // Leaves for the state unless it is the current one's own id.
    void Leave(std::int32_t next);
    // Right button and Escape: clear the selection; leave for NEUTRAL, or
    // (NEUTRAL) close the open information panel.
    virtual void Cancel();
    void SelectOnly(trsResident* resident);
    void ClearSelection();
    void PlaySound(const char* name);
    // The park audio's selection sound.
    void PlaySelect();
    void ShowWarning(const char* key);
    void CloseInfoPanel();
    bool IsInfoPanelOpen() const;

    std::uint8_t m_bPressed = 0;
    std::int32_t m_Rotation = 1;
    pvwSelectionHighlight* m_pHighlight = nullptr;
    pvwParkContext* m_pContext = nullptr;
};

// The first resident of the current selection; null when none.
trsResident* pvwFirstSelected();
