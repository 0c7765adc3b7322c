/*
 * Carries a resident through its life: announcing, selection, saving and removal, with each event
 * passed to the shared observer list. The simulation id links it to the shared id registry, where
 * AssignID and LoadData enter it and the destructor removes it. LoadData reads through a staging
 * object and the virtual ReadForm and TakeForm, so derived classes supply only their fields. Both
 * globals may be null, and the steps that need them are then skipped.
 */
#include "APPLI/Src/TavoResident/trsResident.h"

#include <cstdio>

#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "APPLI/Src/TavoResident/trsResidentObserver.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

trsResident::trsResident() = default;

trsResident::~trsResident()
{
    if (m_SimulationID > 0 && g_pIDProvider)
        g_pIDProvider->Remove(static_cast<std::uint32_t>(m_SimulationID), this);
}

void trsResident::Notify(void (trsResidentObserver::*event)(trsResident*))
{
    if (!g_pResidentObservers)
        return;
    // By index: an observer may add or remove observers while it is told.
    for (std::size_t i = 0; i < g_pResidentObservers->size(); ++i) {
        // The list can hold null slots, which are skipped. The size is read again on each pass, so
        // an observer appended during the round is told as well.
        trsResidentObserver* observer = (*g_pResidentObservers)[i];
        if (observer)
            (observer->*event)(this);
    }
}

void trsResident::SetID(std::int32_t id)
{
    // The id is stored before the observers are told, so they can already look at it.
    rsResident::SetID(id);
    Notify(&trsResidentObserver::OnResidentEntered);
}

bool trsResident::Unregister()
{
    rsResident::Unregister();
    Notify(&trsResidentObserver::OnResidentLeaving);
    return true;
}

void trsResident::OnSelect()
{
    // Before AssignID has finished, or without a scene element, a selection changes nothing and no
    // observer hears of it.
    if (!m_Announced || !m_pSceneElement)
        return;
    m_pSceneElement->SetMark(true);
    Notify(&trsResidentObserver::OnResidentSelected);
}

void trsResident::OnUnselect()
{
    if (!m_Announced || !m_pSceneElement)
        return;
    m_pSceneElement->SetMark(false);
    Notify(&trsResidentObserver::OnResidentUnselected);
}

void trsResident::AssignID()
{
    // An id that is already set, such as one from a save, is kept.
    if (m_SimulationID == 0 && g_pIDProvider)
        m_SimulationID = static_cast<std::int32_t>(g_pIDProvider->NewID(this));
    Notify(&trsResidentObserver::OnResidentCreated);
    // Set last, so observers handling the creation still see IsAnnounced as false.
    m_Announced = true;
}

bool trsResident::LoadData(krStream& stream, std::int32_t version)
{
    // CreateInstance is virtual, so the staging object has this resident's own class, which the
    // casts in each TakeForm rely on.
    trsResident* staged = static_cast<trsResident*>(CreateInstance());
    if (!staged) {
        krREPORT(krERR_WARNING, "%s: no memory to read a saved resident", GetClassName());
        return false;
    }
    trsFormReader reader(stream, GetClassName());
    const bool ok = staged->ReadForm(reader, version) && !reader.IsFailed();
    if (ok) {
        // Kept because TakeForm overwrites it. A resident with id 12 that loads id 40 gives up
        // entry 12 before it registers under 40.
        const std::int32_t oldID = m_SimulationID;
        TakeForm(*staged);
        if (oldID > 0 && oldID != m_SimulationID && g_pIDProvider)
            g_pIDProvider->Remove(static_cast<std::uint32_t>(oldID), this);
        // The saved id names this resident from now on. An id the registry
        // refuses (0 or out of range) is reported there; AssignID then gives
        // the resident a new one.
        if (m_SimulationID != 0 && g_pIDProvider &&
            !g_pIDProvider->Register(static_cast<std::uint32_t>(m_SimulationID), this))
            m_SimulationID = 0;
    }
    // The staging object's destructor calls Remove for the same id but with its own pointer, so
    // the entry made above for this resident stays.
    krDELETE(staged);
    return ok;
}

bool trsResident::SaveData(krStream& stream) const
{
    trsFormWriter writer(stream);
    WriteForm(writer);
    return !writer.IsFailed();
}

bool trsResident::ReadForm(trsFormReader& reader, std::int32_t)
{
    return reader.ReadInt32(m_SimulationID, "the simulation id");
}

void trsResident::WriteForm(trsFormWriter& writer) const { writer.WriteInt32(m_SimulationID); }

void trsResident::TakeForm(const trsResident& staged) { m_SimulationID = staged.m_SimulationID; }

bool trsResident::ReadClassTag(trsFormReader& reader) const
{
    std::int32_t tag = 0;
    if (!reader.ReadInt32(tag, "the class tag"))
        return false;
    // GetClassID is virtual, so the tag is compared with the id of the most derived class. Failing
    // the reader also makes LoadData refuse the form.
    if (tag != GetClassID()) {
        char what[64];
        std::snprintf(what, sizeof what, "class tag %d where %d was expected", tag, GetClassID());
        reader.Fail(what);
        return false;
    }
    return true;
}
