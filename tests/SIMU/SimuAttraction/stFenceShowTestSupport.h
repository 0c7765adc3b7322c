// Support of the fence and show tests: the memory manager and error
// registry, the id registry and dinosaur slots, a small occupation grid, a
// wall record of 4-cell sections, feature records made by kind, and
// dinosaurs of a chosen size class and diet.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/SimuActor/saDinosaurTestSupport.h"

namespace sttest {

// Occurrences of the text in the captured output.
inline int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class AttractionTest : public saGeneticsTest {
protected:
    void SetUp() override
    {
        saGeneticsTest::SetUp();
        saIDProvider::Create();
        saDinoIDConverter::Create(64);
        port::srand(1);
        m_Table = satest::MakeTable();
        m_Phenotype = satest::MakePhenotype(&m_Table);
        m_Wall.m_SectionLength = 4;
        m_Wall.m_Strength = 10;
        m_Wall.m_Price = 50;
        m_pGrid = std::make_unique<spOccupationGrid>(64, 64, 1.0f);
    }
    void TearDown() override
    {
        m_Dinos.clear();
        m_Features.clear();
        m_Foods.clear();
        m_pGrid.reset();
        saDinoIDConverter::Destroy();
        saIDProvider::Destroy();
        saGeneticsTest::TearDown();
    }

    // A feature record of the kind, width x depth cells of the shape.
    pwdFeatureRecord* Feature(const char* kind, int width = 1, int depth = 1, int shape = 0)
    {
        m_Features.push_back(std::make_unique<pwdFeatureRecord>());
        pwdFeatureRecord* f = m_Features.back().get();
        f->m_Data.m_Kind.Assign(kind);
        f->m_Data.m_Width = width;
        f->m_Data.m_Depth = depth;
        f->m_Data.m_CellShape = shape;
        f->m_Data.m_HitPoints = 10;
        f->m_Data.m_CageSizeClass = 3;
        return f;
    }
    pwdFeatureRecord* JudgeFeature(int kind)
    {
        pwdFeatureRecord* f = Feature("Judge");
        f->m_Data.m_JudgeParam = kind;
        return f;
    }
    pwdFeatureRecord* WaypointFeature(int team)
    {
        pwdFeatureRecord* f = Feature("Waypoint");
        f->m_Data.m_WaypointTeam = team;
        return f;
    }
    pwdFoodSourceRecord* Food(float nutrition, float maximum, int key)
    {
        m_Foods.push_back(std::make_unique<pwdFoodSourceRecord>());
        pwdFoodSourceRecord* r = m_Foods.back().get();
        r->m_Data.m_Nutrition = nutrition;
        r->m_Data.m_MaxQuantity = maximum;
        r->m_Data.m_Key = key;
        return r;
    }

    // A dinosaur of the size class and diet at the cell, or not placed (at
    // a corner of the grid far from the attractions) when x < 0.
    saDinosaur& NewDino(int sizeClass = 1, int diet = 0, int x = -1, int y = -1)
    {
        saPhenotype p = m_Phenotype;
        p.m_SizeCategory = sizeClass;
        p.m_Diet = diet;
        m_Dinos.push_back(std::make_unique<saDinosaur>(p, saGenotype(), spOCC_DINOSAUR, m_pGrid.get(), nullptr, nullptr,
                                                       m_Appeal, nullptr, 0));
        saDinosaur& d = *m_Dinos.back();
        const float east[2] = {1.0f, 0.0f};
        if (x < 0) {
            x = 62;
            y = 62;
        }
        d.SetCell(x, y, east);
        return d;
    }

    std::uint16_t Cell(int x, int y) const { return m_pGrid->At(x, y); }

    saActionTable m_Table;
    saPhenotype m_Phenotype;
    saVisitorAppeal m_Appeal{4.0f};
    pwdWallData m_Wall;
    spVisitorProfileTable m_Profiles;
    std::unique_ptr<spOccupationGrid> m_pGrid;
    std::deque<std::unique_ptr<pwdFeatureRecord>> m_Features;
    std::deque<std::unique_ptr<pwdFoodSourceRecord>> m_Foods;
    std::vector<std::unique_ptr<saDinosaur>> m_Dinos;
};

} // namespace sttest
