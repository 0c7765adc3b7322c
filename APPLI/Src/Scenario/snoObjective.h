// One goal of a mission: a keyword and two arguments read from a line of the
// mission file ("keyword A B"), bound when parsed to an evaluator that
// measures the park and answers pending, met or failed. Failed is final; a
// met objective is measured again and may fall back.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "core/krString.h"

class snoParkPort;

class snoObjective {
public:
    // States.
    static constexpr std::int32_t kPending = 0;
    static constexpr std::int32_t kMet = 1;
    static constexpr std::int32_t kFailed = 2;
    static constexpr std::int32_t kUndefined = 3;
    // Number of keywords; the id of a keyword not in the table.
    static constexpr std::int32_t kKeywordCount = 33;
    static constexpr std::int32_t kUnknownKeyword = 33;
    // Folder of the genotype files an objective names.
    static constexpr const char* kGenotypeFolder = "data/design/scenario/genotype/";

    using Evaluator = std::int32_t (*)(const snoObjective& objective);

    snoObjective() = default;

    // Reads the three words of the line (missing words leave empty texts),
    // sets defined and pending, converts A and B and binds the evaluator of
    // the keyword (compared without regard to case). delaylimit keeps the
    // park's current day in B. An unknown keyword is reported ("unknown
    // objective") and leaves no evaluator: the objective stays pending.
    void Parse(const char* line);
    // With an evaluator and the state pending or met, the state becomes the
    // evaluator's answer. Returns the new state.
    std::int32_t Evaluate();
    // Back to the default; the owner stays.
    void Reset();

    void SetOwner(snoParkPort* owner) { m_pOwner = owner; }
    snoParkPort* GetOwner() const { return m_pOwner; }
    void SetDescription(const char* description) { m_Description.Assign(description ? description : ""); }

    bool IsDefined() const { return m_Defined != 0; }
    const krString& GetDescription() const { return m_Description; }
    const krString& GetAText() const { return m_AText; }
    const krString& GetBText() const { return m_BText; }
    std::int32_t GetA() const { return m_A; }
    std::int32_t GetB() const { return m_B; }
    std::int32_t GetKeywordId() const { return m_KeywordId; }
    std::int32_t GetState() const { return m_State; }
    bool HasEvaluator() const { return m_pEvaluator != nullptr; }
    // The genotype a genotypedinos objective names (read once when parsed);
    // false for "all", another keyword or a name that is not a plain file
    // name of the genotype folder.
    bool HasGenotype() const { return m_HasGenotype != 0; }
    const saGenotype& GetGenotype() const { return m_Genotype; }

    // The keyword of an id 0..32 (null otherwise); the id of a keyword, or
    // kUnknownKeyword.
    static const char* GetKeywordName(std::int32_t id);
    static std::int32_t FindKeyword(const char* keyword);
    // Name tables of the objective lines: a visitor profile name (any other
    // name gives 0), a building type (-1 when unknown), a show type (-1 when
    // unknown, 0 for "all").
    static std::int32_t ProfileIndexOf(const char* name);
    static std::int32_t BuildingCategoryOf(const char* name);
    static std::int32_t ShowTypeOf(const char* name);

private:
    std::uint8_t m_Defined = 0;
    krString m_Description;
    krString m_AText;
    krString m_BText;
    std::int32_t m_A = 0;
    std::int32_t m_B = 0;
    Evaluator m_pEvaluator = nullptr;
    std::int32_t m_KeywordId = kUnknownKeyword;
    snoParkPort* m_pOwner = nullptr;
    std::int32_t m_State = kUndefined;
    // Read when parsed, so that a check reads no file.
    std::uint8_t m_HasGenotype = 0;
    saGenotype m_Genotype;
};
