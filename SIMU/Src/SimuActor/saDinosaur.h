// A simulated park dinosaur: an occupant of the occupation grid with its
// genotype and phenotype, four needs, hit points in health bands, energy and
// a food reserve, the current (effect-modified) abilities, one timed effect
// at a time, its locomotion and the appeal records visitors rate it by.
#pragma once
#include <cstdint>

#include "AI/Src/Pathfinding/apfPathDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saGridObject.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "core/krString.h"

class spVisitorProfileTable;
struct saPhenotypeBounds;

// Attribute codes behaviours read (GetAttribute) and timed effects use.
enum saDinoAttribute {
    saATTR_FOOD_NEED = 0,
    saATTR_VIOLENCE_NEED = 1,
    saATTR_SECURITY_NEED = 2,
    saATTR_REST_NEED = 3,
    saATTR_LENGTH = 4,
    saATTR_HEIGHT = 5,
    saATTR_WEIGHT = 6,
    saATTR_WALKING_SPEED = 7,
    saATTR_RUNNING_SPEED = 8,
    saATTR_JUMP = 9,
    saATTR_PERCEPTION = 10,
    saATTR_INTELLIGENCE = 11,
    saATTR_AGILITY = 12,
    saATTR_ATTACK = 13,
    saATTR_HEAD_CHARGE_ATTACK = 14,
    saATTR_EFFECTIVE_AGILITY = 15,
    saATTR_ARMOR = 16,
    saATTR_AGGRESSIVITY = 18,
    saATTR_STAMINA = 19,
    saATTR_COURAGE = 20,
    saATTR_DIET = 22,
    saATTR_FOOD_RESERVE = 23,
    saATTR_ENERGY = 25, // effect kind: energy
    saATTR_HIT_POINTS = 24,
    saATTR_VISIBILITY = 26,    // effect kind
    saATTR_SPEED = 27,         // effect kind
    saATTR_INVINCIBILITY = 28, // effect kind
    saATTR_SIZE_CATEGORY = 29,
    saATTR_NONE = 31 // no active effect
};

// Needs, in the order of the need arrays and attribute codes 0-3.
enum saDinoNeed { saDNEED_FOOD = 0, saDNEED_VIOLENCE, saDNEED_SECURITY, saDNEED_REST, saDNEED_COUNT };
// Need levels: 3 satisfied, 0 mild, 1 medium, 2 most pressing.
constexpr std::int32_t saLEVEL_SATISFIED = 3;
// GetMostUrgentNeed when no need is pressing.
constexpr std::int32_t saNO_URGENT_NEED = 4;

enum saHealthState { saHEALTH_HEALTHY = 0, saHEALTH_INJURED = 1, saHEALTH_BADLY_HURT = 2, saHEALTH_DEAD = 4 };

// Effect icons the display shows.
enum saEffectIcon {
    saICON_NONE = 0,
    saICON_SPEED,
    saICON_JUMP,
    saICON_PERCEPTION,
    saICON_INTELLIGENCE,
    saICON_ATTACK,
    saICON_ARMOR,
    saICON_COURAGE,
    saICON_VISIBILITY,
    saICON_INVINCIBILITY
};

// The dynamic block: saved whole (176 bytes, field by field).
struct saDinosaurDynamic {
    static constexpr std::int32_t kSavedBytes = 176;

    std::int32_t m_Appetites[12] = {};
    std::int32_t m_Needs[saDNEED_COUNT] = {}; // 0-99, 99 satisfied
    std::uint32_t m_RadiationTolerance = 0;
    float m_Energy = 0.0f;
    float m_FoodReserve = 0.0f;
    float m_EffectTimeLeft = 0.0f;
    std::int32_t m_Jump = 0;
    float m_WalkingSpeed = 0.0f;
    float m_RunningSpeed = 0.0f;
    std::int32_t m_Armor = 0;
    std::int32_t m_Visibility = 0;
    std::int32_t m_VisibilitySquared = 0;
    std::int32_t m_DangerVisibility = 0;
    std::int32_t m_Perception = 0;
    std::int32_t m_Intelligence = 0;
    std::int32_t m_JawAttack = 0;
    std::int32_t m_HeadChargeAttack = 0;
    std::int32_t m_ArmAttack = 0;
    std::int32_t m_LegAttack = 0;
    std::int32_t m_TailAttack = 0;
    std::int32_t m_Attack = 0;
    std::int32_t m_Danger = 0;
    std::int32_t m_Courage = 0;
    std::uint8_t m_Invincible = 0; // three padding bytes follow in the saved form
    std::int32_t m_NeedLevels[saDNEED_COUNT] = {};
    std::int32_t m_HealthState = saHEALTH_HEALTHY;
    std::int32_t m_ActiveEffect = saATTR_NONE;
};

