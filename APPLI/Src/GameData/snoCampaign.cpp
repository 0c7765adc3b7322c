/*
 * Builds one campaign from its INI document and the mission list that document names. Load reads
 * the text keys, the budget and the sell-back factor, looks up the localised title and
 * description, and then turns the list file into mission names. Problems are reported but never
 * returned to the caller, and the campaign goes on with defaults or without missions. LookUpTexts
 * can run again later because the keys are kept beside the texts.
 */
#include "APPLI/Src/GameData/snoCampaign.h"

#include <cmath>

#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krINI.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

namespace {

// The localised text of the key; empty for an empty key or one without text.
void LookUp(const krString& key, krStringW& text)
{
    // Emptied first, so an empty key does not keep the text of an earlier lookup.
    text.Assign(u"");
    if (!key.IsEmpty())
        koOverlayWidgetInternalCtrl::CopyText(key.GetText(), text);
}

// The value of the key (the section, the defaults, the included base
// document), the default text when none holds it.
void ReadText(krINI& document, const char* section, const char* key, krString& out)
{
    document.Get(section, key, "");
    out.AssignString(document.GetValue());
    // Gives the string an allocated empty text when the assignment left it with none.
    if (!out.IsAllocated())
        out.Assign("");
}

} // namespace

void snoCampaign::Load(const krString& folder, const krString& name)
{
    m_Folder.AssignString(folder);
    // The parts are joined without a separator, so the folder must end in one: "Scenario/Rome/"
    // and "Rome" give "Scenario/Rome/Rome.ini".
    krString path(folder);
    path.Append(name);
    path.AppendText(".ini");
    krINI document;
    // No return here: the reads below still run, so each member gets its default instead of
    // keeping the value of an earlier load.
    if (!document.Load(path))
        krREPORT(krERR_WARNING, "campaign file %s could not be read: the campaign takes its defaults", path.GetText());

    ReadText(document, "BRIEFING", "Title", m_TitleKey);
    ReadText(document, "BRIEFING", "DescriptionText", m_DescriptionKey);
    ReadText(document, "BRIEFING", "EndingText", m_EndingText);
    ReadText(document, "BRIEFING", "EndingVideo", m_EndingVideo);
    ReadText(document, "BRIEFING", "EndingVideoName", m_EndingVideoName);
    ReadText(document, "BRIEFING", "IslandSnapshot", m_IslandSnapshot);
    ReadText(document, "LANDSCAPE", "Island", m_Island);
    krString missionList;
    ReadText(document, "MISSION", "MissionList", missionList);
    ReadText(document, "CONTEXT", "WorldFile", m_WorldFile);
    m_Budget = document.GetInt("CONTEXT", "Budget", kDefaultBudget);
    m_SellBackFactor = document.GetFloat("CONTEXT", "SellBackFactor", kDefaultSellBackFactor);
    // A factor that is not a finite number would spread through every sale.
    if (!std::isfinite(m_SellBackFactor)) {
        krREPORT(krERR_WARNING, "%s: SellBackFactor is not a finite number, %g taken", path.GetText(),
                 static_cast<double>(kDefaultSellBackFactor));
        m_SellBackFactor = kDefaultSellBackFactor;
    }
    // Has to come after the title and description keys are read, and before the early returns
    // below, so that a campaign without missions still has its texts.
    LookUpTexts();

    // Cleared before the first return, so loading again never leaves the missions of the previous
    // document.
    m_MissionList.clear();
    if (missionList.IsEmpty())
        return;
    krString listPath(folder);
    listPath.Append(missionList);
    krString text;
    if (!LoadTxtFile(text, listPath)) {
        krREPORT(krERR_WARNING, "mission list %s could not be read: the campaign has no mission", listPath.GetText());
        return;
    }
    // Comments go before blank lines, because a line holding only a comment becomes blank once it
    // is stripped.
    text.StripComments("//");
    text.RemoveBlankLines();
    krStringList lines;
    lines.SplitLines(text);
    for (krString& line : lines) {
        // Removes the blanks left between a name and a stripped comment; a line of nothing but
        // blanks ends up empty and is passed over.
        line.TrimRightSpace();
        if (line.IsEmpty())
            continue;
        // Tested before adding, so 256 missions fit and the next non-empty line gives one warning
        // and ends the loop.
        if (m_MissionList.size() >= kMaxMissions) {
            krREPORT(krERR_WARNING, "mission list %s names more than %d missions: the rest are left out",
                     listPath.GetText(), kMaxMissions);
            break;
        }
        m_MissionList.push_back(line);
    }
}

// Overwrites both texts from their keys, so changes made in place through GetDescription are lost
// and must be made again.
void snoCampaign::LookUpTexts()
{
    LookUp(m_TitleKey, m_Title);
    LookUp(m_DescriptionKey, m_Description);
}
