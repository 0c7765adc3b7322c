// Missions: reading the mission document, setting the park up and the
// periodic check of the objectives.
#include "APPLI/Src/Scenario/snoMission.h"

#include <cstdlib>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/Scenario/snoParkPort.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krINI.h"
#include "core/krNumber.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

namespace {

// Number of the keys Buildings0.., Features0.., Shows0.., DinoStore0..,
// Eggs0.. a mission reads; of FoodSources only two.
constexpr int kListKeys = 10;
constexpr int kFoodSourceKeys = 2;
// The mission panel among the information panels.
constexpr std::int32_t kMissionPanel = 6;

// "", "Medium" or "Hard": the key suffix of the difficulty.
const char* DifficultySuffix(std::int32_t difficulty)
{
    // Any other value, 0 included, gives the plain key. For the base "Budget", difficulty 1 reads
    // "BudgetMedium" and difficulty 0 reads "Budget".
    return difficulty == 1 ? "Medium" : difficulty == 2 ? "Hard" : "";
}

void KeyName(krString& out, const char* base, int number)
{
    // Assign drops the old text, so one string can be reused through a loop: base "Eggs" and
    // number 3 give "Eggs3".
    out.Assign(base);
    out.AppendValue(number, "%d");
}

// Every word of the keys base0 .. base(n-1) of the section, in order.
void CollectWords(krINI& ini, const char* section, const char* base, int n, krStringList& out)
{
    krString key;
    krStringList words;
    // A gap in the numbers does not end the scan: with n = 10, keys 0 and 7 are both read when the
    // ones between are missing. The words are appended to out, so a caller that reuses its list
    // must empty it first.
    for (int i = 0; i < n; ++i) {
        KeyName(key, base, i);
        ini.GetStringList(section, key.GetText(), words);
        for (const krString& word : words)
            out.push_back(word);
    }
}

// The words of a text, at most n of them from the position on; false when
// fewer than n were left (the group is incomplete).
bool ReadGroup(const krString& text, int& position, krString* words, int n)
{
    // The position moves on with each word read, so repeated calls walk through the text group by
    // group. With n = 3, a text of five words gives one full group, and the two words left over
    // are dropped.
    for (int i = 0; i < n; ++i)
        if (!words[i].ReadWord(text, position))
            return false;
    return true;
}

} // namespace

// The objectives need the park as owner before they are evaluated. Texts and objectives stay empty
// until Load, and checks start with Begin.
snoMission::snoMission(snoParkPort* park, std::int32_t difficulty) : m_Difficulty(difficulty), m_pPark(park)
{
    for (snoObjective& objective : m_Objectives)
        objective.SetOwner(park);
    m_Bankrupt.SetOwner(park);
}

