/*
 * Samples a show's appeal during a run, counts its spectators by profile and turns both into
 * records that can be saved. StartRun opens a record and empties the samples, Update adds samples
 * at the run's interval, and EndRun counts the visitors and has ComputeAverages reduce the samples
 * to one average appeal. Sample arrays, run records and the average all use the same profile
 * index, so they have to grow together. Saving and loading go through a flat scratch form whose
 * fields one shared routine walks in a fixed order, and a load replaces the live values only after
 * the whole form was accepted.
 */
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"

#include <algorithm>
#include <cmath>

#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuBase/spOccupantSet.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace {

// One 218th of the run: 219 samples fill a run.
constexpr float kIntervalFactor = 0.0045871558f;
// The 32-bit float nearest to 1/219.
constexpr float kOneOver219 = 1.0f / 219.0f;

} // namespace

// Hands on null when the allocation fails; the loops that fill, copy or sum samples test each
// array for it, so a missing array simply contributes zeros.
float* stShowStatistics::NewSampleArray()
{
    float* samples = krNEW_ARRAY(krMEM_SLOT_DEFAULT, float, static_cast<std::size_t>(kSampleCapacity));
    if (samples)
        for (int i = 0; i < kSampleCapacity; ++i)
            samples[i] = 0.0f;
    return samples;
}

stShowStatistics::stShowStatistics(const spVisitorProfileTable* profiles) : m_pProfiles(profiles), m_Average(1.0f)
{
    const int n = profiles ? profiles->GetCount() : 0;
    for (float*& samples : m_ScoreSamples)
        samples = NewSampleArray();
    for (int p = 0; p < n; ++p)
        m_ProfileSamples.push_back(NewSampleArray());
    // All five records exist from the start, so a run index from 0 to 4 can be used without a size
    // check.
    m_RunRecords.resize(kRunCount, IntList(static_cast<std::size_t>(n), 0));
    m_Average.SetProfileCount(n);
    ClearSamples();
}

stShowStatistics::~stShowStatistics()
{
    for (float*& samples : m_ScoreSamples) {
        krDELETE_ARRAY(samples);
        samples = nullptr;
    }
    for (float* samples : m_ProfileSamples)
        krDELETE_ARRAY(samples);
    m_ProfileSamples.clear();
}

// The new profile goes to the end of all three tables, which keeps the indexes of the existing
// profiles. Added during a run, it has zeros for the samples already taken.
void stShowStatistics::AddProfile()
{
    m_ProfileSamples.push_back(NewSampleArray());
    for (IntList& record : m_RunRecords)
        record.push_back(0);
    m_Average.AddProfile();
}

void stShowStatistics::ClearSamples()
{
    m_SampleCount = 0;
    m_SampleTimer = 0.0f;
    for (float* samples : m_ScoreSamples)
        if (samples)
            for (int i = 0; i < kSampleCapacity; ++i)
                samples[i] = 0.0f;
    for (float* samples : m_ProfileSamples)
        if (samples)
            for (int i = 0; i < kSampleCapacity; ++i)
                samples[i] = 0.0f;
}

// The interval is not part of the saved form, so after a load this has to be called before Update
// samples again. A run of 109 seconds gives an interval of 0.5 seconds.
void stShowStatistics::ResumeRun(float runDuration) { m_SampleInterval = runDuration * kIntervalFactor; }

void stShowStatistics::StartRun(float runDuration)
{
    ResumeRun(runDuration);
    ++m_RunIndex;
    // The index climbs from -1 to 4 over the first five runs. The sixth would make it 5: the
    // oldest record is erased, an empty one is appended and the index stays at 4, so older runs
    // move down by one.
    if (m_RunIndex > kRunCount - 1) {
        const std::size_t profiles = m_ProfileSamples.size();
        m_RunRecords.erase(m_RunRecords.begin());
        m_RunRecords.push_back(IntList(profiles, 0));
        m_RunIndex = kRunCount - 1;
    }
    ClearSamples();
    for (std::int32_t& count : m_RunRecords[static_cast<std::size_t>(m_RunIndex)])
        count = 0;
}

void stShowStatistics::Update(float timeStep, const saVisitorAppeal& appeal)
{
    m_SampleTimer += timeStep;
    // At most one sample is taken per call. Once the arrays are full the timer still runs, but
    // nothing more is stored.
    if (!(m_SampleTimer > m_SampleInterval) || m_SampleCount >= kSampleCapacity) {
        m_Sampled = 0;
        return;
    }
    m_Sampled = 1;
    // Subtracting the interval instead of clearing the timer keeps the surplus. With an interval
    // of 0.5 and a timer of 0.6, 0.1 counts towards the next sample, so uneven frames do not make
    // the sampling drift.
    m_SampleTimer -= m_SampleInterval;
    const auto i = static_cast<std::size_t>(m_SampleCount);
    for (int s = 0; s < saNEED_COUNT; ++s)
        if (m_ScoreSamples[s])
            m_ScoreSamples[s][i] = appeal.m_Scores[s];
    const std::size_t interests = appeal.m_Interests.size();
    // The appeal may know fewer profiles than the statistics; the missing ones are sampled as 0 so
    // that all arrays stay filled up to the same count.
    for (std::size_t p = 0; p < m_ProfileSamples.size(); ++p)
        if (m_ProfileSamples[p])
            m_ProfileSamples[p][i] = p < interests ? appeal.m_Interests[p] : 0.0f;
    ++m_SampleCount;
}

