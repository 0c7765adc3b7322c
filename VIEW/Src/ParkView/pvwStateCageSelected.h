// CAGE_SELECTED: a cage of a show that is not running picked. The cage
// panel shows the cage's contestant (portrait and name), its size class
// and its team; the player puts a dinosaur into the cage by choosing it in
// the dinosaur list (only dinosaurs the cage can hold and that are not yet
// contestants of the show are listed), takes it out again, or chooses the
// cage's team among four. The state ends when the show starts running.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwStateNeutral.h"
#include "overlay_widget/koWidgetCallbacks.h"

class saDinosaur;
class stCage;
class stShow;

class pvwStateCageSelected : public pvwStateFeatureSelected {
public:
    static constexpr std::int32_t kTeams = 4;
    static constexpr std::int32_t kSizes = 4;

    explicit pvwStateCageSelected(pvwParkContext* context);
    ~pvwStateCageSelected() override;
    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    void RefreshPanel();
    // The assign button: the dinosaur list opens, offering what fits.
    void ChooseOccupant();
    // A dinosaur chosen in the list: it becomes the cage's contestant when
    // it still fits; then the list closes.
    void TakeDinosaur(saDinosaur* dinosaur);
    void RemoveOccupant();
    void SetTeam(std::int32_t team);
    // Whether the list offers the dinosaur.
    bool Offers(const saDinosaur* dinosaur) const;

    stCage* GetCage() const { return m_pCage; }
    stShow* GetShow() const;
    bool IsChoosing() const { return m_bChoosing != 0; }
    koWidget* GetPanel() const { return m_pPanel; }

    static void OnAssignUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnUnassignUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnTeamEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static bool Filter(const saDinosaur* dinosaur, void* data);
    static void OnListRow(koWidget* widget, int button, koWidgetInput* input);

private:
    struct TeamRecord {
        pvwStateCageSelected* m_pState = nullptr;
        std::int32_t m_Team = 0;
    };

    std::uint8_t m_bChoosing = 0;
    TeamRecord m_Teams[kTeams];
    koWidget* m_pAssign = nullptr;
    koWidget* m_pUnassign = nullptr;
    koWidget* m_pTeamButtons[kTeams] = {};
    koWidget* m_pPanel = nullptr;
    koWidget* m_pTeamGroup = nullptr;
    stCage* m_pCage = nullptr;
    // The occupant whose portrait the picture holds: it is rendered when the
    // occupant changes, not every frame.
    const saDinosaur* m_pPortraitOf = nullptr;
    koWidget* m_pPicture = nullptr;
    koWidget* m_pOccupantName = nullptr;
    koWidget* m_pSizeIcons[kSizes] = {};
};
