#include "SIMU/Src/SimuAttraction/stCage.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "core/krErrorRegistry.h"

void stRotationDirection(std::int32_t rotation, float direction[2])
{
    static const float kDirections[4][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    const std::int32_t r = rotation & 3;
    direction[0] = kDirections[r][0];
    direction[1] = kDirections[r][1];
}

stCage::stCage(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
               krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stElement(0, x1, y1, rotation, feature, occupationGrid, notifyFlag, id)
{
}

void stCage::Close()
{
    m_CageState = stCAGE_CLOSED;
    m_Progress = 0.0f;
    Notify();
    m_Changed = 1;
}

void stCage::Reset()
{
    stElement::Reset();
    Close();
}

void stCage::BeginBout()
{
    stElement::BeginBout();
    Close();
}

void stCage::Open()
{
    m_CageState = stCAGE_OPENING;
    m_ActionEvent = 1;
    Notify();
    m_Changed = 1;
}

bool stCage::Update(float timeStep)
{
    stElement::Update(timeStep);
    if (m_CageState == stCAGE_OPENING) {
        Notify();
        m_Changed = 1;
        m_Progress += timeStep;
        if (m_Progress > 1.0f) {
            m_Progress = 1.0f;
            m_CageState = stCAGE_OPEN;
            MarkCells(true);
        }
    }
    return false;
}

bool stCage::Accepts(std::int32_t) const { return true; }

bool stCage::CanHold(const saDinosaur* dinosaur) const
{
    if (m_pOccupant || !dinosaur || !m_pFeature)
        return false;
    return dinosaur->GetPhenotype().m_SizeCategory <= m_pFeature->m_Data.m_CageSizeClass;
}

void stCage::ApplyTeam()
{
    if (m_pOccupant)
        m_pOccupant->m_ShowTeam = m_Team;
}

void stCage::PlaceOccupant()
{
    if (!m_pOccupant)
        return;
    float direction[2];
    stRotationDirection(m_Rotation, direction);
    m_pOccupant->MoveToCell(CentreX(), CentreY(), direction);
}

bool stCage::Load(krStream& stream, std::int32_t version)
{
    if (!stElement::Load(stream, version))
        return false;
    saStreamReader in(stream);
    float progress = 0.0f;
    std::int32_t team = 0;
    std::int32_t state = 0;
    std::int32_t occupantId = 0;
    in.Read(progress);
    in.Read(team);
    in.Read(state);
    in.Read(occupantId);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Cage %d: its saved form ends early", m_Id);
        return false;
    }
    if (!std::isfinite(progress) || progress < 0.0f || progress > 1.0f) {
        krREPORT(krERR_WARNING, "Cage %d: invalid opening progress in a save", m_Id);
        progress = 0.0f;
    }
    if (team < 0 || team > 3) {
        krREPORT(krERR_WARNING, "Cage %d: invalid team %d in a save; team 0", m_Id, team);
        team = 0;
    }
    if (state < stCAGE_CLOSED || state > stCAGE_OPEN) {
        krREPORT(krERR_WARNING, "Cage %d: invalid cage state %d in a save; closed", m_Id, state);
        state = stCAGE_CLOSED;
        progress = 0.0f;
    }
    saDinosaur* occupant = nullptr;
    if (occupantId != 0) {
        occupant = stFindDinosaur(occupantId);
        if (!occupant)
            krREPORT(krERR_WARNING, "Cage %d: occupant %d is no dinosaur; the cage is empty", m_Id, occupantId);
    }
    m_Progress = progress;
    m_Team = team;
    m_CageState = state;
    m_pOccupant = occupant;
    if (m_CageState == stCAGE_OPEN)
        MarkCells(true);
    return true;
}

bool stCage::Save(krStream& stream) const
{
    bool ok = stElement::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_Progress);
    out.Write(m_Team);
    out.Write(m_CageState);
    out.Write(m_pOccupant ? m_pOccupant->GetID() : std::int32_t{0});
    return ok && !out.IsFailed();
}
