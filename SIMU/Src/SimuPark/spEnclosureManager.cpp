/*
 * Runs timed teleports of dinosaurs. The public calls and the show events that Tick reads all go
 * through Start, which refuses a dinosaur already on its way and otherwise records the move in
 * m_Active and m_Started. Tick then ages the active transfers: MidPoint does the move itself, End
 * settles it with the show or fence, and a copy goes to m_Finished. Tick empties m_Started and
 * m_Finished first, so their readers must look between two Ticks. Transfers hold plain pointers,
 * so an object that goes away must first be passed to its Forget method.
 */
#include "SIMU/Src/SimuPark/spEnclosureManager.h"

#include <algorithm>

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "core/krErrorRegistry.h"

namespace {

// Seconds, indexed by spTransferKind in its order. A new kind needs a positive value here: with 0
// the tests in Tick (elapsed below half, elapsed below duration) would not come true, and the
// transfer would stay active.
constexpr float kDurations[spTRANSFER_KIND_COUNT] = {4.0f, 4.0f, 4.0f, 3.0f, 4.0f, 0.5f};

// Where a dinosaur without a home fence is sent back to.
constexpr float kParkCentre = 512.0f;

// Cell of a destination coordinate; a value that is no usable coordinate
// gives 0 rather than an undefined conversion.
std::int32_t CellOf(float v) { return v == v && v > -1.0e6f && v < 1.0e6f ? static_cast<std::int32_t>(v) : 0; }

// NaN fails v == v and infinity fails the range. The limits are those of CellOf, so a value
// accepted here converts to a real cell.
bool IsUsable(float v) { return v == v && v > -1.0e6f && v < 1.0e6f; }

// An id of 0 stands for no object; ReadList takes it as such for a fence or show and reports
// nothing.
template <class T>
std::int32_t IDOf(const T* object)
{
    return object ? object->GetID() : 0;
}

} // namespace

stFence* spFindFence(std::int32_t id) { return saFindSaved<stFence>(id); }

float spEnclosureManager::DurationOf(std::int32_t kind)
{
    return kind >= 0 && kind < spTRANSFER_KIND_COUNT ? kDurations[kind] : 0.0f;
}

spEnclosureManager::spEnclosureManager(const spShowList* shows, const spFenceList* fences)
    : m_pShows(shows), m_pFences(fences)
{
    m_Active.reserve(64);
    m_Started.reserve(64);
    m_Finished.reserve(64);
}

// A transfer marked done stays in m_Active until the end of Tick, so the flag has to be tested as
// well.
bool spEnclosureManager::IsInTransfer(const saDinosaur* dinosaur) const
{
    for (const spTransfer& t : m_Active)
        if (t.m_pDinosaur == dinosaur && !t.m_Done)
            return true;
    return false;
}

// The start place and heading are copied now, because MidPoint may move the dinosaur and they
// could not be read from it later. Both position and direction must be non-null. m_Active and
// m_Started get separate copies, and only the active one ages.
bool spEnclosureManager::Start(std::int32_t kind, saDinosaur* dinosaur, stShow* show, stFence* source,
                               stFence* destination, const float position[2], const float direction[2])
{
    if (!dinosaur || IsInTransfer(dinosaur))
        return false;
    spTransfer t;
    const saDinosaurMotion& motion = dinosaur->GetMotion();
    t.m_StartPosition[0] = motion.m_Position[0];
    t.m_StartPosition[1] = motion.m_Position[1];
    t.m_StartHeading[0] = motion.m_Heading[0];
    t.m_StartHeading[1] = motion.m_Heading[1];
    t.m_Destination[0] = position[0];
    t.m_Destination[1] = position[1];
    t.m_Direction[0] = direction[0];
    t.m_Direction[1] = direction[1];
    t.m_Duration = DurationOf(kind);
    t.m_pDinosaur = dinosaur;
    t.m_pSourceFence = source;
    t.m_pDestinationFence = destination;
    t.m_pShow = show;
    t.m_Kind = kind;
    m_Active.push_back(t);
    m_Started.push_back(t);
    return true;
}

// Finds the fence the dinosaur belongs to, which need not be where it stands;
// CarryInLateParticipants checks m_Inside for that. The first match in list order wins.
stFence* spEnclosureManager::FindHomeFence(const saDinosaur* dinosaur) const
{
    if (!m_pFences)
        return nullptr;
    for (stFence* f : *m_pFences)
        if (f && f->ContainsDinosaur(dinosaur))
            return f;
    return nullptr;
}