void snoMission::Load(const char* folder, const char* name, bool setUpPark)
{
    krString path(folder ? folder : "");
    path.AppendText(name ? name : "");
    path.AppendText(".ini");
    krINI ini;
    // An unreadable document does not stop the load: the mission then has no objectives, and the
    // interface switches keep their default of true.
    if (!ini.Load(path))
        krREPORT(krERR_WARNING, "Mission: \"%s\" cannot be read, every key takes its default", path.GetText());
    // A second load into the same mission starts from empty slots.
    for (snoObjective& objective : m_Objectives)
        objective.Reset();
    m_ObjectiveCount = 0;

    ini.Get("BRIEFING", "Title", "");
    // The reader holds the value of the last Get only, so each text is copied before the next key
    // is asked for.
    m_Title.Assign(ini.GetValueText());
    ini.Get("BRIEFING", "DescriptionText", "");
    m_Description.Assign(ini.GetValueText());
    ini.Get("BRIEFING", "HintText", "");
    m_Hint.Assign(ini.GetValueText());

    krString key;
    for (int slot = 0; slot < kObjectiveSlots; ++slot) {
        // Slots count from 0 and keys from 1: slot 0 reads "Objective1_Desc" and then
        // "Objective1".
        KeyName(key, "Objective", slot + 1);
        key.AppendText("_Desc");
        ini.Get("OBJECTIVES", key.GetText(), "");
        // The description decides whether a slot is used. A condition line without a description
        // is skipped and not counted.
        if (ini.GetValue().IsEmpty())
            continue;
        m_Objectives[slot].SetDescription(ini.GetValueText());
        KeyName(key, "Objective", slot + 1);
        ini.Get("OBJECTIVES", key.GetText(), "");
        const krString line(ini.GetValueText());
        m_Objectives[slot].Parse(line.GetText());
        ++m_ObjectiveCount;
    }

    // The panel holds one row per defined slot, in slot order; each slot
    // remembers its row so that a check never lights a row that was not
    // appended when the defined slots leave a gap.
    std::int32_t rows = 0;
    if (m_pPark) {
        m_pPark->ClearMissionPanel();
        m_pPark->SetMissionBriefing(m_Title.GetText(), m_Description.GetText(), m_Hint.GetText());
    }
    for (int slot = 0; slot < kObjectiveSlots; ++slot) {
        m_PanelRow[slot] = -1;
        if (!m_Objectives[slot].IsDefined())
            continue;
        // With slots 0 and 2 defined and slot 1 empty, the rows become 0, -1 and 1, so slot 2
        // lights the second row of the panel.
        m_PanelRow[slot] = rows++;
        if (m_pPark)
            m_pPark->AddMissionObjective(m_Objectives[slot].GetDescription().GetText());
    }

    // Bankruptcy is watched in every loaded mission without being named in the document. It takes
    // no objective slot, is not counted and has no panel row. It is parsed on each load because
    // Clear resets it.
    m_Bankrupt.Parse("bankrupt");

    if (setUpPark)
        SetUpPark(ini);

    // The switches are read even when the park is not set up, so a mission restored from a save
    // gets its interface back. A missing key leaves its part open.
    const bool laboratory = ini.GetBool("INTERFACE", "Laboratory", true);
    const bool show = ini.GetBool("INTERFACE", "Show", true);
    const bool fence = ini.GetBool("INTERFACE", "Fence", true);
    const bool building = ini.GetBool("INTERFACE", "Building", true);
    const bool infrastructure = ini.GetBool("INTERFACE", "Infrastructure", true);
    const bool purchase = ini.GetBool("INTERFACE", "DinoPurchase", true);
    const bool eggSale = ini.GetBool("INTERFACE", "EggSale", true);
    // The arguments are not in the order in which they were read above: show and fence come before
    // the laboratory. All are bools, so the compiler would not notice a swap.
    if (m_pPark)
        m_pPark->SetMissionInterface(show, fence, laboratory, building, infrastructure, purchase, eggSale);
}

void snoMission::SetUpPark(krINI& ini)
{
    spSimuManager* simu = m_pPark ? m_pPark->GetSimuManager() : nullptr;
    pwdWorldManager* world = m_pPark ? m_pPark->GetWorldManager() : nullptr;
    spPark* park = simu ? simu->GetPark() : nullptr;
    pwdDesignDataBase* design = world ? world->GetDesignDataBase() : nullptr;
    // Only the set-up is given up here; Load goes on and still applies the interface switches.
    if (!park || !design) {
        krREPORT(krERR_WARNING, "Mission: no park to set up");
        return;
    }
    const char* suffix = DifficultySuffix(m_Difficulty);
    ReadBudget(ini, suffix, park->GetFinance());
    ReadVisitorProfiles(ini, suffix, simu, design);
    ReadAvailableDesigns(ini, world, design);
    ReadStoreLines(ini);
    if (spLaboratory* laboratory = simu->GetLaboratory()) {
        // Eggs must be stored before Configure, which sizes the fridge to the mission's level.
        ReadFridgeEggs(ini, laboratory);
        laboratory->Configure(ini.GetInt("LABORATORY", "Reproduction", 0), ini.GetInt("LABORATORY", "Modification", 0),
                              ini.GetInt("LABORATORY", "Cloning", 0), ini.GetInt("LABORATORY", "Mutation", 0),
                              ini.GetInt("LABORATORY", "Fridge", 0));
    }
}

// Money: the mission's budget adds to what the park has.
void snoMission::ReadBudget(krINI& ini, const char* suffix, spFinance& finance)
{
    krString key;
    key.Assign("Budget");
    key.AppendText(suffix);
    // A missing key gives a budget of 0, which leaves the balance as it is, and a factor of 1.0.
    const std::int32_t budget = ini.GetInt("CONTEXT", key.GetText(), 0);
    key.Assign("SellBackFactor");
    key.AppendText(suffix);
    const float factor = ini.GetFloat("CONTEXT", key.GetText(), 1.0f);
    // The sum is made in 64 bits because it may leave the int32 range. A balance of 2,147,000,000
    // and a budget of 1,000,000 give 2,148,000,000, which is cut to 2,147,483,647 instead of
    // wrapping to a debt.
    std::int64_t balance = static_cast<std::int64_t>(finance.m_Balance) + budget;
    if (balance > INT32_MAX)
        balance = INT32_MAX;
    else if (balance < INT32_MIN)
        balance = INT32_MIN;
    finance.Init(static_cast<std::int32_t>(balance), factor);
}