class saDinosaur : public saGridObject, public saDinosaurDynamic, public apfPathDinosaur {
public:
    // Longest name and effect label a save may give, in bytes of stored
    // text; longer texts are cut (the rest is skipped).
    static constexpr std::int32_t kMaxTextBytes = 400;
    // The show team of a dinosaur that no cage has given one.
    static constexpr std::int32_t kNoShowTeam = 5;

    // A new dinosaur: an id of 0 asks the id registry for a new one.
    saDinosaur(const saPhenotype& phenotype, const saGenotype& genotype, std::int16_t occupationCode,
               krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
               const saVisitorAppeal& appealValues, const spVisitorProfileTable* profiles, std::int32_t id);
    // A dinosaur about to be loaded: not placed, no grids (the owner sets
    // them), no need levels computed.
    saDinosaur(const saPhenotype& phenotype, const saGenotype& genotype, const spVisitorProfileTable* profiles,
               const saVisitorAppeal& appealValues);
    // A dinosaur without genetics (an empty phenotype) on the grids: what
    // the grid and path-finding tools need.
    saDinosaur(krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
               std::int32_t id);
    // Gives the small index back.
    ~saDinosaur() override;

    // Places the dinosaur, its motion's position and heading, and marks the
    // footprint. MoveToCell first clears the old footprint when marked.
    void SetCell(std::int32_t x, std::int32_t y, const float direction[2]);
    void MoveToCell(std::int32_t x, std::int32_t y, const float direction[2]);

    // Marks the footprint at the dinosaur's cell.
    void MarkFootprint(std::int32_t unused) override;
    // A cell that is free or already this dinosaur's takes code 1 and the
    // small index; bit 11 is kept; other occupants' cells are left alone. A
    // dinosaur without a slot marks nothing.
    void MarkFootprintAt(std::int32_t x, std::int32_t y);
    // A cell that is free or this dinosaur's loses code and index; bit 11 is
    // kept; other occupants' cells are left alone.
    void ClearFootprintAt(std::int32_t x, std::int32_t y);
    // Gives back the cells the motion reserved for the step it is starting
    // (a turn, a lunge): the footprint there is cleared and the one where
    // the dinosaur stands marked again, as the two may share cells. A
    // dinosaur whose orders are dropped before the step is taken would
    // otherwise keep those cells for good, and block them for every other.
    void ReleaseReservedFootprint();
    bool HasSlot() const;

    // The per-frame update: footprint, locomotion, energy, action appeal,
    // effect time.
    void Tick(float dt);
    // Before every tick: clears the one-frame events once displayed.
    void ClearChangeFlags();

    // Periodic needs (every 10 s, 10 s, 10 s and 5 s).
    void ConsumeFood(float seconds);
    void DecayViolence(float seconds);
    void UpdateNeedLevels();
    void Regenerate();
    // The park's once-per-second danger pass.
    void SpreadDanger();
    void UpdateSecurity();

    // Negative damage heals.
    void ChangeHealth(std::int32_t damage) override;
    void ApplyEffect(std::int32_t kind, std::int32_t a, std::int32_t b, float duration, const char* label);
    void EndEffect();
    void ResetState();
    void ResetAttributes();
    std::int32_t GetAttribute(std::int32_t code) const;
    std::int32_t GetMostUrgentNeed() const;
    bool IsWithinReach(std::int32_t x, std::int32_t y) const;
    void ReplaceGenetics(const saPhenotype& phenotype, const saVisitorAppeal& appealValues, const saGenotype& genotype);
    void Restart();

    // Versions below 18 read the base and the motion only. A short or
    // damaged form keeps what was read and sets the load-failed flag.
    void Load(krStream& stream, std::int32_t version) override;
    void Save(krStream& stream) const override;
    bool HasLoadFailed() const { return m_LoadFailed; }

    // The translator's bounds records (not owned), set right after
    // construction; without them effects are not clamped.
    void SetBounds(const saPhenotypeBounds* lower, const saPhenotypeBounds* upper)
    {
        m_pLowerBounds = lower;
        m_pUpperBounds = upper;
    }

