// What the scenario side (campaign manager, mission, objectives) needs of
// the running park. The park application implements it: it hands out the
// simulation and the world manager it owns and forwards the interface and
// audio requests to the park interface and the park audio. Tests use a
// recording fake.
#pragma once
#include <cstdint>

#include "core/krString.h"

class pwdWorldManager;
class spSimuManager;

class snoParkPort {
public:
    // Close callback of a panel: called once with its user value when the
    // player closes the panel.
    using PanelClosed = void (*)(void* data);

    virtual ~snoParkPort() = default;

    // The park's simulation (finances, park, store, laboratory, profiles); may be null before the park exists.
    virtual spSimuManager* GetSimuManager() = 0;
    // The park's world manager (design and show databases, residents); may be null before the park exists.
    virtual pwdWorldManager* GetWorldManager() = 0;

    // Brings the park interface back to its neutral state (no tool, no pending action).
    virtual void ResetToNeutral() = 0;
    // Switches the objective lights of the park interface on or off.
    virtual void ShowObjectiveLights(bool show) = 0;
    // Opens the interface tools a mission allows, in this order of flags.
    virtual void SetMissionInterface(bool show, bool fence, bool laboratory, bool building, bool infrastructure,
                                     bool dinoPurchase, bool eggSale) = 0;
    // Opens the information panel of that number (6 is the mission panel).
    virtual void ShowInfoPanel(std::int32_t panel) = 0;

    // Mission panel: removes the briefing and every objective row.
    virtual void ClearMissionPanel() = 0;
    // Mission panel: the briefing's localised keys (title, description, hint).
    virtual void SetMissionBriefing(const char* title, const char* description, const char* hint) = 0;
    // Mission panel: appends one objective row showing the localised key.
    virtual void AddMissionObjective(const char* text) = 0;
    // Mission panel: lights the row of that index (0 is the first row appended).
    virtual void SetObjectiveMet(std::int32_t row) = 0;
    // Mission panel: unlights the row of that index.
    virtual void SetObjectiveUnmet(std::int32_t row) = 0;

    // Shows a mission outcome in the message panel (text already localised); calls closed(data) when it closes.
    virtual void ShowOutcomePanel(const krStringW& text, PanelClosed closed, void* data) = 0;
    // Shows the campaign's ending text (already localised); calls closed(data) when it closes.
    virtual void ShowCampaignEndPanel(const krStringW& text, PanelClosed closed, void* data) = 0;
    // Raises the campaign-end request flag that the application's main loop reads.
    virtual void RequestCampaignEnd() = 0;

    // Plays an interface sound of the park audio by name ("success", "fail", "warning").
    virtual void PlayInterfaceSound(const char* name) = 0;

    // The park camera's eye position (x, y, height).
    virtual void GetCameraPosition(float position[3]) = 0;
};
