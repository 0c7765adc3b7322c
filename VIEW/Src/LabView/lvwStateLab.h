// The base of the five laboratory screens (menu, breeding, mutation,
// cloning, egg fridge): view states of the park's state machine that run
// while the park is paused. It keeps the park and laboratory records the
// screens share, the park state that puts a laboratory dinosaur into an
// enclosure, and the screens' common work: the money check, messages and
// questions in the park's modal panels, interface sounds, widget look-up and
// binding, the attribute panels' set-up and the background draw hook.
#pragma once
#include <cstdint>

#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/BaseView/bvwViewState.h"
#include "VIEW/Src/ParkView/pvwParkContext.h"

class bvwAttributePanel;
class kgRenderTextureID;
class koWidget;
class saDinosaur;
class spFinance;
class spLaboratory;
class spPark;

// The laboratory's operations, as the context's current operation.
enum lvwOperation : std::int32_t {
    lvwOPERATION_NONE = 0,
    lvwOPERATION_BREEDING = 1,
    lvwOPERATION_MUTATION = 2,
    lvwOPERATION_CLONING = 3,
};

// The attribute-range file the state manager hands to the screens.
constexpr const char* lvwATTRIBUTE_RANGE_FILE = "DATA\\Overlay\\AttributeRange.ini";
// The name an egg gets in the fridge.
constexpr const char* lvwEGG_NAME = "Dino";

using lvwButtonHandler = void (*)(koWidget* widget, int button, koWidgetInput* input);
using lvwEventHandler = void (*)(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
using lvwHoverHandler = void (*)(koWidget* widget, bool on);

class lvwStateLab : public bvwViewState {
public:
    lvwStateLab(std::int32_t id, const char* name, pvwParkContext* park, pvwLabContext* lab,
                std::int32_t placementState);
    ~lvwStateLab() override;

    // True when the park's balance is at least the amount; otherwise shows
    // "&WARNING_NOT_ENOUGH_MONEY" and answers false.
    bool HasMoney(std::int32_t amount);

    pvwLabContext* GetLabContext() const { return m_pLab; }
    pvwParkContext* GetParkContext() const { return m_pPark; }
    std::int32_t GetPlacementState() const { return m_PlacementState; }
    // The last message or question shown.
    const krStringW& GetMessage() const { return m_TextW; }

    // The widget of that name in the current widget manager; null when none.
    static koWidget* Find(const char* name);

protected:
    spLaboratory* Laboratory() const;
    spPark* Park() const;
    spFinance* Finance() const;
    std::int32_t Balance() const;

    // The key's text in the message panel, no callback.
    void ShowMessage(const char* key);
    // The key's text in the request panel; validating calls the callback
    // with this state.
    void ShowRequest(const char* key, bvwPanelCallback validate);
    void Play(const char* sound) const;
    // Next state, then Exit.
    void Leave(std::int32_t next);
    // Out of the laboratory: no operation under way, the workbench emptied,
    // back to the state the laboratory was opened from.
    void ExitLaboratory();

    // An egg sent to an enclosure is this screen's: the fence insertion
    // places it, and only this screen takes it back when the player returns
    // without placing it.
    void SendEgg(const saGenotype* genotype, std::int32_t slot);
    // True when this screen's egg was waiting: it waits no more, the screen
    // shows it again. Another screen's egg is left waiting.
    bool TakeWaitingEgg();
    // This screen's waiting egg, if any, is dropped.
    void DropWaitingEgg();

    // The breeding and cloning screens hold an egg until it is placed or
    // stored: leaving the laboratory or going back to its menu then asks
    // "&REQUEST_DISCARD_EGG" first (validating discards it); without an egg
    // it goes at once. Both click.
    virtual bool HoldsEgg() const { return false; }
    virtual void DoLeave() {}
    virtual void DoBack() {}
    void LeaveAskingAboutEgg();
    void BackAskingAboutEgg();

    // Finds the widget, gives it the handlers that are not null and binds it
    // to the object (this state when null). Null when the widget is missing.
    koWidget* Bind(const char* name, lvwButtonHandler buttonUp, lvwEventHandler event = nullptr,
                   lvwHoverHandler hover = nullptr, void* object = nullptr);
    // The screen's centre widget draws the background graphic named after
    // the background widget over the centre's rectangle.
    koWidget* BindCenter(const char* centerName, const char* backgroundName);
    // Shows and enables the centre, loads the background graphic and makes
    // the centre the context's current laboratory panel; Close undoes it.
    void OpenCenter();
    void CloseCenter();

    // Registers the attribute panel's widgets: gauges, posture, diet, size,
    // profile icon and price, with names that begin with the prefix (for
    // example "LEFT_ATTRIBUTES_"); gauge maxima from the range file.
    static void SetUpAttributes(bvwAttributePanel& panel, const char* prefix, const char* priceWidget,
                                const char* rangesPath);

    // The text of a widget: a number in decimal, or a wide text (an empty
    // one empties the widget); a null widget is ignored.
    static void SetNumber(koWidget* widget, long long value);
    static void SetWide(koWidget* widget, const krStringW& text);
    // Renders the park dinosaur's portrait (through its resident's
    // animator) into the texture at the widget's size and makes the widget
    // draw the texture; nothing without a graphics engine or a resident.
    void ShowPortrait(const saDinosaur* dinosaur, kgRenderTextureID& texture, koWidget* widget) const;
    static void ShowAndEnable(koWidget* widget, bool on);
    static void Enable(koWidget* widget, bool on);
    static void Show(koWidget* widget, bool on);

    pvwParkContext* m_pPark;
    pvwLabContext* m_pLab;
    std::int32_t m_PlacementState;
    koWidget* m_pCenter = nullptr;
    koWidget* m_pBackground = nullptr;

private:
    static void OnDiscardAndLeave(void* data);
    static void OnDiscardAndBack(void* data);
    static void OnDrawCenter(koWidget* widget);
    static void OnDrawPortrait(koWidget* widget);
};
