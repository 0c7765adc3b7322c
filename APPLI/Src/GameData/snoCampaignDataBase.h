// The campaigns the menu offers and the player's campaign progress: the
// number of campaigns the player may start, kept in the progress file
// "tavo.dat" (one little-endian int32, no header). The application makes it
// at start-up, loads it from "data/design/scenario/" with the progress
// folder "save/" and keeps it until it exits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/snoCampaign.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class snoCampaignDataBase {
public:
    static constexpr const char* kProgressFileName = "tavo.dat";
    static constexpr const char* kCampaignListName = "campaignlist.ini";
    // Most campaigns a campaign list may announce; a larger count is
    // reported and cut to this.
    static constexpr int kMaxCampaigns = 64;
    // A damaged progress file is moved aside as "tavo-damaged.dat", or
    // "tavo-damaged-N.dat" (N from 2 to kMaxKeptAside) when that is taken.
    static constexpr const char* kKeptAsideStem = "tavo-damaged";
    static constexpr const char* kKeptAsideExtension = ".dat";
    static constexpr int kMaxKeptAside = 20;
    // Beside them, the notice of a damaged progress file the player has not
    // yet been told of: "kept <name>" (written before the file is moved to
    // that name, so that a start killed before its message still tells it
    // at the next start), or kNoticeNamesTaken once the player was told that
    // the kept files take every name.
    static constexpr const char* kDamageNoticeName = "tavo-damaged.txt";
    static constexpr const char* kNoticeKept = "kept ";
    static constexpr const char* kNoticeNamesTaken = "told: every name taken";
    // The longest notice read; a longer file is no notice of ours.
    static constexpr long kMaxNoticeSize = 256;
    // The n-th name (from 1 to kMaxKeptAside) a damaged progress file is
    // kept under: "tavo-damaged.dat", then "tavo-damaged-<n>.dat".
    static std::string KeptAsideName(int n);

    // Empty folder and lists, progress 1.
    snoCampaignDataBase();
    ~snoCampaignDataBase();
    snoCampaignDataBase(const snoCampaignDataBase&) = delete;
    snoCampaignDataBase& operator=(const snoCampaignDataBase&) = delete;

    // Reads the progress from progressFolder + "tavo.dat" (made with the value
    // 1 when missing or empty), then scenarioFolder + "campaignlist.ini" (the
    // campaign count, then one campaign name per line) and every campaign of
    // the list from scenarioFolder + name + "/" + name + ".ini". Folders end
    // with "/". A missing or malformed list gives no campaign (reported).
    // The progress is the file's first 32-bit value, whatever follows it. A
    // progress file that is there but cannot be read (no permission, not a
    // regular file, a read error) gives progress 1, is reported, and is then
    // never written over. One that is damaged (shorter than 4 bytes, a value
    // out of range) gives progress 1 and is reported; it is moved aside
    // under the first free name "tavo-damaged[-N].dat" of the progress
    // folder (the notice naming it written first), and the progress is made
    // anew as at a first start. When it cannot be moved aside it is kept
    // where it is and never written over.
    void Load(const krString& scenarioFolder, const krString& progressFolder);
    void Load(const char* scenarioFolder, const char* progressFolder);
    // Writes the progress to progressFolder + "tavo.dat" through a temporary
    // file that replaces the old one only when written whole. False
    // (reported) when the file was not replaced, and always when the file
    // could not be read at the last Load (the player's progress is in it).
    bool SaveProgress(const krString& progressFolder) const;
    bool SaveProgress(const char* progressFolder) const;

    // The number of campaigns the player may start: campaign i is open when
    // i is below it.
    std::int32_t GetProgress() const { return m_Progress; }
    void SetProgress(std::int32_t progress) { m_Progress = progress; }
    // Whether the last Load found a progress file it could not read: it is
    // never written over.
    bool IsProgressUnreadable() const { return m_bProgressUnreadable; }
    // Whether the last Load found the progress file damaged and could not
    // move it aside (GetKeepAsideError says why): it is never written over.
    bool IsProgressDamaged() const { return m_bProgressDamaged; }
    // Where a damaged progress file was moved (the progress folder and the
    // name it was given) that the player has not yet been told of: by the
    // last Load, or by an earlier start that ended before its message was
    // read (its notice says so); empty when there is none.
    const krString& GetKeptAside() const { return m_KeptAside; }
    // Whether the player was told at an earlier start that the damaged files
    // kept before take every name, and the last Load found them all taken
    // again: the start need not say it again.
    bool IsNamesTakenTold() const { return m_bNamesTakenTold; }
    // The player has read the start's message on the damaged progress file:
    // the notice of the file kept aside goes, or, when every name was taken,
    // the notice records that the player knows. False (errno set) when the
    // notice could not be changed (the message then comes again at the next
    // start).
    bool NoteDamageTold(const krString& progressFolder) const;
    // The cause (errno) why the last Load could not move a damaged progress
    // file aside (EEXIST when every name was taken); 0 when it did or had
    // none to move.
    int GetKeepAsideError() const { return m_KeepAsideError; }
    // The cause (errno) why the last Load could not make the missing or
    // empty progress file of a first start (a read-only folder, a full disk);
    // 0 when it did or had nothing to make.
    int GetFirstWriteError() const { return m_FirstWriteError; }
    bool IsCampaignOpen(int index) const { return index >= 0 && index < GetCampaignCount() && index < m_Progress; }

    int GetCampaignCount() const { return static_cast<int>(m_Campaigns.size()); }
    // Null for an index outside the list.
    snoCampaign* GetCampaign(int index);
    const snoCampaign* GetCampaign(int index) const;

    const krString& GetScenarioFolder() const { return m_ScenarioFolder; }
    // The lines of the campaign list without comments and blank lines.
    const krStringList& GetCampaignListLines() const { return m_CampaignListLines; }

    // Every campaign's title and description looked up again (after the
    // localised texts were loaded).
    void LookUpTexts();
    // Frees every campaign and empties the lists; the progress stays.
    void Clear();

    // Public as the game's writers of the progress (campaign end, unlock
    // cheat) and the menu use it.
    std::int32_t m_Progress = 1;

private:
    void LoadProgress(const krString& progressFolder);
    // Moves the damaged progress file to the first free kept-aside name,
    // the notice naming it written before; false (m_KeepAsideError set, the
    // notice as it was, the previous one's text given) when it stays where
    // it is.
    bool KeepAside(const krString& progressFolder, const std::string& notice);

    bool m_bProgressUnreadable = false;
    bool m_bProgressDamaged = false;
    bool m_bNamesTakenTold = false;
    int m_FirstWriteError = 0;
    int m_KeepAsideError = 0;
    krString m_KeptAside;
    krString m_ScenarioFolder;
    krStringList m_CampaignListLines;
    std::vector<snoCampaign*, krMemSTLAllocator<snoCampaign*>> m_Campaigns;
};
