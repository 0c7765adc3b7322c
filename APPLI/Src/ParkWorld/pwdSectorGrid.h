// The park's sector grid of moving residents: every announced dinosaur,
// visitor, employee and live animal is registered in the sector of the
// 15 x 15 grid (sectors of 64 x 64 cells) it stands in, so that the park
// display and the landscape ambience can work sector by sector. Each sector
// hands a resident's parts to the matching display sector of the landscape
// and, when the park audio has a landscape ambience, to the matching audio
// sector. The world manager creates the grid over the island's landscape,
// updates it once per frame, removes residents whose parts it releases, and
// deletes it at shutdown.
//
// The display and the audio sit above the park world, so the grid reaches
// their sectors through the interfaces below, which they implement, and
// hands them the residents' parts as the park world's interfaces.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/TavoResident/trsMobileResident.h"
#include "APPLI/Src/TavoResident/trsResidentParts.h"
#include "core/krMemSTL.h"

class trsAnimal;
class trsDinosaur;
class trsEmployee;
class trsVisitor;

// The world manager's resident lists the grid walks (not owned).
using pwdDinosaurList = std::vector<trsDinosaur*, krMemSTLAllocator<trsDinosaur*>>;
using pwdVisitorList = std::vector<trsVisitor*, krMemSTLAllocator<trsVisitor*>>;
using pwdEmployeeList = std::vector<trsEmployee*, krMemSTLAllocator<trsEmployee*>>;
using pwdAnimalList = std::vector<trsAnimal*, krMemSTLAllocator<trsAnimal*>>;

// A display sector of the landscape: keeps the scene elements standing in
// it, by kind.
class pwdDisplaySector {
public:
    virtual ~pwdDisplaySector() = default;
    virtual void AddDinosaur(trsSceneElement* element) = 0;
    virtual void RemoveDinosaur(trsSceneElement* element) = 0;
    virtual void AddVisitor(trsSceneElement* graphics) = 0;
    virtual void RemoveVisitor(trsSceneElement* graphics) = 0;
    virtual void AddEmployee(trsSceneElement* graphics) = 0;
    virtual void RemoveEmployee(trsSceneElement* graphics) = 0;
    virtual void AddAnimal(trsSceneElement* graphics) = 0;
    virtual void RemoveAnimal(trsSceneElement* graphics) = 0;
};

// An audio sector of the landscape ambience: keeps the sound emitters of
// the residents in it (animals have none).
class pwdAudioSector {
public:
    virtual ~pwdAudioSector() = default;
    virtual void AddDinosaur(trsDinosaurSound* emitter) = 0;
    virtual void RemoveDinosaur(trsDinosaurSound* emitter) = 0;
    virtual void AddVisitor(trsVisitorSound* emitter) = 0;
    virtual void RemoveVisitor(trsVisitorSound* emitter) = 0;
    virtual void AddEmployee(trsPersonSound* emitter) = 0;
    virtual void RemoveEmployee(trsPersonSound* emitter) = 0;
};

// The landscape's sector array (225 sectors, index c + 15 r).
class pwdLandscapeSectors {
public:
    virtual ~pwdLandscapeSectors() = default;
    virtual pwdDisplaySector* GetDisplaySector(std::int32_t index) = 0;
};

// The landscape ambience's sector array (225 sectors, index c + 15 r).
class pwdAmbienceSectors {
public:
    virtual ~pwdAmbienceSectors() = default;
    virtual pwdAudioSector* GetAudioSector(std::int32_t index) = 0;
};

// One sector of the grid: passes the residents' parts to its display sector
// and, when present, its audio sector. Null parts are not passed on.
class pwdSector {
public:
    pwdSector(pwdDisplaySector* display, pwdAudioSector* audio) : m_pDisplay(display), m_pAudio(audio) {}

    void AddDinosaur(trsDinosaur* resident);
    void RemoveDinosaur(trsDinosaur* resident);
    void AddVisitor(trsVisitor* resident);
    void RemoveVisitor(trsVisitor* resident);
    void AddEmployee(trsEmployee* resident);
    void RemoveEmployee(trsEmployee* resident);
    void AddAnimal(trsAnimal* resident);
    void RemoveAnimal(trsAnimal* resident);

    pwdDisplaySector* GetDisplaySector() const { return m_pDisplay; }
    pwdAudioSector* GetAudioSector() const { return m_pAudio; }

private:
    pwdDisplaySector* m_pDisplay;
    pwdAudioSector* m_pAudio;
};

class pwdSectorGrid {
public:
    // Builds the 225 sectors over the landscape's sectors and, when an
    // ambience is given, its sectors of the same index. The lists are the
    // world manager's; any of them may be null (walked as empty).
    pwdSectorGrid(pwdLandscapeSectors* landscape, pwdAmbienceSectors* ambience, const pwdDinosaurList* dinosaurs,
                  const pwdVisitorList* visitors, const pwdEmployeeList* employees, const pwdAnimalList* animals);
    ~pwdSectorGrid();
    pwdSectorGrid(const pwdSectorGrid&) = delete;
    pwdSectorGrid& operator=(const pwdSectorGrid&) = delete;

    // Membership pass over dinosaurs, visitors, employees, then animals:
    // every announced resident whose sector changed leaves its old sector
    // and enters the new one. The step is not used.
    void Update(float gameStep);

    // Take a resident out of its sector (nothing when it is in none).
    void RemoveDinosaur(trsDinosaur* resident);
    void RemoveVisitor(trsVisitor* resident);
    void RemoveEmployee(trsEmployee* resident);
    void RemoveAnimal(trsAnimal* resident);

    // The sector of the index, null outside 0..224.
    pwdSector* GetSector(std::int32_t index) const;
    // What the grid was built over.
    pwdLandscapeSectors* GetLandscape() const { return m_pLandscape; }
    pwdAmbienceSectors* GetAmbience() const { return m_pAmbience; }

private:
    std::vector<pwdSector*, krMemSTLAllocator<pwdSector*>> m_Sectors;
    const pwdDinosaurList* m_pDinosaurs;
    pwdLandscapeSectors* m_pLandscape;
    const pwdVisitorList* m_pVisitors;
    const pwdAnimalList* m_pAnimals;
    const pwdEmployeeList* m_pEmployees;
    pwdAmbienceSectors* m_pAmbience;
};
