/*
 * Fills a show arena from a template file or a saved form and links it to its simulated show.
 * ReadTemplate fetches the file's lines, and ReadTemplateLines checks them all before it changes
 * the object. ApplyTeams carries the team table to the cages, which needs Bind to have supplied
 * the simulated show first. ReadForm and WriteForm add the class id and the two saved values to
 * the static resident's form, and ReadForm also handles the separate placement list of the oldest
 * saves.
 */
#include "APPLI/Src/TavoResident/trsShow.h"

#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

std::int32_t trsShow::s_ClassID = trsKIND_SHOW;

rsResident* trsShow::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, trsShow); }

void trsShow::Bind(stShow* show, asShowBehavior* behavior, trsSceneElement* element, trsAttractionSound* emitter)
{
    m_pShow = show;
    m_pBehavior = behavior;
    // The base Bind stores only the parts, so the saved ids are taken here. Binding null clears
    // the pointers but leaves the ids as they were, so they can still be saved.
    BindValues(show, behavior);
    trsStaticResident::Bind(show, element, emitter);
}

namespace {

// The integer at the start of a line.
bool LineInt(const krStringList& lines, int index, std::int32_t& out)
{
    if (index < 0 || index >= lines.size())
        return false;
    int position = 0;
    return krString::ReadInt(out, lines[index], position);
}

// The next integer of a line after position.
bool NextInt(const krString& line, int& position, std::int32_t& out) { return krString::ReadInt(out, line, position); }

} // namespace

bool trsShow::ReadTemplate(const pwdShowTemplate& tmpl)
{
    krStringList lines;
    if (!pwdReadShowLines(tmpl.m_Path.c_str(), lines)) {
        krREPORT(krERR_WARNING, "trsShow: cannot read the show template \"%s\"", tmpl.m_Path.c_str());
        return false;
    }
    return ReadTemplateLines(lines, tmpl.m_Path.c_str());
}

bool trsShow::ReadTemplateLines(const krStringList& lines, const char* name)
{
    // Everything is read into locals first: a file that ends before its
    // counts are satisfied changes nothing.
    std::int32_t value1 = 0, value2 = 0, width = 0, height = 0, design = 0, count = 0, teamCount = 0;
    const bool head = LineInt(lines, 1, value1) && LineInt(lines, 2, value2) && LineInt(lines, 7, width) &&
                      LineInt(lines, 8, height) && LineInt(lines, 9, design) && LineInt(lines, 10, count);
    // Index 11 + count is the team count line, so it must exist too. This one test also covers
    // every placement line indexed in the loop below.
    if (!head || count < 0 || count > pwdSHOW_MAX_PLACEMENTS || 11 + count >= lines.size()) {
        krREPORT(krERR_WARNING, "Bad data in show template \"%s\": header or placement count", name ? name : "");
        return false;
    }
    trsPlacementList placements;
    placements.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const krString& line = lines[11 + i];
        int position = 0;
        trsFeaturePlacement p;
        // A line "5 1 260 704" is feature 5, orientation 1, cell (260, 704).
        if (!NextInt(line, position, p.m_FeatureDesign) || !NextInt(line, position, p.m_Orientation) ||
            !NextInt(line, position, p.m_CellX) || !NextInt(line, position, p.m_CellY)) {
            krREPORT(krERR_WARNING, "Bad data in show template \"%s\": placement line %d", name ? name : "", i);
            return false;
        }
        // A template's placement has no element yet; its second id follows
        // the rule of saves that hold none.
        p.m_SecondID = trsSECOND_ID_OFFSET;
        placements.push_back(p);
    }
    const int teamLine = 11 + count;
    if (!LineInt(lines, teamLine, teamCount) || teamCount < 0 || teamCount > pwdSHOW_MAX_TEAMS ||
        teamLine + 2 * teamCount >= lines.size()) {
        krREPORT(krERR_WARNING, "Bad data in show template \"%s\": team count", name ? name : "");
        return false;
    }
    decltype(m_Teams) teams;
    for (std::int32_t i = 0; i < teamCount; ++i) {
        std::int32_t element = 0, team = 0;
        if (!LineInt(lines, teamLine + 1 + 2 * i, element) || !LineInt(lines, teamLine + 2 + 2 * i, team)) {
            krREPORT(krERR_WARNING, "Bad data in show template \"%s\": team pair %d", name ? name : "", i);
            return false;
        }
        // If an element is listed twice, the later pair wins.
        teams[element] = team;
    }
    // Nothing can be refused from here on, so the members change together. The second corner is
    // worked out from the first corner held now: corner (256, 700) with size 16 by 16 gives (272,
    // 716). Moving the first corner afterwards does not move the second.
    m_DesignIndex = design;
    m_Corner2X = m_Corner1X + width;
    m_Corner2Y = m_Corner1Y + height;
    m_TemplateValue1 = value1;
    m_TemplateValue2 = value2;
    m_Placements = std::move(placements);
    m_Teams = std::move(teams);
    return true;
}

void trsShow::ApplyTeams()
{
    if (!m_pShow)
        return;
    const auto& elements = m_pShow->m_Elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The team table is keyed by the element's position in the simulated show's list, so it
        // matches only while that order is kept.
        const std::int32_t index = static_cast<std::int32_t>(i);
        const std::int32_t team = m_Teams[index]; // an element without entry gets team 0
        // Only cages have a team (and a team border).
        auto* cage = dynamic_cast<stCage*>(elements[i]);
        if (!cage)
            continue;
        m_pShow->SetCageTeam(cage, team);
        if (trsSceneElement* element = GetSceneElement())
            element->ShowTeam(index, team);
    }
}

bool trsShow::ReadForm(trsFormReader& reader, std::int32_t version)
{
    if (!trsStaticResident::ReadForm(reader, version) || !ReadClassTag(reader) ||
        !ReadValues(reader, version, trsSHOW_BEHAVIOR_OFFSET))
        return false;
    // The base form returns before any placements for these saves; their list comes after the
    // class tag and the values instead. Here the cell precedes the orientation, the reverse of the
    // later layout, and no ids are stored.
    if (version < trsSAVE_PLACEMENTS) {
        std::int32_t count = 0;
        if (!reader.ReadCount(count, trsMAX_PLACEMENTS, "the placement count"))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            trsFeaturePlacement p;
            if (!reader.ReadInt32(p.m_FeatureDesign, "a placement's feature") ||
                !reader.ReadInt32(p.m_CellX, "a placement's cell") ||
                !reader.ReadInt32(p.m_CellY, "a placement's cell") ||
                !reader.ReadInt32(p.m_Orientation, "a placement's orientation"))
                return false;
            p.m_SecondID = trsSECOND_ID_OFFSET;
            m_Placements.push_back(p);
        }
    }
    return true;
}

void trsShow::WriteForm(trsFormWriter& writer) const
{
    trsStaticResident::WriteForm(writer);
    // The class id must sit between the base form and the values, where ReadForm calls
    // ReadClassTag.
    writer.WriteInt32(GetClassID());
    WriteValues(writer);
}
