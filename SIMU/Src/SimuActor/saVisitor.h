// A park visitor: four needs (fun, rest, food, security) that fall while it
// walks and rise where it is served, the place it is at, and the flag that
// sends it home once a need runs out. Its behaviour drives the state
// (0 choosing a target, 1 walking to it, 2 at the target; 3 has rates of
// its own) and reads and writes the fields.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saPerson.h"

class saVisitorAppeal;
struct pwdVisitorData;

enum saVisitorNeedIndex { saVISITOR_FUN = 0, saVISITOR_REST, saVISITOR_FOOD, saVISITOR_SECURITY, saVISITOR_NEED_COUNT };

class saVisitor : public saPerson {
public:
    // Fun 39, rest, food and security 99; the snapshot 99s; no provider.
    saVisitor(krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
              const pwdVisitorData* profileRecord, std::int32_t profileIndex, std::int32_t id);
    ~saVisitor() override = default;

    // The person, then the needs and values from version 17 and the snapshot
    // from version 25. Values outside a need's range are reported and
    // clamped as AddNeed does.
    void Load(krStream& stream, std::int32_t version) override;
    void Save(krStream& stream) const override;
    bool IsVisitor() const override { return true; }

    // One step of the needs; a flag counts only when it is exactly 1.
    void UpdateNeeds(float unused, std::uint8_t restDue, std::uint8_t foodDue, std::uint8_t funDue);
    // The fun step of UpdateNeeds.
    void UpdateFun();
    // Security from the danger of the visitor's sector; a cell outside the
    // sector grid is reported and leaves security as it was.
    void UpdateSecurity();
    // Change or set one need (0 fun, 1 rest, 2 food, 3 security): above 99
    // gives 99, below 0 gives 0 except for fun, which may go negative. An
    // index outside 0..3 is reported and ignored.
    void AddNeed(std::int32_t index, std::int32_t delta);
    void SetNeed(std::int32_t index, std::int32_t value);
    // The needs as they are on arrival at a target.
    void TakeSnapshot();

    // Sum of the appeal's five scores x the profile's need weights, within
    // -100..100.
    static float ComputeInterest(const saVisitorAppeal& appeal, const pwdVisitorData& profile);
    // 0 below 33, 1 for 33 to 65, 2 from 66.
    static std::int32_t GetMood(std::int32_t value);

    std::int32_t m_FirstValue = 0;
    std::int32_t m_Needs[saVISITOR_NEED_COUNT] = {39, 99, 99, 99};
    std::int32_t m_Snapshot[saVISITOR_NEED_COUNT] = {99, 99, 99, 99};
    std::int32_t m_ProfileIndex = 0;
    std::uint8_t m_Gone = 0;
    const pwdVisitorData* m_pProfileRecord = nullptr;
    std::int32_t m_Leave = 0;
    const saVisitorAppeal* m_pProvider = nullptr;

private:
    // A need ran out: the visitor heads for the exit.
    void RunOut();
};