// The show may be null only for the way back; the other kinds ask it for the cage.
void spEnclosureManager::StartShowTransfer(std::int32_t kind, saDinosaur* dinosaur, stShow* show)
{
    // Start makes the same test, but it is needed before FindPlacement: that call marks a
    // footprint, which a move refused later would leave behind.
    if (!dinosaur || IsInTransfer(dinosaur))
        return;
    float position[2] = {0.0f, 0.0f};
    float direction[2] = {1.0f, 0.0f};
    stFence* source = nullptr;
    if (kind == spTRANSFER_BACK_FROM_SHOW) {
        // The home fence is stored as the source although the dinosaur is returning to it: End
        // reads it from there to put the dinosaur back in.
        source = FindHomeFence(dinosaur);
        if (source) {
            // Marks the footprint at the spot found (the last attempt when
            // none was free).
            source->FindPlacement(dinosaur, position, direction, false);
        } else {
            position[0] = position[1] = kParkCentre;
        }
    } else {
        // A participant without a cage has nowhere to go: it stays where it
        // is, and its show lets it out of the bout.
        const stCage* cage = show->FindCageOf(dinosaur);
        if (!cage)
            return;
        // A new bout is not started from the fence, so its source stays null and MidPoint calls no
        // ExitDinosaur.
        if (kind == spTRANSFER_INTO_SHOW)
            source = FindHomeFence(dinosaur);
        // The middle of the cage: m_X1 of 10 and m_X2 of 15 give 12.5. MidPoint places the
        // dinosaur through the cage itself, not by this point.
        position[0] = static_cast<float>(cage->m_X1 + cage->m_X2) * 0.5f;
        position[1] = static_cast<float>(cage->m_Y1 + cage->m_Y2) * 0.5f;
        stRotationDirection(cage->m_Rotation, direction);
    }
    Start(kind, dinosaur, show, source, nullptr, position, direction);
}

// A participant still being moved when its show started or began a bout
// (arriving from the store, on its way home from another show's run, moved
// by the player to another enclosure) got no move into its cage: the show
// waits for every participant, and would wait for it for ever with the
// others shut in their cages. It is carried in once its move has ended:
// from its enclosure when it stands there, else from where it is. One
// whose cage was taken from it meanwhile is out of the bout: the show
// eliminates it, and it is taken home once its own move has ended (its move
// home could not start with the elimination while it was being moved).
void spEnclosureManager::CarryInLateParticipants(stShow* show)
{
    if (show->m_State != stSHOW_AWAITING)
        return;
    // Ready flags match participants by index; the shorter list bounds the loop so neither is read
    // past its end.
    const std::size_t n = std::min(show->m_Participants.size(), show->m_ReadyFlags.size());
    for (std::size_t i = 0; i < n; ++i) {
        saDinosaur* d = show->m_Participants[i];
        // Tick calls this after its event loops, so dinosaurs whose move has just started are
        // passed over here.
        if (IsInTransfer(d))
            continue;
        // Must come before the cage test: an eliminated dinosaur without a cage would be skipped
        // there and not taken home.
        if (std::find(show->m_Eliminated.begin(), show->m_Eliminated.end(), d) != show->m_Eliminated.end()) {
            StartShowTransfer(spTRANSFER_BACK_FROM_SHOW, d, show);
            continue;
        }
        if (show->m_ReadyFlags[i] || !show->FindCageOf(d))
            continue;
        const stFence* home = FindHomeFence(d);
        // Belonging to the fence is not enough. The into-show kind makes MidPoint call
        // ExitDinosaur on it, so that kind is used only for a dinosaur listed in m_Inside;
        // otherwise the new-bout kind carries it without a source.
        const bool atHome = home && std::find(home->m_Inside.begin(), home->m_Inside.end(), d) != home->m_Inside.end();
        StartShowTransfer(atHome ? spTRANSFER_INTO_SHOW : spTRANSFER_NEW_BOUT, d, show);
    }
}

void spEnclosureManager::TeleportOut(saDinosaur* dinosaur)
{
    // Filler values: MidPoint and End do nothing for this kind, so the destination is not used to
    // move anything.
    const float none[2] = {0.0f, 0.0f};
    Start(spTRANSFER_OUT_OF_PARK, dinosaur, nullptr, nullptr, nullptr, none, none);
}

bool spEnclosureManager::MoveToFence(saDinosaur* dinosaur, stFence* source, stFence* destination,
                                     const float position[2], const float direction[2])
{
    return Start(spTRANSFER_FENCE_TO_FENCE, dinosaur, nullptr, source, destination, position, direction);
}

