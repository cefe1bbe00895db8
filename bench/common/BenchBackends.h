#pragma once

#include "TestDatabase.h"
#include "cApplication.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace bench {

// One fixture of type T per backend, made on first use and kept for the run.
template <class T>
std::map<testdb::Backend, T>& PerBackend()
{
    static std::map<testdb::Backend, T> fixtures;
    return fixtures;
}

// The fixture of a backend (members db and app): on first use a company
// database with the shipped schema and an application object over it, then
// fill adds the rest.
template <class T, class Fill>
T& Fixture(testdb::Backend b, Fill fill)
{
    T& f = PerBackend<T>()[b];
    if (!f.db) {
        f.db = std::make_unique<testdb::TestDatabase>(b);
        if (!f.db->ApplyShippedSchema().ok)
            std::abort();
        f.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        f.app->SetDB(&f.db->DB());
        fill(f);
    }
    return f;
}

// Registers fn as name/SQLite and name/MariaDB, runs what the command line
// selects and then drops the fixtures of T (before the MariaDB server stops).
template <class T>
void RunOnBothBackends(int& argc, char** argv, const std::string& name, int iterations,
                       void (*fn)(benchmark::State&, testdb::Backend))
{
    for (testdb::Backend b : {testdb::Backend::SQLite, testdb::Backend::MariaDB})
        benchmark::RegisterBenchmark((name + (b == testdb::Backend::SQLite ? "/SQLite" : "/MariaDB")).c_str(), fn, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PerBackend<T>().clear();
}

} // namespace bench
