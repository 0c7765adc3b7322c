// One campaign of the menu's campaign list: its briefing texts, its island,
// its ending video, the park it starts in and its missions in play order.
// Read from the campaign's own INI document (which may take the keys it
// lacks from the shared "CampaignBase.ini" it includes) and the text file
// listing its missions.
#pragma once
#include <cstdint>

#include "core/krString.h"

class snoCampaign {
public:
    // Keys a campaign document may lack take these.
    static constexpr std::int32_t kDefaultBudget = 5000;
    static constexpr float kDefaultSellBackFactor = 1.0f;
    // Most missions a mission list may hold; further lines are reported and
    // left out.
    static constexpr int kMaxMissions = 256;

    snoCampaign() = default;
    snoCampaign(const snoCampaign&) = delete;
    snoCampaign& operator=(const snoCampaign&) = delete;

    // Reads folder + name + ".ini" and the mission list it names (relative to
    // the folder). A missing document gives every key its default; a missing
    // mission list gives no mission. The title and the description are the
    // localised texts of their keys (empty for a key without text).
    void Load(const krString& folder, const krString& name);
    // Looks the title and the description up again from their keys, for a
    // campaign read before the localised texts were loaded.
    void LookUpTexts();

    // The scenario folder, the campaign name and "/".
    const krString& GetFolder() const { return m_Folder; }
    const krStringW& GetTitle() const { return m_Title; }
    const krString& GetTitleKey() const { return m_TitleKey; }
    const krString& GetDescriptionKey() const { return m_DescriptionKey; }
    // The menu rewrites the description in place (its "\n" sequences become
    // line breaks), hence the mutable access.
    krStringW& GetDescription() { return m_Description; }
    const krStringW& GetDescription() const { return m_Description; }
    // Localised key of the text shown when the campaign is won.
    const krString& GetEndingText() const { return m_EndingText; }
    // File name under "data/video/" played after the campaign.
    const krString& GetEndingVideo() const { return m_EndingVideo; }
    // The name the cinematics page shows for the ending video (a localised
    // key).
    const krString& GetEndingVideoName() const { return m_EndingVideoName; }
    const krString& GetCinematicName() const { return m_EndingVideoName; }
    const krString& GetIslandSnapshot() const { return m_IslandSnapshot; }
    // The island's name as written; the menu lower-cases it for the name of
    // the island picture.
    const krString& GetIsland() const { return m_Island; }
    // Relative to the campaign folder.
    const krString& GetWorldFile() const { return m_WorldFile; }
    // One mission name per entry, in play order.
    const krStringList& GetMissionList() const { return m_MissionList; }
    int GetMissionCount() const { return m_MissionList.size(); }
    std::int32_t GetBudget() const { return m_Budget; }
    float GetSellBackFactor() const { return m_SellBackFactor; }

private:
    krString m_Folder;
    krString m_TitleKey;
    krString m_DescriptionKey;
    krStringW m_Title;
    krStringW m_Description;
    krString m_EndingText;
    krString m_EndingVideo;
    krString m_EndingVideoName;
    krString m_IslandSnapshot;
    krString m_Island;
    krString m_WorldFile;
    krStringList m_MissionList;
    std::int32_t m_Budget = kDefaultBudget;
    float m_SellBackFactor = kDefaultSellBackFactor;
};