// A dinosaur already in transfer is left to that transfer, and the caller is not told.
void spEnclosureManager::Reposition(saDinosaur* dinosaur, const float position[2])
{
    if (!dinosaur)
        return;
    const float* heading = dinosaur->GetMotion().m_Heading;
    Start(spTRANSFER_REPOSITION, dinosaur, nullptr, nullptr, nullptr, position, heading);
}

// The destination is the dinosaur's own place, so start and destination are the same point.
void spEnclosureManager::AddArrival(saDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    const saDinosaurMotion& motion = dinosaur->GetMotion();
    Start(spTRANSFER_ARRIVAL, dinosaur, nullptr, nullptr, nullptr, motion.m_Position, motion.m_Heading);
}

// The result points into m_Active. Starting a transfer, a Tick or a Forget call can move or erase
// it, so use it at once and do not keep it.
const spTransfer* spEnclosureManager::FindActive(const saDinosaur* dinosaur) const
{
    for (const spTransfer& t : m_Active)
        if (t.m_pDinosaur == dinosaur && !t.m_Done)
            return &t;
    return nullptr;
}

// On false, Tick marks the transfer done and skips End, so a show is not told of an arrival that
// did not happen.
bool spEnclosureManager::MidPoint(spTransfer& t)
{
    saDinosaur* d = t.m_pDinosaur;
    if (!d)
        return false;
    switch (t.m_Kind) {
    case spTRANSFER_INTO_SHOW:
    case spTRANSFER_NEW_BOUT: {
        stCage* cage = t.m_pShow ? t.m_pShow->FindCageOf(d) : nullptr;
        if (!cage) {
            // The dinosaur was taken out of its cage (or the show went)
            // while on the way: it stays where it is.
            krREPORT(krERR_WARNING, "spEnclosureManager: dinosaur %d has no cage any more, transfer dropped",
                     d->GetID());
            return false;
        }
        // Leaves the fence before the cage places it. The call is ExitDinosaur, not
        // RemoveDinosaur, because the way home later looks for a fence that contains the dinosaur.
        if (t.m_pSourceFence)
            t.m_pSourceFence->ExitDinosaur(d);
        cage->PlaceOccupant();
        break;
    }
    // Only the tie to the show ends here; the dinosaur is put into its fence, or on its cell, when
    // End runs.
    case spTRANSFER_BACK_FROM_SHOW:
        if (t.m_pShow)
            t.m_pShow->RemoveParticipant(d);
        break;
    case spTRANSFER_FENCE_TO_FENCE:
        // Asked again now, since the fence may have lost the dinosaur during the first half.
        // Either fence may also have been cleared by ForgetFence.
        if (t.m_pSourceFence && t.m_pSourceFence->ContainsDinosaur(d))
            t.m_pSourceFence->RemoveDinosaur(d);
        if (t.m_pDestinationFence) {
            t.m_pDestinationFence->AddDinosaur(d);
            t.m_pDestinationFence->EnterDinosaur(d, t.m_Destination, t.m_Direction);
        }
        break;
    case spTRANSFER_REPOSITION:
        d->MoveToCell(CellOf(t.m_Destination[0]), CellOf(t.m_Destination[1]), t.m_Direction);
        break;
    // Leaving the park and arriving share one kind and need no step here.
    default: break;
    }
    return true;
}

void spEnclosureManager::End(spTransfer& t)
{
    saDinosaur* d = t.m_pDinosaur;
    if (!d)
        return;
    switch (t.m_Kind) {
    case spTRANSFER_INTO_SHOW:
    case spTRANSFER_NEW_BOUT:
        // Told at the end and not at the mid-point, so the show does not count the dinosaur as
        // arrived while its transfer still runs.
        if (t.m_pShow)
            t.m_pShow->MarkArrived(d);
        break;
    case spTRANSFER_BACK_FROM_SHOW:
        // The source is null when no home fence was found at the start, or when ForgetFence
        // cleared it on the way; the dinosaur is then set on the destination cell.
        if (t.m_pSourceFence)
            t.m_pSourceFence->EnterDinosaur(d, t.m_Destination, t.m_Direction);
        else
            d->MoveToCell(CellOf(t.m_Destination[0]), CellOf(t.m_Destination[1]), t.m_Direction);
        break;
    default: break;
    }
}

