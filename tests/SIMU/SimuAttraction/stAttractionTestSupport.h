// Shared set-up of the attraction tests: the id registry and the dinosaur
// slots, a small occupation grid, feature and wall records, a profile table
// and an attraction that makes elements by kind name as a show does.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuAttraction/stAnimalBait.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stJudge.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"
#include "SIMU/Src/SimuAttraction/stTeleport.h"
#include "SIMU/Src/SimuAttraction/stWaypoint.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "core/krMem.h"

// Makes elements by kind name (no validation, no show lists).
class stTestAttraction : public stAttraction {
public:
    using stAttraction::stAttraction;

    // The position is relative to the attraction's first corner: x 2 in an attraction starting at
    // 10 puts the element at 12. A kind with no branch here, such as the tests' "Rock", becomes a
    // plain stElement, the one type that is given its position in the list as index. The other
    // kinds get their index when a caller runs SetIndex.
    stElement* AddElement(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdFeatureRecord* feature,
                          std::int32_t id) override
    {
        const std::int32_t ax = m_X1 + x;
        const std::int32_t ay = m_Y1 + y;
        auto* grid = m_pOccupationGrid;
        stElement* e = nullptr;
        if (feature->IsKind("Cage"))
            e = krNEW(krMEM_SLOT_DEFAULT, stCage, ax, ay, rotation, feature, grid, &m_Notify, id);
        else if (feature->IsKind("Tile"))
            e = krNEW(krMEM_SLOT_DEFAULT, stTile, ax, ay, rotation, feature, grid, &m_Notify, id);
        else if (feature->IsKind("StaticBait"))
            e = krNEW(krMEM_SLOT_DEFAULT, stStaticBait, ax, ay, rotation, feature, grid, &m_Notify, id);
        else if (feature->IsKind("AnimalBait"))
            e = krNEW(krMEM_SLOT_DEFAULT, stAnimalBait, ax, ay, rotation, feature, grid, &m_Notify, id);
        else if (feature->IsKind("Waypoint"))
            e = krNEW(krMEM_SLOT_DEFAULT, stWaypoint, ax, ay, rotation, feature, grid, &m_Notify, id);
        else if (feature->IsKind("Teleport"))
            e = krNEW(krMEM_SLOT_DEFAULT, stTeleport, ax, ay, rotation, feature, grid, &m_Notify, id);
        else if (feature->IsKind("Judge"))
            e = stJudge::Create(ax, ay, rotation, feature, grid, &m_Notify, id);
        else if (feature->IsKind("LunchBox"))
            e = krNEW(krMEM_SLOT_DEFAULT, stLunchBox, ax, ay, rotation, feature, grid, &m_Notify, id);
        else
            e = krNEW(krMEM_SLOT_DEFAULT, stElement, static_cast<std::int16_t>(m_Elements.size()), ax, ay, rotation,
                      feature, grid, &m_Notify, id);
        // Callers read cells, hit points and events right after this call, so the element is
        // handed out already reset.
        e->Reset();
        m_Elements.push_back(e);
        return e;
    }
    // Later elements move down one place, but their cells keep the old index until the caller
    // renumbers them with SetIndex.
    void RemoveElement(std::int32_t index) override
    {
        krDELETE(m_Elements[static_cast<std::size_t>(index)]);
        m_Elements.erase(m_Elements.begin() + index);
    }
    void UpdateAppeal(float timeStep) override { UpdateAppealFromMembers(timeStep, m_Members); }
    bool IsVictoryRun() const override { return false; }

    // Pointers only. A test fills the list by hand, and the dinosaurs stay owned by the fixture.
    stDinosaurList m_Members;
};

// Each test gets a fresh 64 x 64 grid and registry. stElementTest is an alias of this class and
// stLunchBoxTest derives from it.
class stAttractionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Ids and dinosaur slots must be available before a test makes its first element or
        // dinosaur.
        saIDProvider::Create();
        saDinoIDConverter::Create(64);
        m_Grid = std::make_unique<spOccupationGrid>(64, 64, 1.0f);
        // With these numbers a 10 x 20 rectangle has 60 cells of border, so 15 sections at 50 each
        // cost 750.
        m_Wall.m_SectionLength = 4;
        m_Wall.m_Strength = 30;
        m_Wall.m_Price = 50;
    }
    void TearDown() override
    {
        // The members outlive TearDown, so the dinosaurs are released here, while the converter
        // and the id registry they were made under still exist.
        m_Dinosaurs.clear();
        saDinoIDConverter::Destroy();
        saIDProvider::Destroy();
    }

    // A feature record of the kind, size and cell shape.
    pwdFeatureRecord& Feature(const char* kind, std::int32_t width = 1, std::int32_t depth = 1,
                              std::int32_t shape = stSHAPE_RECT)
    {
        // Held by pointer so that the returned reference, and the record pointer an element keeps,
        // stay valid when the vector grows.
        m_Features.push_back(std::make_unique<pwdFeatureRecord>());
        pwdFeatureRecord& f = *m_Features.back();
        f.m_Data.m_Kind.Assign(kind);
        f.m_Data.m_Width = width;
        f.m_Data.m_Depth = depth;
        f.m_Data.m_CellShape = shape;
        // The damage tests count from this value: half of it is 5.
        f.m_Data.m_HitPoints = 10;
        return f;
    }
    saDinosaur* Dinosaur()
    {
        m_Dinosaurs.push_back(std::make_unique<saDinosaur>(m_Grid.get(), nullptr, nullptr, 0));
        return m_Dinosaurs.back().get();
    }
    // The raw word of the cell, to be split with spOccCode and spOccIndex.
    std::uint16_t Cell(int x, int y) const { return m_Grid->At(x, y); }

    std::unique_ptr<spOccupationGrid> m_Grid;
    pwdWallData m_Wall;
    spVisitorProfileTable m_Profiles;
    std::vector<std::unique_ptr<pwdFeatureRecord>> m_Features;
    std::vector<std::unique_ptr<saDinosaur>> m_Dinosaurs;
};