    // What the path finder reads of the dinosaur.
    std::int32_t GetPathCellX() const override { return m_CellX; }
    std::int32_t GetPathCellY() const override { return m_CellY; }
    std::int32_t GetPathFootprintRadius() const override { return m_FootprintRadius; }
    std::uint16_t GetPathOwnerIndex() const override { return static_cast<std::uint16_t>(m_SmallIndex & 0x07FF); }
    std::uint16_t GetPathItemID() const override { return static_cast<std::uint16_t>(m_ItemID); }
    std::uint16_t GetPathItemClass() const override { return static_cast<std::uint16_t>(m_ItemClass); }
    std::int32_t GetPathIntelligence() const override { return GetAttribute(saATTR_INTELLIGENCE); }

    // What the park audio reads of the dinosaur's size and voice: an
    // integer size value (the size class counted from 1: 1 small to 4 huge),
    // the size factor of its species (the genetics data's, by the species
    // its body comes from), and the second-voice flag: large and huge
    // dinosaurs speak in the family's second, deeper voice.
    std::int32_t GetSizeValue() const { return SizeClass() + 1; }
    float GetSpeciesSizeFactor() const { return m_Phenotype.m_SpeciesSizeFactor; }
    bool HasSecondVoice() const { return SizeClass() >= 2; }
    saDinosaurMotion& GetMotion() { return m_Motion; }
    const saPhenotype& GetPhenotype() const { return m_Phenotype; }

    std::int16_t m_SmallIndex = 0;
    krStringW m_Name;
    std::int32_t m_Tag = 0;
    std::int32_t m_Thresholds[saDNEED_COUNT][3] = {};
    std::uint8_t m_NotPlaced = 0;
    std::uint8_t m_DisplayChanged = 0;
    std::uint8_t m_FootprintMarked = 0;
    std::uint8_t m_FootprintCleared = 0;
    saPhenotype m_Phenotype;
    std::int32_t m_Reserved[3] = {};
    saGenotype m_Genotype;
    saDinosaurMotion m_Motion;
    std::uint8_t m_EnergyChanged = 0;
    std::uint8_t m_ReservedByte = 0;
    saVisitorAppeal m_Appeal[3];
    const spVisitorProfileTable* m_pProfiles = nullptr;
    const saPhenotypeBounds* m_pLowerBounds = nullptr;
    const saPhenotypeBounds* m_pUpperBounds = nullptr;
    std::uint8_t m_EffectStarted = 0;
    std::uint8_t m_EffectEnded = 0;
    std::uint8_t m_HealthChanged = 0;
    std::uint8_t m_Starving = 0;
    krString m_EffectLabel;
    std::int32_t m_EffectIcon = saICON_NONE;

    // The item of the attraction the dinosaur is registered for, carried by
    // the path finder's occupancy test.
    std::int16_t m_ItemID = 0;
    std::int16_t m_ItemClass = 0;

    // The show team (0 red, 1 blue, 2 green, 3 yellow; 5 none): the team of
    // the cage the dinosaur was released from, given again at every bout, so
    // it is not part of the saved form.
    std::int32_t m_ShowTeam = kNoShowTeam;

private:
    void InitCommon(const saVisitorAppeal& appealValues);
    void SetFootprintFields();
    void ResetThresholds();
    void SizeAppeals();
    void UpdateNeedLevel(std::int32_t need);
    std::int32_t Clamp(std::int32_t value, std::int32_t field) const;
    float StaminaMax() const;
    bool ReadText(krStream& stream, std::int32_t n, char* buffer, std::int32_t& kept);
    // The saved form after the grid object's: its fields in order, with the
    // versions they exist in, read or written by the one routine
    // (saStreamIO.h). False when a load must stop at once.
    template <class IO>
    bool SavedFields(IO& io);
    bool NameField(saFieldReader& r);
    bool NameField(saFieldWriter& w);
    bool EffectLabelField(saFieldReader& r);
    bool EffectLabelField(saFieldWriter& w);
    // Reads past the phenotype block of forms before spSAVE_SHOW_VALUE.
    void SkipOldPhenotype(saFieldReader& r);

    // Takes the small index for the dinosaur's id once.
    void AcquireSlot();

    // The phenotype's size class, within 0..3.
    std::int32_t SizeClass() const
    {
        const std::int32_t c = m_Phenotype.m_SizeCategory;
        return c < 0 ? 0 : (c > 3 ? 3 : c);
    }
    bool m_LoadFailed = false;
    bool m_bHoldsSlot = false;
    std::uint32_t m_SlotID = 0;
};