void spEnclosureManager::Tick(float step)
{
    // Moves requested between Ticks are in m_Started until this point; they stay in m_Active and
    // are advanced below.
    m_Started.clear();
    m_Finished.clear();

    if (m_pShows) {
        for (stShow* show : *m_pShows) {
            // The event flags count only while m_Notify is set.
            if (!show || !show->m_Notify)
                continue;
            // With several flags set in one frame, the first that gives a dinosaur a transfer
            // wins, because StartShowTransfer ignores one already on its way. This order therefore
            // decides between kinds.
            if (show->m_Started)
                for (saDinosaur* d : show->m_Participants)
                    StartShowTransfer(spTRANSFER_INTO_SHOW, d, show);
            if (show->m_NewBout)
                for (saDinosaur* d : show->m_Participants)
                    StartShowTransfer(spTRANSFER_NEW_BOUT, d, show);
            // MidPoint calls RemoveParticipant only in the later loop over the transfers, not
            // while this one walks the participants.
            if (show->m_Ended)
                for (saDinosaur* d : show->m_Participants)
                    StartShowTransfer(spTRANSFER_BACK_FROM_SHOW, d, show);
            if (show->m_ParticipantOut)
                for (saDinosaur* d : show->m_Eliminated)
                    StartShowTransfer(spTRANSFER_BACK_FROM_SHOW, d, show);
        }
        for (stShow* show : *m_pShows)
            if (show)
                CarryInLateParticipants(show);
    }

    // Indexes: the effects may not add transfers, but the list is read
    // afresh each time all the same.
    for (std::size_t i = 0; i < m_Active.size(); ++i) {
        spTransfer& t = m_Active[i];
        const float t0 = t.m_Elapsed;
        const float t1 = t0 + step;
        const float half = t.m_Duration * 0.5f;
        // Fires in the one step that crosses the half, as each t1 is the next t0. For 4 s and
        // steps of 0.5 that is the step from 1.5 to 2.0, and the end follows from 3.5 to 4.0. One
        // long step can cross both, and then MidPoint runs before End.
        if (t0 < half && half <= t1 && !MidPoint(t)) {
            t.m_Done = 1;
            t.m_Elapsed = t1;
            // A dropped transfer is listed as finished too, so being in m_Finished does not prove
            // that the dinosaur was moved.
            m_Finished.push_back(t);
            continue;
        }
        if (t0 < t.m_Duration && t.m_Duration <= t1) {
            t.m_Done = 1;
            // Copied before End runs and before the step is added, so this copy's m_Elapsed is
            // still t0.
            m_Finished.push_back(t);
            End(m_Active[i]);
        }
        m_Active[i].m_Elapsed = t1;
    }
    // Erased after the walk, so the indexes above stay right.
    m_Active.erase(std::remove_if(m_Active.begin(), m_Active.end(), [](const spTransfer& t) { return t.m_Done; }),
                   m_Active.end());
}

// Not to be called from an effect of MidPoint or End: it erases from m_Active, which Tick is
// walking with a reference to the current element.
void spEnclosureManager::ForgetDinosaur(const saDinosaur* dinosaur)
{
    auto drop = [dinosaur](TransferList& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [dinosaur](const spTransfer& t) { return t.m_pDinosaur == dinosaur; }),
                   list.end());
    };
    drop(m_Active);
    drop(m_Started);
    drop(m_Finished);
}

// The transfers themselves go on. One still heading for a cage finds none at its mid-point and is
// dropped; one on its way back just skips RemoveParticipant.
void spEnclosureManager::ForgetShow(const stShow* show)
{
    for (TransferList* list : {&m_Active, &m_Started, &m_Finished})
        for (spTransfer& t : *list)
            if (t.m_pShow == show)
                t.m_pShow = nullptr;
}

// A way back that loses its source fence still ends, on the destination cell instead of in the
// fence.
void spEnclosureManager::ForgetFence(const stFence* fence)
{
    for (TransferList* list : {&m_Active, &m_Started, &m_Finished})
        for (spTransfer& t : *list) {
            if (t.m_pSourceFence == fence)
                t.m_pSourceFence = nullptr;
            if (t.m_pDestinationFence == fence)
                t.m_pDestinationFence = nullptr;
        }
}

