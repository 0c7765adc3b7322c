// A dinosaur's phenotype: body dimensions, abilities, attacks, decorations,
// diet, size category, rarity and market value, computed from its genotype
// by the genotype translator. Every simulated dinosaur keeps a copy.
#pragma once
#include <cstdint>

struct saActionTable;

// Body parts, each shaped by one gene.
enum saBodyPart { saPART_HEAD = 0, saPART_ARMS, saPART_LEGS, saPART_TRUNK, saPART_TAIL, saPART_COUNT };

constexpr int saDECORATION_SLOT_COUNT = 23;
constexpr int saDIET_VALUE_COUNT = 12;

struct saPhenotype {
    std::int32_t m_Length = 0;      // front + rear
    std::int32_t m_FrontLength = 0; // ahead of the pivot
    std::int32_t m_RearLength = 0;  // behind the pivot
    std::int32_t m_Width = 0;
    std::int32_t m_Radius = 0; // occupation radius, cells
    std::int32_t m_Height = 0;
    std::int32_t m_Weight = 0;
    float m_FoodConsumption = 0.0f;
    std::int32_t m_FoodSourceIndex = 0; // 0-4 herbivore, 5-9 carnivore
    std::int32_t m_FoodPortions = 0;
    float m_ViolenceRate = 0.0f;
    float m_WalkingSpeed = 0.0f;
    float m_RunningSpeed = 0.0f;
    std::int32_t m_Jump = 0;
    std::int32_t m_Perception = 0;
    std::int32_t m_Intelligence = 0;
    std::int32_t m_Beauty = 0;
    std::int32_t m_Danger = 0;
    std::int32_t m_Agility = 0;
    std::int32_t m_JawAttack = 0;
    std::int32_t m_HeadChargeAttack = 0;
    std::int32_t m_ArmAttack = 0;
    std::int32_t m_LegAttack = 0; // 0 for a quadruped before the modifiers
    std::int32_t m_TailAttack = 0;
    std::int32_t m_Attack = 0; // sum of the five attacks
    std::int32_t m_EffectiveAgility = 0;
    std::int32_t m_Armor = 0;
    std::int32_t m_Aggressivity = 0;
    std::int32_t m_Stamina = 0;
    std::int32_t m_Courage = 0;
    std::int32_t m_Visibility = 0; // cells
    std::int32_t m_VisibilitySquared = 0;
    std::int32_t m_DangerVisibility = 0;
    std::int32_t m_Reserved1[5] = {};
    std::int32_t m_PartLength[saPART_COUNT] = {};
    std::int32_t m_PartWidth[saPART_COUNT] = {};
    std::int32_t m_PartHeight[saPART_COUNT] = {};
    float m_PartScale[saPART_COUNT] = {};
    std::int32_t m_Decorations[saDECORATION_SLOT_COUNT] = {}; // 0 none, else a decoration number
    std::int32_t m_DietValues[saDIET_VALUE_COUNT] = {};
    std::int32_t m_SkinNumber = 0;
    std::int32_t m_TraitNumber = 0;
    std::int32_t m_Reserved2 = 0;
    std::int32_t m_ShowValue = 0; // written by the show element the dinosaur is bound to
    std::int16_t m_HitPoints = 0;
    std::int16_t m_Regeneration = 0;
    float m_StaminaWithBonus = 0.0f;
    float m_WeightReal = 0.0f;
    std::int32_t m_SizeCategory = 0;    // 0-3
    std::int32_t m_Conventionality = 0; // 100 - it is shown as originality
    std::int32_t m_Rarity = 0;
    std::int32_t m_MarketValue = 0;
    float m_SizeActionFactor = 0.0f;
    std::int32_t m_PerceptionDeficit = 0;
    const saActionTable* m_pActionTable = nullptr; // of the body family; not owned
    std::int32_t m_BodyFamily = 0;
    std::int32_t m_Diet = 0; // 0 herbivore, 1 carnivore
    std::int32_t m_Quadruped = 0;
    // The size factor of the species whose body the dinosaur has (the
    // species of the ArmLeg allele its body family comes from): its size
    // value times it scales the distances at which it is heard.
    float m_SpeciesSizeFactor = kDefaultSpeciesSizeFactor;
    static constexpr float kDefaultSpeciesSizeFactor = 0.5f;
};
