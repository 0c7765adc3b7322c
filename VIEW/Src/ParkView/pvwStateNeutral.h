// The states the player is in while nothing is built or bought: NEUTRAL
// (idle: a click selects what it hits), DINOSAUR_SELECTED (the dinosaur's
// panel, the next dinosaur of its enclosure, its teleportation),
// FEATURE_SELECTED (a feature of a show or an enclosure marked and looked
// at) and VISITOR_SELECTED (a click on another visitor changes the
// selection without leaving the state).
#pragma once
#include "VIEW/Src/ParkView/pvwParkState.h"

class gscElement;
class koWidget;
class saDinosaur;
class trsDinosaur;
class trsResident;

class pvwStateNeutral : public pvwParkState {
public:
    explicit pvwStateNeutral(pvwParkContext* context);
    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    // A line of the dinosaur list clicked (left button): that dinosaur is
    // selected and its panel opens.
    static void OnPickDinosaur(koWidget* widget, int button, koWidgetInput* input);
};

class pvwStateDinosaurSelected : public pvwParkState {
public:
    explicit pvwStateDinosaurSelected(pvwParkContext* context);
    ~pvwStateDinosaurSelected() override;
    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    // The dinosaur list's lines switch the dinosaur (the list opened while
    // this state is current).
    void WatchDinosaurList();

    trsDinosaur* GetDinosaur() const { return m_pDinosaur; }
    // Enabled when the dinosaur stands inside the enclosure it belongs to.
    void RefreshTeleportation();
    // The next dinosaur of its enclosure (or show) becomes the selection.
    void NextDinosaur();
    void Teleport();
    // The dinosaur becomes the dinosaur and the only selection, its panel
    // given it anew; the state stays.
    void SwitchTo(trsDinosaur* dinosaur);

    // A line of the dinosaur list clicked (left button) while this state
    // is current: that dinosaur is switched to.
    static void OnSwitchDinosaur(koWidget* widget, int button, koWidgetInput* input);
    static void OnTeleportButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnNextButtonUp(koWidget* widget, int button, koWidgetInput* input);

private:
    void ShowPanel(bool on);
    void SetDinosaur(trsDinosaur* dinosaur);

    trsDinosaur* m_pDinosaur = nullptr;
    koWidget* m_pTeleportation = nullptr;
    koWidget* m_pNext = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pName = nullptr;
    static pvwStateDinosaurSelected* s_pInstance;
};

class pvwStateFeatureSelected : public pvwParkState {
public:
    pvwStateFeatureSelected(pvwParkContext* context, std::int32_t id = pvwSTATE_FEATURE_SELECTED,
                            const char* name = "FEATURE_SELECTED");
    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    std::int32_t GetFeature() const { return m_Feature; }
    gscElement* GetFeatureElement() const { return m_pFeatureElement; }

protected:
    std::int32_t m_Feature = -1;
    gscElement* m_pFeatureElement = nullptr;
};

class pvwStateVisitorSelected : public pvwParkState {
public:
    explicit pvwStateVisitorSelected(pvwParkContext* context);
    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    trsResident* GetVisitor() const { return m_pVisitor; }

private:
    trsResident* m_pVisitor = nullptr;
};