bool spEnclosureManager::Save(krStream& stream) const
{
    saStreamWriter out(stream);
    // Load reads the lists in this order, started first, and ReadList takes the fields as they are
    // written here. Per transfer: 4 + 1 + 4 bytes for kind, done and duration, 8 + 8 + 4 + 8 + 8
    // for the places and the elapsed time, and 16 for four ids, 61 in all.
    for (const TransferList* list : {&m_Started, &m_Active, &m_Finished}) {
        out.Write(static_cast<std::int32_t>(list->size()));
        for (const spTransfer& t : *list) {
            out.Write(t.m_Kind);
            out.Write(t.m_Done);
            out.Write(t.m_Duration);
            out.WriteArray(t.m_Direction, 2);
            out.WriteArray(t.m_StartHeading, 2);
            out.Write(t.m_Elapsed);
            out.WriteArray(t.m_Destination, 2);
            out.WriteArray(t.m_StartPosition, 2);
            out.Write(IDOf(t.m_pDinosaur));
            out.Write(IDOf(t.m_pSourceFence));
            out.Write(IDOf(t.m_pDestinationFence));
            out.Write(IDOf(t.m_pShow));
        }
    }
    return !out.IsFailed();
}

// Appends to out as it goes, so after a false result out may hold part of the list; Load passes
// temporaries for that reason.
bool spEnclosureManager::ReadList(saStreamReader& in, TransferList& out, const char* what)
{
    std::int32_t count = 0;
    if (!in.Read(count)) {
        krREPORT(krERR_WARNING, "spEnclosureManager: %s list missing", what);
        return false;
    }
    if (count < 0 || count > kMaxSavedTransfers) {
        krREPORT(krERR_WARNING, "spEnclosureManager: %s count %d refused", what, count);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        spTransfer t;
        std::int32_t ids[4] = {};
        in.Read(t.m_Kind);
        in.Read(t.m_Done);
        in.Read(t.m_Duration);
        in.ReadArray(t.m_Direction, 2);
        in.ReadArray(t.m_StartHeading, 2);
        in.Read(t.m_Elapsed);
        in.ReadArray(t.m_Destination, 2);
        in.ReadArray(t.m_StartPosition, 2);
        in.ReadArray(ids, 4);
        if (in.IsFailed()) {
            krREPORT(krERR_WARNING, "spEnclosureManager: %s list ends after %d of %d transfers", what, i, count);
            return false;
        }
        // Tested only after the whole record was read, so dropping one leaves the stream at the
        // start of the next.
        if (t.m_Kind < 0 || t.m_Kind >= spTRANSFER_KIND_COUNT) {
            krREPORT(krERR_WARNING, "spEnclosureManager: transfer kind %d unknown, dropped", t.m_Kind);
            continue;
        }
        // Ids are resolved at once, so the dinosaurs, fences and shows must be findable before
        // this is loaded.
        t.m_pDinosaur = stFindDinosaur(ids[0]);
        if (!t.m_pDinosaur) {
            krREPORT(krERR_WARNING, "spEnclosureManager: transfer of id %d names no dinosaur, dropped", ids[0]);
            continue;
        }
        t.m_pSourceFence = spFindFence(ids[1]);
        t.m_pDestinationFence = spFindFence(ids[2]);
        t.m_pShow = spFindShow(ids[3]);
        // Reported but kept, with the missing pointer null; MidPoint and End test for that.
        if ((ids[1] && !t.m_pSourceFence) || (ids[2] && !t.m_pDestinationFence) || (ids[3] && !t.m_pShow))
            krREPORT(krERR_WARNING, "spEnclosureManager: transfer of dinosaur %d names a missing fence or show",
                     ids[0]);
        // The times and places drive conversions to cells: they must be
        // numbers.
        bool usable = IsUsable(t.m_Duration) && IsUsable(t.m_Elapsed);
        for (float v : {t.m_Direction[0], t.m_Direction[1], t.m_StartHeading[0], t.m_StartHeading[1],
                        t.m_Destination[0], t.m_Destination[1], t.m_StartPosition[0], t.m_StartPosition[1]})
            usable = usable && IsUsable(v);
        if (!usable) {
            krREPORT(krERR_WARNING, "spEnclosureManager: transfer of dinosaur %d has unusable values, dropped", ids[0]);
            continue;
        }
        // Any non-zero byte becomes 1.
        t.m_Done = t.m_Done ? 1 : 0;
        out.push_back(t);
    }
    return true;
}

bool spEnclosureManager::Load(krStream& stream, std::int32_t version)
{
    if (version < spSAVE_ELEMENTS)
        return true;
    saStreamReader in(stream);
    // Filled apart and swapped in only when all three were read, so a failure in the last list
    // leaves the manager as it was.
    TransferList started, active, finished;
    if (!ReadList(in, started, "started") || !ReadList(in, active, "active") || !ReadList(in, finished, "finished"))
        return false;
    m_Started.swap(started);
    m_Active.swap(active);
    m_Finished.swap(finished);
    return true;
}
