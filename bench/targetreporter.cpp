// SPDX-License-Identifier: MIT
#include "targetreporter.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

// Gathers benchmark times and judges them against targets. The library hands finished runs to the
// reporter, which keeps one time per name; once all benchmarks have run, each target looks up its
// two names and compares the ratio with its limit. A target's names must therefore equal the keys
// built here exactly.
void TargetReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Aggregates of repetitions, such as a mean, are not iteration runs, and zero iterations
        // would divide by zero.
        if (run.run_type != Run::RT_Iteration || run.iterations == 0)
            continue;
        // Of repeated runs the fastest counts: the others were slowed by something else.
        const double seconds = run.real_accumulated_time / double(run.iterations);
        // The key leaves out the suffixes for repetitions or minimum time: function "parse" with
        // argument 8 gives "parse/8".
        const std::string &arguments = run.run_name.args;
        const std::string name
            = run.run_name.function_name + (arguments.empty() ? "" : "/" + arguments);
        const auto [kept, added] = m_secondsPerIteration.try_emplace(name, seconds);
        if (!added)
            kept->second = std::min(kept->second, seconds);
    }
}

bool TargetReporter::reportTargets(const std::vector<BenchTarget> &targets) const
{
    bool met = true;
    for (const BenchTarget &target : targets) {
        const auto measured = m_secondsPerIteration.find(target.measured);
        const auto baseline = m_secondsPerIteration.find(target.baseline);
        // A target also lands here when the command line's filter leaves out either benchmark.
        if (measured == m_secondsPerIteration.end() || baseline == m_secondsPerIteration.end()) {
            std::fprintf(stderr, "target %s: not measured (limit %.2f) MISSED\n",
                target.name.c_str(), target.limit);
            met = false;
            continue;
        }
        // The call stands before the && so that a target's line is printed even after an earlier
        // one was missed.
        met = reportTarget(target.name, measured->second / baseline->second, target.limit) && met;
    }
    return met;
}

bool reportTarget(const std::string &name, double ratio, double limit)
{
    // The unrounded ratio is compared: 2.004 against 2 prints as 2.00 and is still missed.
    const bool ok = ratio <= limit;
    std::fprintf(stderr, "target %s: %.2f (limit %.2f) %s\n", name.c_str(), ratio, limit,
        ok ? "ok" : "MISSED");
    return ok;
}

bool reportLimit(const std::string &name, double value, double limit, const std::string &unit)
{
    const bool ok = value <= limit;
    std::fprintf(stderr, "target %s: %.0f %s (limit %.0f %s) %s\n", name.c_str(), value,
        unit.c_str(), limit, unit.c_str(), ok ? "ok" : "MISSED");
    return ok;
}

int runBenchmarks(int argc, char **argv, const std::vector<BenchTarget> &targets)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.reportTargets(targets) ? 0 : 1;
}
