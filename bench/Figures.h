#pragma once
// Each bench's closing lines: every figure of the program beside its floor (the least the same work
// can cost) and their ratio. The benchmark library runs a function several times to settle on a count
// of iterations; the last run's figure is the one kept. Also the pieces every bench's main and timing
// share. Header only: each benchmark is one translation unit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchfig {

struct Figure
{
    std::string unit;
    double floor = -1;   // below 0: not measured
    double program = -1; // below 0: not measured
};

struct Figures
{
    std::vector<std::string> order;
    std::map<std::string, Figure> byLabel;
    Figure& at(const std::string& label)
    {
        if (byLabel.find(label) == byLabel.end())
            order.push_back(label);
        return byLabel[label];
    }
};

inline Figures& figures()
{
    static Figures all;
    return all;
}

inline void setFloor(const std::string& label, double value, const std::string& unit)
{
    Figure& figure = figures().at(label);
    figure.floor = value;
    figure.unit = unit;
}

// Also puts the floor and the ratio beside the program's figure in the benchmark's own line.
inline void setProgram(benchmark::State& state, const std::string& label, double value, const std::string& unit)
{
    Figure& figure = figures().at(label);
    figure.program = value;
    figure.unit = unit;
    if (figure.floor > 0) {
        state.counters["floor_" + unit] = figure.floor;
        state.counters["ratio"] = value / figure.floor;
    }
}

inline void print()
{
    for (const std::string& label : figures().order) {
        const Figure& figure = figures().byLabel[label];
        if (figure.floor > 0 && figure.program >= 0)
            std::printf("%s: floor %.3f %s, program %.3f %s, ratio %.2fx\n", label.c_str(), figure.floor,
                        figure.unit.c_str(), figure.program, figure.unit.c_str(), figure.program / figure.floor);
        else
            std::printf("%s: floor %s, program %s (incomplete run)\n", label.c_str(),
                        figure.floor > 0 ? std::to_string(figure.floor).c_str() : "-",
                        figure.program >= 0 ? std::to_string(figure.program).c_str() : "-");
    }
}

// Takes the benchmark library's arguments out of argv; false, having named them, when others are left.
inline bool initialize(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// The benchmarks registered, then their figures.
inline void runAll()
{
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print();
}

// A bench's whole main after its setup.
inline int run(int& argc, char** argv)
{
    if (!initialize(argc, argv))
        return 1;
    runAll();
    return 0;
}

inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Of an even count, the mean of the middle two; 0 of none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The mean wall time of one iteration of the loop it is made before and read after, in `unit`s of a
// second (1e-6 for microseconds).
class LoopTimer final
{
public:
    explicit LoopTimer(const benchmark::State& state) : m_state(state), m_start(std::chrono::steady_clock::now()) {}
    double mean(double unit) const
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        return m_state.iterations() > 0 ? seconds / double(m_state.iterations()) / unit : 0;
    }

private:
    const benchmark::State& m_state;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace benchfig
