// The view-state machine of the park screen: creates and files the 16 park
// states and the 5 laboratory states, binds the park screen's buttons that
// switch states or open the information panels, registers the feature
// rotation keys, and each frame steps the machine. A button writes the
// wanted state's id into the current state's next id and makes it exit; the
// machine enters the new state on its next update.
#pragma once
#include <cstdint>

#include "VIEW/Src/BaseView/bvwViewStateManager.h"
#include "VIEW/Src/ParkView/pvwParkContext.h"
#include "overlay_widget/koWidgetCallbacks.h"

class pvwParkState;
class trsResident;

class pvwParkStateManager {
public:
    // Binds the buttons and registers the key actions.
    pvwParkStateManager();
    virtual ~pvwParkStateManager();
    pvwParkStateManager(const pvwParkStateManager&) = delete;
    pvwParkStateManager& operator=(const pvwParkStateManager&) = delete;

    // Creates the 21 states in their order and files them under their ids.
    void AddStates(pvwParkContext* park, pvwLabContext* lab);
    virtual void Update(float step);

    void ShowObjectiveLights(bool on);
    // A dinosaur leaving the world while it is being moved ends the move.
    void OnResidentLeaving(trsResident* resident);

    bvwViewStateManager& GetMachine() { return m_Machine; }
    bvwViewState* GetCurrentState() const { return m_Machine.GetCurrentState(); }
    pvwParkState* GetCurrentParkState() const;
    std::int32_t GetCurrentID() const { return m_Machine.GetCurrentID(); }
    bool SetState(std::int32_t id) { return m_Machine.SetState(id); }
    // The manager of the running park screen; null while none runs.
    static pvwParkStateManager* GetRunning() { return s_pRunning; }

    // The button handlers (the running manager is found through s_pRunning).
    static void OnStateButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnPanelButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnSellingEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

    // A button's action by its widget name (what a click on it does).
    void PressButton(const char* name);

private:
    void ToNeutral();
    void TogglePanel(std::int32_t panel);
    void Switch(std::int32_t next);
    std::int32_t OpenPanel() const;
    void Play(const char* sound);

    bvwViewStateManager m_Machine;
    pvwParkContext* m_pPark = nullptr;
    pvwLabContext* m_pLab = nullptr;
    static pvwParkStateManager* s_pRunning;
};