// Visitor profiles: triples of name, base weight and maximum.
void snoMission::ReadVisitorProfiles(krINI& ini, const char* suffix, spSimuManager* simu, pwdDesignDataBase* design)
{
    krString key;
    key.Assign("VisProfiles");
    key.AppendText(suffix);
    ini.Get("PROFILES", key.GetText(), "");
    // The loop works on a copy of the text, with the position kept outside the reader.
    const krString profiles(ini.GetValueText());
    krString words[3];
    int position = 0;
    // A skipped profile does not stall the loop: its three words are already consumed, so continue
    // goes on with the next triple.
    while (ReadGroup(profiles, position, words, 3)) {
        const int index = snoObjective::ProfileIndexOf(words[0].GetText());
        const pwdVisitorData* record =
            index < design->m_VisitorTypes.size() ? design->m_VisitorTypes[index].GetKey() : nullptr;
        if (!record) {
            krREPORT(krERR_WARNING, "Mission: visitor profile \"%s\" has no visitor design", words[0].GetText());
            continue;
        }
        const std::int32_t weight = krTextToInt(words[1].GetText());
        const std::int32_t maximum = krTextToInt(words[2].GetText());
        // Every profile named is added, a second one of a kind too. The park
        // keeps its visitors' averages for a fixed number of profiles: past
        // that the profile is reported and left out, and those in play stay.
        const spVisitorProfileTable* table = simu->GetProfiles();
        // The count is asked again for each triple because the profiles added in this loop raise
        // it too.
        if (table && table->GetCount() >= spAVERAGE_PROFILES) {
            krREPORT(krERR_WARNING, "Mission: no room for visitor profile \"%s\", the park has %d already",
                     words[0].GetText(), table->GetCount());
            continue;
        }
        simu->AddVisitorProfile(record, weight, maximum);
    }
}

// Designs: nothing available but what the lists name; then what the player
// may sell.
void snoMission::ReadAvailableDesigns(krINI& ini, pwdWorldManager* world, pwdDesignDataBase* design)
{
    // This has to run before the lists are applied, as it would otherwise switch off again what
    // they name.
    design->SetAllAvailable(0);
    if (world->GetShowDataBase())
        world->GetShowDataBase()->Clear(false);
    krStringList names;
    CollectWords(ini, "BUILDINGS", "Buildings", kListKeys, names);
    design->SetAvailableBuildings(names);
    // CollectWords appends, so the list is emptied before each kind; otherwise building names
    // would be passed on as features.
    names = krStringList();
    CollectWords(ini, "FEATURES", "Features", kListKeys, names);
    design->SetAvailableFeatures(names);
    names = krStringList();
    CollectWords(ini, "FOODSOURCES", "FoodSources", kFoodSourceKeys, names);
    design->SetAvailableFoodSources(names);
    names = krStringList();
    CollectWords(ini, "SHOWS", "Shows", kListKeys, names);
    if (world->GetShowDataBase())
        world->GetShowDataBase()->LoadTemplates(names);

    static const char* const kSelling[pwdSELLING_FLAG_COUNT] = {"Road", "Building",    "Fence",
                                                                "Show", "ShowFeature", "Dinosaur"};
    std::uint8_t selling[pwdSELLING_FLAG_COUNT];
    // The position of a name in kSelling is the index of its flag, so the table must keep the
    // order the design database expects. A missing key allows the sale.
    for (int i = 0; i < pwdSELLING_FLAG_COUNT; ++i)
        selling[i] = ini.GetBool("SELLING", kSelling[i], true) ? 1 : 0;
    design->SetSellingFlags(selling);
}

