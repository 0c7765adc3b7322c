// Sets each benchmark figure beside its baseline of the same run. A case
// registered as "<name>/port" is compared with "<name>/baseline" (the same
// name otherwise, thread suffixes included): after the usual table a second
// one lists both wall times and their ratio, and the ratio of their CPU
// times (the steadier figure on a loaded machine, for a case that does its
// work on the timing thread). With repetitions the medians are compared.
// Figures are only printed; no time fails the run.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tavobench {

class BaselineReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median")
                    continue;
                name = name.substr(0, name.size() - std::string("_median").size());
                m_Median[name] = run.GetAdjustedRealTime();
                m_MedianCpu[name] = run.GetAdjustedCPUTime();
            } else {
                m_Single[name] = run.GetAdjustedRealTime();
                m_SingleCpu[name] = run.GetAdjustedCPUTime();
                m_Unit[name] = benchmark::GetTimeUnitString(run.time_unit);
                if (std::find(m_Order.begin(), m_Order.end(), name) == m_Order.end())
                    m_Order.push_back(name);
            }
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        std::printf("\n%-44s %12s %12s %8s %10s\n", "case (port against baseline)", "port", "baseline", "ratio",
                    "cpu ratio");
        for (const std::string& name : m_Order) {
            const std::size_t at = name.find("/port");
            if (at == std::string::npos)
                continue;
            std::string partner = name;
            partner.replace(at, 5, "/baseline");
            double port = 0.0, base = 0.0, portCpu = 0.0, baseCpu = 0.0;
            if (!Time(name, &port) || !Time(partner, &base) || base <= 0.0)
                continue;
            std::string label = Label(name.substr(0, at) + name.substr(at + 5));
            std::printf("%-44s %9.3f %-2s %9.3f %-2s %8.3f", label.c_str(), port, m_Unit[name].c_str(), base,
                        m_Unit[partner].c_str(), port / base);
            if (CpuTime(name, &portCpu) && CpuTime(partner, &baseCpu) && baseCpu > 0.0)
                std::printf(" %10.3f", portCpu / baseCpu);
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    // The case's name without the run settings google-benchmark appends.
    static std::string Label(const std::string& name)
    {
        std::string label;
        std::size_t begin = 0;
        while (begin <= name.size()) {
            std::size_t end = name.find('/', begin);
            if (end == std::string::npos)
                end = name.size();
            const std::string part = name.substr(begin, end - begin);
            if (part.rfind("min_time:", 0) != 0 && part.rfind("min_warmup_time:", 0) != 0 && part != "real_time" &&
                part != "threads:1")
                label += (label.empty() ? "" : "/") + part;
            begin = end + 1;
        }
        return label;
    }

    // The case's median when it was repeated, else its single figure.
    static bool Lookup(const std::map<std::string, double>& medians, const std::map<std::string, double>& singles,
                       const std::string& name, double* time)
    {
        for (const auto* figures : {&medians, &singles})
            if (auto found = figures->find(name); found != figures->end()) {
                *time = found->second;
                return true;
            }
        return false;
    }
    bool Time(const std::string& name, double* time) const { return Lookup(m_Median, m_Single, name, time); }
    bool CpuTime(const std::string& name, double* time) const { return Lookup(m_MedianCpu, m_SingleCpu, name, time); }

    std::map<std::string, double> m_Median, m_MedianCpu;
    std::map<std::string, double> m_Single, m_SingleCpu;
    std::map<std::string, std::string> m_Unit;
    std::vector<std::string> m_Order;
};

// Runs the registered benchmarks with the baseline table at the end.
inline int RunWithBaselines(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BaselineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace tavobench