// Adds to the record that StartRun zeroed, so a second call for the same run would count the
// spectators twice. A visitor found in two of the sets counts in both.
bool stShowStatistics::EndRun(const stList<spOccupantSet*>& boundSets)
{
    m_Sampled = 0;
    if (m_RunIndex < 0) {
        krREPORT(krERR_WARNING, "Show statistics: a run ended that never started");
        return false;
    }
    IntList& record = m_RunRecords[static_cast<std::size_t>(m_RunIndex)];
    for (const spOccupantSet* set : boundSets) {
        if (!set)
            continue;
        for (std::int32_t i = 0; i < set->GetCount(); ++i) {
            saPerson* person = set->Get(i);
            if (!person || !person->IsVisitor())
                continue;
            const std::int32_t profile = static_cast<saVisitor*>(person)->m_ProfileIndex;
            // Visitors whose profile index lies outside the record are left out of the count.
            if (profile >= 0 && static_cast<std::size_t>(profile) < record.size())
                ++record[static_cast<std::size_t>(profile)];
        }
    }
    ComputeAverages();
    return true;
}

void stShowStatistics::ComputeAverages()
{
    const std::int32_t n = m_SampleCount;
    // Without samples the sums are 0, so the factor of 1 gives averages of 0 and the division by
    // zero is avoided.
    float factor = 1.0f;
    if (n > 0)
        factor = std::sqrt(static_cast<float>(n) * kOneOver219) / static_cast<float>(n);
    const auto sum = [n](const float* samples) {
        float total = 0.0f;
        if (samples)
            for (std::int32_t i = 0; i < n; ++i)
                total += samples[i];
        return total;
    };
    for (int s = 0; s < saNEED_COUNT; ++s)
        m_Average.m_Scores[s] = factor * sum(m_ScoreSamples[s]);
    // The average is only ever widened here, which makes the indexing below valid for every
    // sampled profile.
    if (m_Average.m_Interests.size() < m_ProfileSamples.size())
        m_Average.SetProfileCount(static_cast<int>(m_ProfileSamples.size()));
    for (std::size_t p = 0; p < m_ProfileSamples.size(); ++p)
        m_Average.m_Interests[p] = factor * sum(m_ProfileSamples[p]);
}

namespace {

// rows x columns values, row by row, `stride` apart in memory; the two counts
// stand in front of them from spSAVE_SHOW_STATISTICS on (older forms hold
// the full grid the counts' defaults give). A loaded count beyond its
// maximum refuses the form.
template <class IO, class T>
bool GridField(IO& io, std::int32_t& rows, const char* rowName, std::int32_t maxRows, std::int32_t& columns,
               const char* columnName, std::int32_t maxColumns, T* values, std::size_t stride)
{
    io.Field(rows, spSAVE_SHOW_STATISTICS);
    io.Field(columns, spSAVE_SHOW_STATISTICS);
    if constexpr (IO::kLoading) {
        // The failure is tested before the counts are used, since after a short read they cannot
        // be relied on. The limits then keep every write below inside the caller's buffer.
        if (io.IsFailed()) {
            krREPORT(krERR_WARNING, "Show statistics: the saved form ends early");
            return false;
        }
        if (rows < 0 || rows > maxRows || columns < 0 || columns > maxColumns) {
            krREPORT(krERR_WARNING, "Show statistics: %d %s of %d %s saved, at most %d of %d fit", rows, rowName,
                     columns, columnName, maxRows, maxColumns);
            return false;
        }
    }
    // Values are packed in the stream but spread by the stride in memory. With 3 profiles saved
    // and 4 held, the second run's values land at 4, 5 and 6, and 7 keeps its default of 0.
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c)
            io.Field(values[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c)]);
    return true;
}

} // namespace

// The vectors get their full size here because GridField writes into them by position and never
// enlarges them.
stShowStatistics::SavedForm stShowStatistics::EmptyForm() const
{
    const auto profiles = static_cast<std::int32_t>(m_ProfileSamples.size());
    SavedForm f;
    f.m_Runs = kRunCount;
    f.m_RunProfiles = profiles;
    f.m_Records.assign(static_cast<std::size_t>(kRunCount) * static_cast<std::size_t>(profiles), 0);
    f.m_Arrays = saNEED_COUNT;
    f.m_Capacity = kSampleCapacity;
    f.m_Scores.assign(static_cast<std::size_t>(saNEED_COUNT) * kSampleCapacity, 0.0f);
    f.m_SampledProfiles = profiles;
    f.m_ProfileCapacity = kSampleCapacity;
    f.m_Interests.assign(static_cast<std::size_t>(profiles) * kSampleCapacity, 0.0f);
    return f;
}

