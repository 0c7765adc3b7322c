// The park's DINOSAUR_PURCHASE state: the dinosaur store. A list of the
// store's entries and, for the chosen one, a turning preview, its
// description, the eleven attribute gauges, posture, diet and size, the
// food kind and quantity, the interest of each visitor profile and the
// price. Buy does not spend yet: it leaves the purchase pending in the park
// context and hands over to FENCE_INSERTION, which completes it when the
// player clicks an enclosure.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwParkState.h"
#include "core/krString.h"

class bvwAttributePanel;
class bvwDinoRenderView;
class koWidget;
class koWidgetListBox;
class pwdWorldManager;
class saDinosaur;
class spDinosaurStore;
class spSimuManager;

class pvwStateDinosaurPurchase : public pvwParkState {
public:
    static constexpr std::int32_t kFoodKinds = 10;
    static constexpr std::int32_t kFoodQuantities = 6;
    static constexpr std::int32_t kVisitorRows = 6;

    // rangesPath: the attribute-range file giving the gauge maxima.
    pvwStateDinosaurPurchase(pvwParkContext* context, const char* rangesPath, spSimuManager* simulation,
                             pwdWorldManager* world);
    ~pvwStateDinosaurPurchase() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    // Shows the store entry (an index outside the catalogue shows none).
    void SelectEntry(std::int32_t index);
    // Records the pending purchase and leaves for FENCE_INSERTION when the
    // park can pay for the shown entry.
    void Buy();
    void CancelPurchase();
    void ShowVisitorInterest(const saDinosaur* dinosaur);
    void SetDescription(const char* key);

    std::int32_t GetSelectedIndex() const { return m_SelectedIndex; }
    bvwDinoRenderView* GetPreview() const { return m_pPreview; }
    bvwAttributePanel* GetAttributes() const { return m_pAttributes; }
    koWidgetListBox* GetStoreList() const { return m_pStoreList; }
    koWidget* GetBuyButton() const { return m_pBuy; }
    koWidget* GetFoodKindIcon(std::int32_t kind) const
    {
        return kind >= 0 && kind < kFoodKinds ? m_pFoodKind[kind] : nullptr;
    }
    koWidget* GetFoodQuantityIcon(std::int32_t i) const
    {
        return i >= 0 && i < kFoodQuantities ? m_pFoodQuantity[i] : nullptr;
    }
    koWidget* GetVisitorIcon(std::int32_t i) const { return i >= 0 && i < kVisitorRows ? m_pVisitorIcon[i] : nullptr; }
    koWidget* GetVisitorGauge(std::int32_t i) const
    {
        return i >= 0 && i < kVisitorRows ? m_pVisitorGauge[i] : nullptr;
    }
    koWidget* GetTextZone() const { return m_pTextZone; }
    koWidget* GetPriceSlot() const { return m_pPriceSlot; }

private:
    static void OnBuy(koWidget* widget, int button, koWidgetInput* input);
    static void OnCancel(koWidget* widget, int button, koWidgetInput* input);
    static void OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    void BindHandlers();
    spDinosaurStore* Store() const;

    std::int32_t m_SelectedIndex = -1;
    krString m_PriceText;
    krStringW m_PriceTextW;
    krString m_EmptyProfileGraphic;
    bvwDinoRenderView* m_pPreview = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidgetListBox* m_pStoreList = nullptr;
    koWidget* m_pBuy = nullptr;
    koWidget* m_pCancel = nullptr;
    bvwAttributePanel* m_pAttributes = nullptr;
    koWidget* m_pPriceSlot = nullptr;
    koWidget* m_pFoodKind[kFoodKinds] = {};
    koWidget* m_pFoodQuantity[kFoodQuantities] = {};
    koWidget* m_pVisitorIcon[kVisitorRows] = {};
    koWidget* m_pVisitorGauge[kVisitorRows] = {};
    spSimuManager* m_pSimulation;
    pwdWorldManager* m_pWorld;
    koWidget* m_pTextZone = nullptr;
};
