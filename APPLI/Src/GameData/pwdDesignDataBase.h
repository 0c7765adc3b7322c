// The design database: the designers' description of every kind of park
// object, read once when a park starts from a list file per kind and one
// binary record file per entry. It stays unchanged while the park runs,
// except for the availability and selling flags the mission sets and the
// save games keep.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdActionRecord.h"
#include "APPLI/Src/GameData/pwdActionSet.h"
#include "APPLI/Src/GameData/pwdAnimalRecord.h"
#include "APPLI/Src/GameData/pwdArray.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "APPLI/Src/GameData/pwdLandscapeObjectRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "core/krString.h"

class krStream;

// Indices of the design paths the database is built from.
enum pwdDesignPath {
    pwdPATH_WALLS = 0,
    pwdPATH_ACTIONS,
    pwdPATH_FEATURES,
    pwdPATH_BUILDINGS,
    pwdPATH_OBJECTS,
    pwdPATH_VISITORS,
    pwdPATH_EMPLOYEES,
    pwdPATH_FOODSOURCES,
    pwdPATH_ANIMALS,
    pwdPATH_GENERAL, // the general-parameter file itself
    pwdDESIGN_PATH_COUNT
};

// The game's design paths, in the order above.
extern const char* const g_DesignPaths[pwdDESIGN_PATH_COUNT];

// The six selling flags, in this order.
enum pwdSellingFlag {
    pwdSELL_ROAD = 0,
    pwdSELL_BUILDING,
    pwdSELL_FENCE,
    pwdSELL_SHOW,
    pwdSELL_SHOWFEATURE,
    pwdSELL_DINOSAUR,
    pwdSELLING_FLAG_COUNT
};

using pwdFoodSourceList = pwdArray<pwdFoodSourceRecord*>;

// The food-source list of the live database, for the loaders of saved food
// elements and the phenotype computation; null while no database exists.
extern pwdFoodSourceList* g_pFoodSourceList;

struct pwdActionName {
    krString m_Name;
    pwdActionRecord* m_pAction = nullptr;
};

// Versions of the simulation's saved form at which the availability
// section arrived, and its selling flags.
constexpr std::int32_t pwdSAVE_AVAILABILITY = 14;
constexpr std::int32_t pwdSAVE_SELLING_FLAGS = 50;
// The food sources' flags in the list's present order (meat second); an
// older save holds them in the former order (the plant foods, then the meat
// foods), which the loader sets back by name.
constexpr std::int32_t pwdSAVE_FOOD_ORDER = 55;

class pwdDesignDataBase {
public:
    // Loads everything from the ten paths: walls, actions, features,
    // buildings, landscape objects, visitors, food sources, employees,
    // animals, general parameters; then builds the general and attack action
    // sets. Missing or damaged files are reported and leave default records.
    explicit pwdDesignDataBase(const char* const* paths);
    ~pwdDesignDataBase();
    pwdDesignDataBase(const pwdDesignDataBase&) = delete;
    pwdDesignDataBase& operator=(const pwdDesignDataBase&) = delete;

    // The food source with the key; the last one when several match.
    pwdFoodSourceRecord* FindFoodSource(std::int32_t key) const;
    // The first appearance of the visitor type with the key, else null.
    const pwdVisitorRecord* FindVisitorType(const pwdVisitorData* key) const;
    // The index of the visitor type with the key; 0 when none matches.
    int IndexOfVisitorType(const pwdVisitorData* key) const;
    // The building record whose data part is the given one, else null.
    pwdBuildingRecord* FindBuildingRecord(const pwdBuildingData* data) const;
    // The action record entered under the name (compared without case).
    pwdActionRecord* FindAction(const char* name) const;

    // Availability, set by the mission: a record is available exactly when
    // its name is in the list (compared without case).
    void SetAvailableFeatures(const krStringList& names);
    void SetAvailableBuildings(const krStringList& names);
    void SetAvailableFoodSources(const krStringList& names);
    void SetSellingFlags(const std::uint8_t flags[pwdSELLING_FLAG_COUNT]);
    // Every feature, building and food source flag takes the value; every
    // selling flag becomes 1.
    void SetAllAvailable(std::uint8_t value);

    // The availability section of a save: written only without the
    // world-file flag, read only without it and from version
    // pwdSAVE_AVAILABILITY on (the selling flags from pwdSAVE_SELLING_FLAGS
    // on). Entries beyond the current records
    // are skipped. Before pwdSAVE_FOOD_ORDER the food sources' flags are
    // those of the former list order, set back to their foods by name when
    // the list holds each of them. False when the stream fails.
    bool SaveAvailability(krStream& stream, bool worldFile) const;
    bool LoadAvailability(krStream& stream, std::int32_t version, bool worldFile);

    const pwdShowTiming& GetShowTiming() const { return m_General.m_ShowTiming; }
    const float* GetGeneralTable() const { return m_General.m_Table; }
    float GetTimeScale() const { return m_General.m_TimeScale; }

    std::uint8_t m_SellingFlags[pwdSELLING_FLAG_COUNT] = {};
    pwdArray<pwdWallRecord> m_Walls;
    pwdArray<pwdFeatureRecord> m_Features;
    pwdArray<pwdBuildingRecord> m_Buildings;
    pwdArray<pwdActionRecord> m_Actions;
    pwdArray<pwdActionName> m_ActionNames; // the action name map
    int m_ActionNameCount = 0;
    pwdArray<pwdLandscapeObjectRecord> m_Objects;
    pwdArray<pwdVisitorType> m_VisitorTypes;
    pwdArray<pwdFoodSourceRecord> m_FoodSources;
    pwdArray<pwdAnimalRecord> m_Animals;
    pwdArray<pwdEmployeeRecord> m_Employees;
    pwdGeneralParams m_General;
    pwdActionSet m_GeneralActions;
    pwdActionSet m_AttackActions;
    pwdFoodSourceList m_FoodSourceList;

private:
    void LoadWalls(const char* folder);
    void LoadActions(const char* folder);
    void LoadFeatures(const char* folder);
    void LoadBuildings(const char* folder);
    void LoadObjects(const char* folder);
    void LoadVisitors(const char* folder);
    void LoadFoodSources(const char* folder);
    void LoadEmployees(const char* folder);
    void LoadAnimals(const char* folder);
    void LoadGeneral(const char* path);
    void AddActionName(const krString& name, pwdActionRecord* action);
};