stShowStatistics::SavedForm stShowStatistics::CurrentForm() const
{
    SavedForm f = EmptyForm();
    const auto profiles = static_cast<std::size_t>(f.m_RunProfiles);
    f.m_RunIndex = m_RunIndex;
    f.m_Runs = static_cast<std::int32_t>(m_RunRecords.size());
    f.m_Records.assign(m_RunRecords.size() * profiles, 0);
    for (std::size_t r = 0; r < m_RunRecords.size(); ++r)
        for (std::size_t p = 0; p < profiles && p < m_RunRecords[r].size(); ++p)
            f.m_Records[r * profiles + p] = m_RunRecords[r][p];
    f.m_Timer = m_SampleTimer;
    f.m_Count = m_SampleCount;
    for (int s = 0; s < saNEED_COUNT; ++s)
        if (m_ScoreSamples[s])
            std::copy_n(m_ScoreSamples[s], kSampleCapacity, f.m_Scores.data() + std::size_t(s) * kSampleCapacity);
    for (std::size_t p = 0; p < profiles; ++p)
        if (m_ProfileSamples[p])
            std::copy_n(m_ProfileSamples[p], kSampleCapacity, f.m_Interests.data() + p * kSampleCapacity);
    return f;
}

// The order of these calls is the stream format, shared by saving and loading.
template <class IO>
bool stShowStatistics::SavedFields(IO& io, SavedForm& f) const
{
    const auto profiles = static_cast<std::int32_t>(m_ProfileSamples.size());
    io.Field(f.m_RunIndex);
    if (!GridField(io, f.m_Runs, "runs", kRunCount, f.m_RunProfiles, "profiles", profiles, f.m_Records.data(),
                   static_cast<std::size_t>(profiles)))
        return false;
    io.Field(f.m_Timer);
    io.Field(f.m_Count);
    if (!GridField(io, f.m_Arrays, "score arrays", static_cast<std::int32_t>(saNEED_COUNT), f.m_Capacity, "samples",
                   kSampleCapacity, f.m_Scores.data(), kSampleCapacity))
        return false;
    if (!GridField(io, f.m_SampledProfiles, "profile arrays", profiles, f.m_ProfileCapacity, "samples", kSampleCapacity,
                   f.m_Interests.data(), kSampleCapacity))
        return false;
    if (io.IsFailed()) {
        krREPORT(krERR_WARNING, "Show statistics: the saved samples end early");
        return false;
    }
    return true;
}

bool stShowStatistics::Save(krStream& stream, bool worldFile) const
{
    if (worldFile)
        return true;
    saFieldWriter out(stream);
    SavedForm f = CurrentForm();
    SavedFields(out, f);
    return !out.IsFailed();
}

bool stShowStatistics::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    // A world file of an earlier version does not return here; its form is read like that of any
    // other save.
    if (worldFile && version >= spSAVE_SHOW_STATISTICS)
        return true;
    // Read into a scratch form: the statistics change only once the whole
    // form came.
    saFieldReader in(stream, version);
    SavedForm f = EmptyForm();
    if (!SavedFields(in, f))
        return false;

    if (f.m_RunIndex < -1 || f.m_RunIndex >= kRunCount) {
        krREPORT(krERR_WARNING, "Show statistics: invalid run index %d in a save", f.m_RunIndex);
        // With -1 EndRun refuses until StartRun has opened a record.
        f.m_RunIndex = -1;
    }
    // The count may not exceed the samples really read. With 200 samples per score array and 150
    // per profile array, 150 is the limit; without profile arrays it is 200.
    const std::int32_t filled =
        f.m_SampledProfiles > 0 && f.m_ProfileCapacity < f.m_Capacity ? f.m_ProfileCapacity : f.m_Capacity;
    if (f.m_Count < 0 || f.m_Count > filled) {
        krREPORT(krERR_WARNING, "Show statistics: invalid sample count %d in a save", f.m_Count);
        f.m_Count = f.m_Count < 0 ? 0 : filled;
    }
    // A timer that is not a number would fail every comparison in Update and stop the sampling for
    // good.
    if (!std::isfinite(f.m_Timer) || f.m_Timer < 0.0f)
        f.m_Timer = 0.0f;

    const auto profiles = m_ProfileSamples.size();
    m_RunIndex = f.m_RunIndex;
    m_RunRecords.assign(kRunCount, IntList(profiles, 0));
    for (std::size_t r = 0; r < m_RunRecords.size(); ++r)
        for (std::size_t p = 0; p < profiles; ++p)
            m_RunRecords[r][p] = f.m_Records[r * profiles + p];
    m_SampleTimer = f.m_Timer;
    m_SampleCount = f.m_Count;
    for (int s = 0; s < saNEED_COUNT; ++s)
        if (m_ScoreSamples[s])
            std::copy_n(f.m_Scores.data() + std::size_t(s) * kSampleCapacity, kSampleCapacity, m_ScoreSamples[s]);
    for (std::size_t p = 0; p < profiles; ++p)
        if (m_ProfileSamples[p])
            std::copy_n(f.m_Interests.data() + p * kSampleCapacity, kSampleCapacity, m_ProfileSamples[p]);
    // The averages are not in the form, so they are derived again from the loaded samples.
    ComputeAverages();
    return true;
}
