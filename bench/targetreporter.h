// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/// A speed target: the time of one benchmark over the time of its baseline, at most `limit`.
struct BenchTarget
{
    std::string name;
    std::string measured;
    std::string baseline;
    double limit;
};

/// Prints the usual console table, keeps each benchmark's time per iteration (the fastest of
/// its repetitions), and then
/// prints one line per target: "target NAME: RATIO (limit LIMIT) ok" or "... MISSED". All of
/// it goes to standard error, so that the program's own diagnostics on standard output can be
/// dropped.
class TargetReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    /// Prints the target lines; true when every target was met.
    bool reportTargets(const std::vector<BenchTarget> &targets) const;

private:
    std::map<std::string, double> m_secondsPerIteration;
};

/// Prints the line of one target, "target NAME: RATIO (limit LIMIT) ok" or "... MISSED", and
/// tells whether it was met.
bool reportTarget(const std::string &name, double ratio, double limit);

/// Prints the line of a target on a measured quantity, "target NAME: VALUE UNIT (limit LIMIT
/// UNIT) ok" or "... MISSED", and tells whether it was met: at most `limit`.
bool reportLimit(const std::string &name, double value, double limit, const std::string &unit);

/// Runs the benchmarks that the command line selects and prints the targets' lines; 0 when every
/// target was met.
int runBenchmarks(int argc, char **argv, const std::vector<BenchTarget> &targets);
