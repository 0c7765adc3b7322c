// The game's residents: the park's objects as the world framework knows
// them. A resident holds no game logic. The world manager creates it, fills
// its fields, announces it (AssignID), builds its parts (simulated object,
// behaviour, scene element, sound emitter, animator) and binds them to it;
// the resident keeps the few numbers that must survive a save game so that
// the parts can be rebuilt the same way.
//
// Saved form. SaveData writes the resident's fields as little-endian int32
// values; LoadData reads the form of a save of the given version, where each
// field appears only from its own version on. A form is taken whole or not
// at all: it is read into a staging object of the same class and copied
// into the resident only once every field was read, so a short or damaged
// form leaves the resident as it was and is reported (false). A class tag
// in the form must equal the class's registered id; another tag is refused
// (it never changes the class registration).
//
// Display and layering: the residents sit below the park display, so they
// hold their scene element as the park world's interface (trsSceneElement,
// trsResidentParts.h), which the display's elements implement, and ask it
// the two things they need (the selection mark, the team colour of a show's
// cage) directly.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsResidentParts.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "krResident/src/rsResident.h"

class krStream;
class trsFormReader;
class trsFormWriter;
class trsResidentObserver;

// Class ids (resident kinds) of the game's resident classes. The world
// manager's prototype registration stores them in the classes.
constexpr std::int32_t trsKIND_DINOSAUR = 18;
constexpr std::int32_t trsKIND_VISITOR = 19;
constexpr std::int32_t trsKIND_EMPLOYEE = 20;
constexpr std::int32_t trsKIND_ANIMAL = 21;
constexpr std::int32_t trsKIND_SHOW = 22;
constexpr std::int32_t trsKIND_FENCE = 23;
constexpr std::int32_t trsKIND_BUILDING = 24;

// Saves from this version on hold the behaviour values of shows, fences and
// dinosaurs; older ones get simulation id + a per-class offset.
constexpr std::int32_t trsSAVE_BEHAVIOR_VALUES = 37;

class trsResident : public rsResident, public saIDObject {
public:
    trsResident();
    // Drops the registry entry of the simulation id while it still names
    // this resident.
    ~trsResident() override;

    // Stores the framework id, then tells the observers (Entered).
    void SetID(std::int32_t id) override;
    // The framework's unregistering, then the observers (Leaving); true.
    bool Unregister() override;
    // For an announced resident with a scene element: sets (clears) the
    // element's mark, then tells the observers (Selected / Unselected).
    void OnSelect() override;
    void OnUnselect() override;

    // Announces the resident: a new simulation id from the id registry when
    // it has none, the observers told (Created: the world manager attaches
    // the parts), then the announced flag set.
    void AssignID();

    // The saved form (see above). LoadData registers the resident under the
    // simulation id read; false (reported) when the form is short, carries a
    // wrong class tag or holds values out of range; the resident is then
    // unchanged. SaveData answers false when the stream refused a write.
    bool LoadData(krStream& stream, std::int32_t version);
    bool SaveData(krStream& stream) const;

    bool IsAnnounced() const { return m_Announced; }
    std::int32_t GetSimulationID() const { return m_SimulationID; }
    void SetSimulationID(std::int32_t id) { m_SimulationID = id; }
    trsSceneElement* GetSceneElement() const { return m_pSceneElement; }

protected:
    // Reads this class's saved form (base part first) into this object,
    // which is a fresh staging object of the class; false when the form is
    // refused (the reader reports).
    virtual bool ReadForm(trsFormReader& reader, std::int32_t version);
    virtual void WriteForm(trsFormWriter& writer) const;
    // Copies the saved fields of a staging object of the same class.
    virtual void TakeForm(const trsResident& staged);
    // A class tag of the form: read and compared with the class's id.
    bool ReadClassTag(trsFormReader& reader) const;

    void SetSceneElement(trsSceneElement* element) { m_pSceneElement = element; }

private:
    // Raises one observer operation on every observer, in list order.
    void Notify(void (trsResidentObserver::*event)(trsResident*));

    bool m_Announced = false;
    std::int32_t m_SimulationID = 0;
    trsSceneElement* m_pSceneElement = nullptr;
};