// The eggs go into the fridge as it is; the laboratory's levels then size it
// for the mission, and an egg in a slot past the new size is lost (the
// fridge reports each one).
void snoMission::ReadFridgeEggs(krINI& ini, spLaboratory* laboratory)
{
    krString key;
    krString words[2];
    for (int i = 0; i < kListKeys; ++i) {
        KeyName(key, "Eggs", i);
        ini.Get("FRIDGE", key.GetText(), "");
        const krString line(ini.GetValueText());
        int position = 0;
        // Each pair is the egg's name followed by its genotype file, and one key may hold several
        // pairs.
        while (ReadGroup(line, position, words, 2)) {
            // The check comes before the path is built, so that a name from the document cannot
            // lead out of the genotype folder.
            if (!spDinosaurStore::IsPlainFileName(words[1].GetText())) {
                krREPORT(krERR_WARNING, "Mission: egg genotype \"%s\" is not a file of the genotype folder",
                         words[1].GetText());
                continue;
            }
            krString path(kGenotypeFolder);
            path.Append(words[1]);
            saGenotype genotype;
            genotype.LoadFile(path.GetText());
            // A full fridge does not end the loop, so each further egg gets its own warning.
            if (laboratory->GetFridge().StoreEgg(genotype, words[0].GetText()) < 0)
                krREPORT(krERR_WARNING, "Mission: the fridge is full, egg \"%s\" is not stored", words[0].GetText());
        }
    }
}

// Serves both the park set-up and ReloadStore, and therefore looks up the store itself. Entries
// are added to what the store already holds; ReloadStore empties it beforehand, the set-up does
// not.
void snoMission::ReadStoreLines(krINI& ini)
{
    spSimuManager* simu = m_pPark ? m_pPark->GetSimuManager() : nullptr;
    spDinosaurStore* store = simu ? simu->GetStore() : nullptr;
    if (!store)
        return;
    krString key, description, stem;
    krString words[3];
    for (int i = 0; i < kListKeys; ++i) {
        KeyName(key, "DinoStore", i);
        ini.Get("DINOSTORE", key.GetText(), "");
        const krString line(ini.GetValueText());
        int position = 0;
        // A group is the display name, a number and the dinosaur's file name.
        while (ReadGroup(line, position, words, 3)) {
            krString name(words[0]);
            // Words end at blanks, so a name of several words is written with underscores:
            // "Big_Rex" becomes "Big Rex". The file name keeps its underscores.
            for (int c = 0; c < name.GetLength(); ++c)
                if (name[c] == '_')
                    name.GetBuffer()[c] = ' ';
            // The description is a text key made from the file name without its extension:
            // "rex.ini" gives "&rex_description".
            krFileFunc::RemoveExtension(stem, words[2]);
            description.Assign("&");
            description.Append(stem);
            description.AppendText("_description");
            store->AddEntry(name.GetText(), krTextToInt(words[1].GetText()), words[2].GetText(), description.GetText());
        }
    }
}

void snoMission::Begin()
{
    if (m_pPark) {
        m_pPark->ResetToNeutral();
        // A mission without objectives opens no panel, as there would be no rows to show.
        if (m_ObjectiveCount > 0)
            m_pPark->ShowInfoPanel(kMissionPanel);
    }
    // From here on Check does its work; after Clear the result is kIdle and Check returns at once.
    // The flags are cleared too, so a win forced before the start is not carried into the mission.
    m_Result = kRunning;
    m_NewlyMet = m_AllMet = m_Failed = m_ForcedWin = 0;
}

