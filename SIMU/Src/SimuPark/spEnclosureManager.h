// Moves dinosaurs between enclosures by teleportation: into a show's cages
// when it starts or begins a new bout, back to their fences when it ends or
// eliminates them, from fence to fence for the player, to a new spot for
// the behaviours, and out of the park. Each move is a timed transfer: the
// dinosaur is moved at its mid-point and the end completes it. The lists of
// transfers started and finished in the current frame are what the park
// display and audio read to play the teleport effects.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuPark/spParkLists.h"

class krStream;
class saStreamReader;

enum spTransferKind : std::int32_t {
    spTRANSFER_INTO_SHOW = 0,
    spTRANSFER_BACK_FROM_SHOW = 1,
    spTRANSFER_NEW_BOUT = 2,
    spTRANSFER_OUT_OF_PARK = 3,
    spTRANSFER_FENCE_TO_FENCE = 4,
    spTRANSFER_REPOSITION = 5,
    spTRANSFER_KIND_COUNT = 6,
    // A new dinosaur arriving where it stands: the same 3-s transfer as
    // one out of the park, which does nothing itself at its mid-point or
    // end (whoever started it acts on it), and whose sound plays only at
    // its destination.
    spTRANSFER_ARRIVAL = spTRANSFER_OUT_OF_PARK
};

// One transfer (a value, copied whole between the lists).
struct spTransfer {
    float m_StartPosition[2] = {};
    float m_StartHeading[2] = {};
    float m_Destination[2] = {};
    float m_Direction[2] = {};
    float m_Elapsed = 0.0f;
    float m_Duration = 0.0f;
    std::uint8_t m_Done = 0;
    saDinosaur* m_pDinosaur = nullptr;
    stFence* m_pSourceFence = nullptr;
    stFence* m_pDestinationFence = nullptr;
    stShow* m_pShow = nullptr;
    std::int32_t m_Kind = spTRANSFER_REPOSITION;
};

class spEnclosureManager {
public:
    using TransferList = spList<spTransfer>;
    // Bytes of one saved transfer.
    static constexpr std::int32_t kSavedTransferSize = 61;
    // The largest count a saved list may give.
    static constexpr std::int32_t kMaxSavedTransfers = 4096;

    // The lists are the park's (not owned); room for 64 transfers each.
    spEnclosureManager(const spShowList* shows, const spFenceList* fences);

    // Starts the transfers the shows' events of this frame call for and
    // advances every active one (see the cpp).
    void Tick(float step);
    bool IsInTransfer(const saDinosaur* dinosaur) const;
    // Out of the park (3 s): the caller removes the dinosaur once it sees
    // the transfer finished.
    void TeleportOut(saDinosaur* dinosaur);
    // The player moves the dinosaur to another fence (4 s); false, and
    // nothing started, when the dinosaur is already in transfer.
    bool MoveToFence(saDinosaur* dinosaur, stFence* source, stFence* destination, const float position[2],
                     const float direction[2]);
    // The behaviours relocate the dinosaur (0.5 s), keeping its heading.
    void Reposition(saDinosaur* dinosaur, const float position[2]);
    // A dinosaur just put into the park (3 s), at its position and
    // heading; nothing when it already has a transfer.
    void AddArrival(saDinosaur* dinosaur);
    // The running transfer of the dinosaur, null when none.
    const spTransfer* FindActive(const saDinosaur* dinosaur) const;

    // The objects are going: active transfers of the dinosaur are dropped,
    // references to the show or fence are cleared, in every list.
    void ForgetDinosaur(const saDinosaur* dinosaur);
    void ForgetShow(const stShow* show);
    void ForgetFence(const stFence* fence);

    const TransferList& GetActive() const { return m_Active; }
    const TransferList& GetStarted() const { return m_Started; }
    const TransferList& GetFinished() const { return m_Finished; }

    // The started, active and finished lists, 61 bytes a transfer.
    bool Save(krStream& stream) const;
    // Nothing below version 36. A short form or an impossible count is
    // reported and refused (false, the lists unchanged); records of an
    // unknown kind or naming no dinosaur are reported and dropped.
    bool Load(krStream& stream, std::int32_t version);

    // Seconds of each kind.
    static float DurationOf(std::int32_t kind);

private:
    // Appends a new transfer to the active and started lists unless the
    // dinosaur is already in transfer (false then).
    bool Start(std::int32_t kind, saDinosaur* dinosaur, stShow* show, stFence* source, stFence* destination,
               const float position[2], const float direction[2]);
    // The show kinds' destinations are found when they start.
    void StartShowTransfer(std::int32_t kind, saDinosaur* dinosaur, stShow* show);
    stFence* FindHomeFence(const saDinosaur* dinosaur) const;
    // The participants of a show awaiting them whose move into their cage
    // could not start with the others' are carried in once free.
    void CarryInLateParticipants(stShow* show);
    // False when the transfer can no longer happen (its cage is gone): it
    // is dropped.
    bool MidPoint(spTransfer& t);
    void End(spTransfer& t);
    bool ReadList(saStreamReader& in, TransferList& out, const char* what);

    TransferList m_Active;
    const spShowList* m_pShows = nullptr;
    const spFenceList* m_pFences = nullptr;
    TransferList m_Started;
    TransferList m_Finished;
};

// The fence registered under the id, or null.
stFence* spFindFence(std::int32_t id);
