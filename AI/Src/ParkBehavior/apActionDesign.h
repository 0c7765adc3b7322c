// What the action planner reads of an action's design: the scoring values,
// the penalty the action gives when it fails, and what the dinosaur and the
// item must offer for it.
#pragma once
#include <cstdint>

// Item kinds of an action design.
enum apItemKind : std::int32_t {
    apITEM_WANDER = 1,
    apITEM_QUIETER = 2,
    apITEM_REST = 3,
    apITEM_ATTACK = 5,
    apITEM_VICTORY = 6
};

// Trigger types: 1-4 are the item events an action posts when it starts;
// a reactive action is only opened when an element blocks the way.
constexpr std::int32_t apTRIGGER_REACTIVE = 5;

// The four dinosaur needs.
enum apNeed : std::int32_t { apNEED_FOOD = 0, apNEED_REST = 1, apNEED_VIOLENCE = 2, apNEED_SECURITY = 3 };
constexpr std::int32_t apNEED_COUNT = 4;

struct apActionRequirement {
    std::int32_t m_Value = 0;
    std::int32_t m_Attribute = 0;
    // 0: the attribute may not be above the value; 1: not below it.
    std::int32_t m_Sense = 0;
};

struct apActionModifier {
    std::int32_t m_Value = 0;
    std::int32_t m_Need = 0;
};

struct apActionEffect {
    std::int32_t m_Value = 0;
    float m_Duration = 0.0f;
    std::int32_t m_Attribute = 0;
};

// One possible result of an action: chosen by the first threshold not
// below the action's roll.
struct apActionOutcome {
    static constexpr std::int32_t kMaxCodes = 4;
    static constexpr std::int32_t kMaxEffects = 4;

    std::int32_t m_Threshold = 0;
    std::int32_t m_DisplayRecord = 0;
    std::int32_t m_Codes[kMaxCodes] = {};
    std::int32_t m_CodeCount = 0;
    apActionEffect m_Effects[kMaxEffects] = {};
    std::int32_t m_EffectCount = 0;
    std::int32_t m_EffectKind = 0;
    const char* m_pName = "";
    std::int32_t m_ShowNotification = 0;
    std::int32_t m_PenaltyPercent = 100;
    float m_PenaltyDuration = 0.0f;
};

struct apActionDesign {
    static constexpr std::int32_t kMaxShowTypes = 16;
    static constexpr std::int32_t kMaxRequirements = 8;
    static constexpr std::int32_t kMaxModifiers = 8;
    static constexpr std::int32_t kMaxOutcomes = 6;

    std::int32_t m_BaseScore = 0;
    // Percent applied to a positive score, per show type; a type outside
    // the table leaves the score as it is.
    std::int32_t m_ShowPercent[kMaxShowTypes] = {};
    std::int32_t m_ShowTypeCount = 0;
    std::int32_t m_FencePercent = 100;
    std::uint8_t m_Feeding = 0;
    std::int32_t m_PenaltyPercent = 100;
    float m_PenaltyDuration = 0.0f;
    float m_TimeLimit = 0.0f;
    std::int32_t m_ItemKind = 0;
    std::int32_t m_TriggerType = 0;
    apActionRequirement m_Requirements[kMaxRequirements] = {};
    std::int32_t m_RequirementCount = 0;
    apActionModifier m_Modifiers[kMaxModifiers] = {};
    std::int32_t m_ModifierCount = 0;

    // How close the dinosaur must come, and what scales it (1 value 21,
    // 2 value 22, 3 reach percent, 4 phenotype size + 1).
    float m_Reach = 0.0f;
    std::int32_t m_ReachRule = 0;
    std::uint8_t m_NotifyElement = 0;
    // Booked by the element itself when a listed dinosaur steps in.
    std::uint8_t m_Automatic = 0;
    // The roll: sum of weight x attribute, plus random modulo the range.
    apActionModifier m_RollAttributes[kMaxModifiers] = {}; // {weight, attribute}
    std::int32_t m_RollAttributeCount = 0;
    std::int32_t m_RandomRange = 0;
    apActionOutcome m_Outcomes[kMaxOutcomes] = {};
    std::int32_t m_OutcomeCount = 0;
    const char* m_pName = "";

    bool IsReactive() const { return m_TriggerType == apTRIGGER_REACTIVE; }
    // The percent for the show type, 100 when the table has none.
    std::int32_t ShowPercent(std::int32_t type) const
    {
        return type >= 0 && type < m_ShowTypeCount && type < kMaxShowTypes ? m_ShowPercent[type] : 100;
    }
};
