#include "SIMU/Src/SimuAttraction/stShowStatistics.h"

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

void stShowStatistics::StartRun(float runDuration)
{
    m_SampleInterval = runDuration * kIntervalFactor;
    ++m_RunIndex;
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
    if (!(m_SampleTimer > m_SampleInterval) || m_SampleCount >= kSampleCapacity) {
        m_Sampled = 0;
        return;
    }
    m_Sampled = 1;
    m_SampleTimer -= m_SampleInterval;
    const auto i = static_cast<std::size_t>(m_SampleCount);
    for (int s = 0; s < saNEED_COUNT; ++s)
        if (m_ScoreSamples[s])
            m_ScoreSamples[s][i] = appeal.m_Scores[s];
    const std::size_t interests = appeal.m_Interests.size();
    for (std::size_t p = 0; p < m_ProfileSamples.size(); ++p)
        if (m_ProfileSamples[p])
            m_ProfileSamples[p][i] = p < interests ? appeal.m_Interests[p] : 0.0f;
    ++m_SampleCount;
}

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
    if (m_Average.m_Interests.size() < m_ProfileSamples.size())
        m_Average.SetProfileCount(static_cast<int>(m_ProfileSamples.size()));
    for (std::size_t p = 0; p < m_ProfileSamples.size(); ++p)
        m_Average.m_Interests[p] = factor * sum(m_ProfileSamples[p]);
}

bool stShowStatistics::Save(krStream& stream, bool worldFile) const
{
    if (worldFile)
        return true;
    saStreamWriter out(stream);
    out.Write(m_RunIndex);
    const auto profiles = static_cast<std::int32_t>(m_ProfileSamples.size());
    out.Write(static_cast<std::int32_t>(m_RunRecords.size()));
    out.Write(profiles);
    for (const IntList& record : m_RunRecords)
        for (std::int32_t p = 0; p < profiles; ++p)
            out.Write(static_cast<std::size_t>(p) < record.size() ? record[static_cast<std::size_t>(p)] : 0);
    out.Write(m_SampleTimer);
    out.Write(m_SampleCount);
    out.Write(static_cast<std::int32_t>(saNEED_COUNT));
    out.Write(kSampleCapacity);
    for (const float* samples : m_ScoreSamples)
        for (int i = 0; i < kSampleCapacity; ++i)
            out.Write(samples ? samples[i] : 0.0f);
    out.Write(profiles);
    out.Write(kSampleCapacity);
    for (const float* samples : m_ProfileSamples)
        for (int i = 0; i < kSampleCapacity; ++i)
            out.Write(samples ? samples[i] : 0.0f);
    return !out.IsFailed();
}

bool stShowStatistics::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (worldFile && version >= spSAVE_SHOW_STATISTICS)
        return true;
    saStreamReader in(stream);
    const auto profiles = static_cast<std::int32_t>(m_ProfileSamples.size());

    std::int32_t runIndex = 0;
    std::int32_t runs = kRunCount;
    std::int32_t runProfiles = profiles;
    in.Read(runIndex);
    if (version >= spSAVE_SHOW_STATISTICS) {
        in.Read(runs);
        in.Read(runProfiles);
    }
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Show statistics: the saved form ends early");
        return false;
    }
    if (runs < 0 || runs > kRunCount || runProfiles < 0 || runProfiles > profiles) {
        krREPORT(krERR_WARNING, "Show statistics: %d runs of %d profiles saved, at most %d of %d fit", runs,
                 runProfiles, kRunCount, profiles);
        return false;
    }
    stList<IntList> records(kRunCount, IntList(static_cast<std::size_t>(profiles), 0));
    for (std::int32_t r = 0; r < runs; ++r)
        for (std::int32_t p = 0; p < runProfiles; ++p)
            in.Read(records[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)]);

    float timer = 0.0f;
    std::int32_t count = 0;
    std::int32_t arrays = saNEED_COUNT;
    std::int32_t capacity = kSampleCapacity;
    in.Read(timer);
    in.Read(count);
    if (version >= spSAVE_SHOW_STATISTICS) {
        in.Read(arrays);
        in.Read(capacity);
    }
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Show statistics: the saved form ends early");
        return false;
    }
    if (arrays < 0 || arrays > saNEED_COUNT || capacity < 0 || capacity > kSampleCapacity) {
        krREPORT(krERR_WARNING, "Show statistics: %d score arrays of %d samples saved, at most %d of %d fit", arrays,
                 capacity, static_cast<int>(saNEED_COUNT), kSampleCapacity);
        return false;
    }
    // Scratch copies: the statistics change only once the whole form came.
    stList<float> scores(static_cast<std::size_t>(saNEED_COUNT) * kSampleCapacity, 0.0f);
    for (std::int32_t a = 0; a < arrays; ++a)
        in.ReadArray(scores.data() + static_cast<std::size_t>(a) * kSampleCapacity, static_cast<std::size_t>(capacity));

    std::int32_t sampledProfiles = profiles;
    std::int32_t profileCapacity = kSampleCapacity;
    if (version >= spSAVE_SHOW_STATISTICS) {
        in.Read(sampledProfiles);
        in.Read(profileCapacity);
    }
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Show statistics: the saved form ends early");
        return false;
    }
    if (sampledProfiles < 0 || sampledProfiles > profiles || profileCapacity < 0 ||
        profileCapacity > kSampleCapacity) {
        krREPORT(krERR_WARNING, "Show statistics: %d profile arrays of %d samples saved, at most %d of %d fit",
                 sampledProfiles, profileCapacity, profiles, kSampleCapacity);
        return false;
    }
    stList<float> interests(static_cast<std::size_t>(profiles) * kSampleCapacity, 0.0f);
    for (std::int32_t p = 0; p < sampledProfiles; ++p)
        in.ReadArray(interests.data() + static_cast<std::size_t>(p) * kSampleCapacity,
                     static_cast<std::size_t>(profileCapacity));
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Show statistics: the saved samples end early");
        return false;
    }

    if (runIndex < -1 || runIndex >= kRunCount) {
        krREPORT(krERR_WARNING, "Show statistics: invalid run index %d in a save", runIndex);
        runIndex = -1;
    }
    const std::int32_t filled = sampledProfiles > 0 && profileCapacity < capacity ? profileCapacity : capacity;
    if (count < 0 || count > filled) {
        krREPORT(krERR_WARNING, "Show statistics: invalid sample count %d in a save", count);
        count = count < 0 ? 0 : filled;
    }
    if (!std::isfinite(timer) || timer < 0.0f)
        timer = 0.0f;

    m_RunIndex = runIndex;
    m_RunRecords.swap(records);
    m_SampleTimer = timer;
    m_SampleCount = count;
    for (int s = 0; s < saNEED_COUNT; ++s)
        if (m_ScoreSamples[s])
            for (int i = 0; i < kSampleCapacity; ++i)
                m_ScoreSamples[s][i] = scores[static_cast<std::size_t>(s) * kSampleCapacity + i];
    for (std::size_t p = 0; p < m_ProfileSamples.size(); ++p)
        if (m_ProfileSamples[p])
            for (int i = 0; i < kSampleCapacity; ++i)
                m_ProfileSamples[p][i] = interests[p * kSampleCapacity + static_cast<std::size_t>(i)];
    ComputeAverages();
    return true;
}
