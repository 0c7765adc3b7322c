// What a show's runs offered the visitors: the show's appeal sampled at
// regular intervals during a run (219 samples at most), the spectators of
// each profile over the last five runs and the average appeal the samples
// give, which seats copy and visitors rate the show by.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuAttraction/stElement.h"

class krStream;
class saFieldReader;
class saFieldWriter;
class spOccupantSet;
class spVisitorProfileTable;

class stShowStatistics {
public:
    static constexpr std::int32_t kSampleCapacity = 219;
    static constexpr std::int32_t kRunCount = 5;
    using IntList = stList<std::int32_t>;

    explicit stShowStatistics(const spVisitorProfileTable* profiles);
    virtual ~stShowStatistics();
    stShowStatistics(const stShowStatistics&) = delete;
    stShowStatistics& operator=(const stShowStatistics&) = delete;

    // Nothing is read with the world-file flag from version 45 on. Counts
    // beyond the statistics' own sizes (5 runs, 5 scores, 219 samples, the
    // current profiles) are refused; a refused or short form leaves the
    // statistics as they were and answers false.
    virtual bool Load(krStream& stream, std::int32_t version, bool worldFile);
    // Nothing is written with the world-file flag.
    virtual bool Save(krStream& stream, bool worldFile) const;

    // A visitor profile was added to the park.
    void AddProfile();
    // A new run of the duration: the next run record (the oldest is dropped
    // after five), no sample yet.
    void StartRun(float runDuration);
    // The run of the duration goes on (after a load): its sample interval
    // again, the samples as they are.
    void ResumeRun(float runDuration);
    // Samples the appeal once per interval while room is left.
    void Update(float timeStep, const saVisitorAppeal& appeal);
    // Counts the visitors of the bound buildings by profile into the run's
    // record and computes the averages. Refused (false) before any run has
    // started.
    bool EndRun(const stList<spOccupantSet*>& boundSets);
    void ClearSamples();
    // Sum of the samples x sqrt(n / 219) / n: the mean of a full run, scaled
    // down for a run sampled in part.
    void ComputeAverages();
    int GetFavouriteProfile() const { return m_Average.GetFavouriteProfile(); }

    std::int32_t GetProfileCount() const { return static_cast<std::int32_t>(m_ProfileSamples.size()); }
    // The run record of run r (0 the oldest).
    const IntList& GetRunRecord(int r) const { return m_RunRecords[static_cast<std::size_t>(r)]; }

    float m_SampleTimer = 0.0f;
    float m_SampleInterval = 0.0f;
    std::int32_t m_RunIndex = -1;
    std::int32_t m_SampleCount = 0;
    std::int32_t m_SampleCapacity = kSampleCapacity;
    stList<IntList> m_RunRecords;
    float* m_ScoreSamples[saNEED_COUNT] = {};
    stList<float*> m_ProfileSamples;
    std::int32_t m_Sampled = 0;
    const spVisitorProfileTable* m_pProfiles = nullptr;
    saVisitorAppeal m_Average;

private:
    // The saved form: the run index and run records, the sample timer and
    // count, the score samples and the profile samples, each grid with its
    // counts, read or written by one routine (saStreamIO.h); grids are kept
    // row by row, their rows at the full width the statistics hold.
    struct SavedForm {
        std::int32_t m_RunIndex = 0;
        std::int32_t m_Runs = 0;
        std::int32_t m_RunProfiles = 0;
        stList<std::int32_t> m_Records;
        float m_Timer = 0.0f;
        std::int32_t m_Count = 0;
        std::int32_t m_Arrays = 0;
        std::int32_t m_Capacity = 0;
        stList<float> m_Scores;
        std::int32_t m_SampledProfiles = 0;
        std::int32_t m_ProfileCapacity = 0;
        stList<float> m_Interests;
    };
    // The form's defaults: full counts, every value 0.
    SavedForm EmptyForm() const;
    SavedForm CurrentForm() const;
    // False (reported) when a loaded form ends early or a count is beyond
    // what the statistics hold.
    template <class IO>
    bool SavedFields(IO& io, SavedForm& f) const;

    float* NewSampleArray();
};