void snoMission::Check(float gameSeconds)
{
    // While an outcome panel is open the result is kOutcomeShown, so no second outcome can appear
    // on top of it.
    if (m_Result != kRunning)
        return;
    m_CheckTimer += gameSeconds;
    // The accumulated time must be longer than the period; reaching it exactly waits for the next
    // update. The timer then restarts from 0, and any time over the period is dropped.
    if (!(m_CheckTimer > kCheckPeriod))
        return;
    m_CheckTimer = 0.0f;

    m_Failed = 0;
    const std::int32_t bankruptBefore = m_Bankrupt.GetState();
    // Only the change to failed counts, so the flag is raised at the check that finds the
    // bankruptcy and not again while it lasts.
    if (m_Bankrupt.Evaluate() == snoObjective::kFailed && bankruptBefore != snoObjective::kFailed)
        m_Failed = 1;
    m_AllMet = 0;
    m_NewlyMet = 0;

    // With no objectives m_AllMet stays 0, so such a mission, like a free game without goals, ends
    // only by bankruptcy or a forced win.
    if (m_ObjectiveCount > 0) {
        m_AllMet = 1;
        for (int slot = 0; slot < kObjectiveSlots; ++slot) {
            snoObjective& objective = m_Objectives[slot];
            if (!objective.IsDefined())
                continue;
            const std::int32_t before = objective.GetState();
            const std::int32_t state = objective.Evaluate();
            // This test must stand before the skip of unchanged states, or an objective that
            // simply stays pending would no longer hold back the win. All objectives have to be
            // met at the same check: one that was met and has fallen back counts as unmet.
            if (state != snoObjective::kMet)
                m_AllMet = 0;
            if (state == before)
                continue;
            if (state == snoObjective::kFailed)
                m_Failed = 1;
            else if (state == snoObjective::kMet)
                m_NewlyMet = 1;
            // The flags are set before the row is looked at, so the outcome does not depend on the
            // panel. A failed objective leaves its row as it was.
            const std::int32_t row = m_PanelRow[slot];
            if (!m_pPark || row < 0)
                continue;
            if (state == snoObjective::kMet)
                m_pPark->SetObjectiveMet(row);
            else if (state == snoObjective::kPending || state == snoObjective::kUndefined)
                m_pPark->SetObjectiveUnmet(row);
        }
    }

    // Placed after the evaluation so that it overrides even a failure found in this same check.
    // The request is cleared and works once.
    if (m_ForcedWin) {
        m_AllMet = 1;
        m_NewlyMet = 0;
        m_Failed = 0;
        m_ForcedWin = 0;
    }

    // Failure goes before success, and success before the sound. If one objective is met and
    // another fails in the same check, the mission is lost; when the last one is met, the success
    // panel appears without the warning sound.
    if (m_Failed)
        ShowOutcome("fail", "&MISSION_FAILED", OnFailureClosed);
    else if (m_AllMet)
        ShowOutcome("success", "&MISSION_DONE", OnSuccessClosed);
    else if (m_NewlyMet && m_pPark)
        m_pPark->PlayInterfaceSound("warning");
}

void snoMission::ShowOutcome(const char* sound, const char* textKey, void (*closed)(void*))
{
    // Set before the panel is shown, because the close callback writes the final result over it;
    // the other order could put kOutcomeShown back over that result.
    m_Result = kOutcomeShown;
    if (!m_pPark)
        return;
    m_pPark->PlayInterfaceSound(sound);
    m_pPark->ResetToNeutral();
    // The panel gets this mission as a bare pointer for its callback, so the mission must not be
    // deleted while the panel can still close.
    m_pPark->ShowOutcomePanel(koOverlayWidgetInternalCtrl::GetText(textKey), closed, this);
}

// Empties the mission but keeps the object and its park, so the campaign manager can load the next
// document into it. What the set-up gave the park, such as money and designs, stays.
void snoMission::Clear()
{
    m_Title.Assign("");
    m_Description.Assign("");
    m_Hint.Assign("");
    for (int slot = 0; slot < kObjectiveSlots; ++slot) {
        m_Objectives[slot].Reset();
        // The rows go with the panel cleared below; -1 keeps a check from addressing a row that no
        // longer exists.
        m_PanelRow[slot] = -1;
    }
    m_Bankrupt.Reset();
    m_ObjectiveCount = 0;
    if (m_pPark)
        m_pPark->ClearMissionPanel();
    m_Result = kIdle;
}

void snoMission::ReloadStore(const char* folder, const char* name)
{
    krString path(folder ? folder : "");
    path.AppendText(name ? name : "");
    path.AppendText(".ini");
    krINI ini;
    if (!ini.Load(path))
        krREPORT(krERR_WARNING, "Mission: \"%s\" cannot be read, the store is emptied", path.GetText());
    spSimuManager* simu = m_pPark ? m_pPark->GetSimuManager() : nullptr;
    spDinosaurStore* store = simu ? simu->GetStore() : nullptr;
    if (!store)
        return;
    // The store is emptied even when the document could not be read, since no lines follow then.
    // The stock also becomes unlimited in a campaign, where Start had limited it.
    store->Clear();
    store->SetUnlimitedStock(true);
    ReadStoreLines(ini);
}

void snoMission::OnSuccessClosed(void* data)
{
    // Only the result is recorded here. The campaign manager reads it at its next update, so the
    // next mission is not loaded from inside the panel's own callback.
    if (data)
        static_cast<snoMission*>(data)->m_Result = kSucceeded;
}

void snoMission::OnFailureClosed(void* data)
{
    // The manager's next update turns this into its own failed state and calls the mission-failed
    // handler.
    if (data)
        static_cast<snoMission*>(data)->m_Result = kFailed;
}
