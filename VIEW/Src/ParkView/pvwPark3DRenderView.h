// The 3-D window of the park screen. It binds the render-view widget
// "RENDERVIEW": the widget's draw handler draws the park scene inside the
// widget tree, and its mouse and key handlers hand every event to the
// current park state after telling the scene where the mouse is. It owns
// the graphic context with its camera, the park observer (camera manager
// and listener) and the pick set, carries the held command of the
// navigation buttons, and observes the world's residents so that the camera
// follows the selected one and lets it go when it is unselected or leaves.
//
// pvwMapPanel is the minimap at the corner of the park screen: a click on
// its render view sends the camera to the clicked place and two buttons
// zoom it. The park scene's minimap draws into it when the display has one.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsResidentObserver.h"
#include "VIEW/Src/Camera/camSwitcher.h"
#include "krResident/src/rsResidentID.h"
#include "overlay_widget/koWidgetCallbacks.h"

class bvwViewState;
class gpkMinimap;
class gpkParkScene;
class gscGraphicContext;
class koWidget;
class kgHeightmap;
class ksListener;
class lpGameClock;
class pvwParkObserver;
class pvwParkStateManager;
class pvwSelectionHighlight;
class pwdWorldManager;
class sdpAudioPark;

// The camera's view of a selected resident: its position each frame, found
// through its handle (nothing once it has left the world).
class pvwResidentTarget : public camFollowTarget {
public:
    void Set(std::int32_t residentID, const kgHeightmap* terrain);
    void Clear() { m_Handle = rsResidentID(); }
    bool IsSet() const { return m_Handle.GetID() != 0; }
    std::int32_t GetID() const { return m_Handle.GetID(); }
    bool GetWorldPosition(float out[3]) const override;

private:
    rsResidentID m_Handle;
    const kgHeightmap* m_pTerrain = nullptr;
};

constexpr std::int32_t pvwNAV_NONE = 8;

class pvwPark3DRenderView : public trsResidentObserver {
public:
    // settingsFile: the camera tuning file.
    pvwPark3DRenderView(sdpAudioPark* audio, gpkParkScene* scene, pwdWorldManager* world, pvwParkStateManager* states,
                        lpGameClock* clock, const char* settingsFile = camSETTINGS_FILE);
    ~pvwPark3DRenderView() override;
    pvwPark3DRenderView(const pvwPark3DRenderView&) = delete;
    pvwPark3DRenderView& operator=(const pvwPark3DRenderView&) = delete;

    // Navigation command, then the observer (camera, projection, listener).
    void Update(float step);
    void SetMousePosition(std::int32_t x, std::int32_t y);
    void GoTo(float x, float y);
    void Show(bool on);
    void StopNavigation() { m_Navigation = pvwNAV_NONE; }
    void SetNavigation(std::int32_t command) { m_Navigation = command; }
    std::int32_t GetNavigation() const { return m_Navigation; }
    // A camera key action (0..7): nothing while text is typed, while the
    // game clock is paused or while a navigation button is held.
    void OnCameraKey(int key);
    // After the frame is drawn: the pick lists are emptied.
    void EndFrame();
    void SetGameClock(lpGameClock* clock) { m_pClock = clock; }
    void SetWorld(pwdWorldManager* world);
    // The park's terrain for the camera and the listener, and the water
    // level as the camera's floor.
    void SetTerrain(const kgHeightmap* map, float scale, float floor);

    pvwParkObserver* GetObserver() const { return m_pObserver; }
    pvwSelectionHighlight* GetHighlight() const { return m_pHighlight; }
    gscGraphicContext* GetGraphicContext() const { return m_pContext; }
    koWidget* GetWidget() const { return m_pWidget; }
    const pvwResidentTarget& GetFollowTarget() const { return m_Target; }

    // Resident observer.
    void OnResidentEntered(trsResident*) override {}
    void OnResidentLeaving(trsResident* resident) override;
    void OnResidentCreated(trsResident*) override {}
    void OnResidentReleased(trsResident* resident) override;
    void OnResidentSelected(trsResident* resident) override;
    void OnResidentUnselected(trsResident* resident) override;

    // The widget handlers of "RENDERVIEW".
    static void OnDraw(koWidget* widget);
    static koEventArg OnMouseMove(koWidget* widget, koWidgetInput* input);
    // The pointer has come onto the view: the move that brought it there
    // went to the widget it left (the hovered widget changes only in the
    // widgets' update), so the view takes it as a move of its own.
    static void OnHover(koWidget* widget, bool on);
    static void OnButtonDown(koWidget* widget, int button, koWidgetInput* input);
    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

    static pvwPark3DRenderView* GetRunning() { return s_pRunning; }

private:
    void StopFollowing();
    void Draw();
    void SetCursor(koWidgetInput* input);
    // The running view's current state, the cursor first taken from the
    // input; null without a running view or a state.
    static bvwViewState* StateUnderCursor(koWidgetInput* input);

    std::int32_t m_Navigation = pvwNAV_NONE;
    pvwParkObserver* m_pObserver = nullptr;
    gscGraphicContext* m_pContext = nullptr;
    koWidget* m_pWidget = nullptr;
    pwdWorldManager* m_pWorld = nullptr;
    pvwSelectionHighlight* m_pHighlight = nullptr;
    gpkParkScene* m_pScene = nullptr;
    pvwParkStateManager* m_pStates = nullptr;
    sdpAudioPark* m_pAudio = nullptr;
    lpGameClock* m_pClock = nullptr;
    const kgHeightmap* m_pTerrain = nullptr;
    pvwResidentTarget m_Target;
    static pvwPark3DRenderView* s_pRunning;
};

class pvwMapPanel {
public:
    // minimap may be null: the map then stands for the whole park.
    pvwMapPanel(pvwParkObserver* observer, gpkMinimap* minimap, sdpAudioPark* audio);
    ~pvwMapPanel();
    pvwMapPanel(const pvwMapPanel&) = delete;
    pvwMapPanel& operator=(const pvwMapPanel&) = delete;

    void Show(bool on);
    void Update(float) {}
    bool IsClicked() const { return m_bClicked != 0; }
    void ClearClick() { m_bClicked = 0; }
    const float* GetClickedPoint() const { return m_Clicked; }
    // The world point of a point of the map widget (the map shows the whole
    // park, 1024 units square, x to the right and y upward).
    void Click(std::int32_t x, std::int32_t y);
    bool IsZoomingIn() const { return m_bZoomIn != 0; }
    bool IsZoomingOut() const { return m_bZoomOut != 0; }

    static void OnZoomInDown(koWidget* widget, int button, koWidgetInput* input);
    static void OnZoomInUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnZoomOutDown(koWidget* widget, int button, koWidgetInput* input);
    static void OnZoomOutUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnMapDown(koWidget* widget, int button, koWidgetInput* input);

private:
    koWidget* m_pPanel = nullptr;
    std::uint8_t m_bClicked = 0;
    float m_Clicked[2] = {};
    pvwParkObserver* m_pObserver = nullptr;
    gpkMinimap* m_pMinimap = nullptr;
    koWidget* m_pMap = nullptr;
    sdpAudioPark* m_pAudio = nullptr;
    // A zoom button pressed (down) or let go: the panel's flag and the
    // minimap's follow it; a press clicks.
    static void PressZoom(int button, bool zoomIn, bool down);

    std::uint8_t m_bZoomIn = 0;
    std::uint8_t m_bZoomOut = 0;
    static pvwMapPanel* s_pRunning;
};
