// The files a visit and the import read and write: the whole database of
// 100 profiles, named in its identities file, loaded and saved, and the
// import of a NEWUSER.DAT at its line limit.

#include <benchmark/benchmark.h>

#include "admin/import.hpp"
#include "admin/newuser_analysis.hpp"
#include "terminal/console.hpp"
#include "files/text_file.hpp"
#include "data/database_save.hpp"
#include "data/door_config.hpp"
#include "data/profile_identities.hpp"
#include "data/profile_table.hpp"
#include "sample_data.hpp"
#include "screen_terminal.hpp"
#include "temp_dir.hpp"

namespace tavoril::bench {
namespace {

using test::TempDir;
using test::writeFile;

void writeDatabase(const std::vector<ProfileRecord>& profiles) {
    writeFile(DatabaseFileName, databaseBytes(profiles));
    writeFile(IdentitiesFileName, identitiesBytes(profiles));
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

void LoadDatabase(benchmark::State& state) {
    TempDir folder;
    writeDatabase(livedInProfiles());
    ProfileTable table;
    for (auto _ : state) benchmark::DoNotOptimize(loadDatabase(table, CallerAlias));
}
BENCHMARK(LoadDatabase)->Unit(benchmark::kMicrosecond);

// A visit's save, the load before it not timed: the caller's occupation
// changed, so both files are written, each synced before it is renamed
// over the old one, and the disk's sync time is most of it.
void SaveDatabase(benchmark::State& state) {
    TempDir folder;
    writeDatabase(livedInProfiles());
    bool odd = false;
    for (auto _ : state) {
        state.PauseTiming();
        ProfileTable table;
        const int caller = loadDatabase(table, CallerAlias);
        table[caller].occupation = (odd = !odd) ? "Sailor" : "Welder";
        state.ResumeTiming();
        saveDatabase(table);
    }
}
BENCHMARK(SaveDatabase)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The save of a visit that changed nothing: the file read again under the
// lock, the merge, the bytes compared, nothing written.
void SaveUnchanged(benchmark::State& state) {
    TempDir folder;
    writeDatabase(livedInProfiles());
    for (auto _ : state) {
        state.PauseTiming();
        ProfileTable table;
        loadDatabase(table, CallerAlias);
        state.ResumeTiming();
        saveDatabase(table);
    }
}
BENCHMARK(SaveUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

void AnalyseNewUsers(benchmark::State& state) {
    const std::vector<std::string> lines = newUserLines();
    for (auto _ : state) benchmark::DoNotOptimize(analyseNewUsers(lines, [] {}));
}
BENCHMARK(AnalyseNewUsers)->Unit(benchmark::kMicrosecond);

// The whole mode on a database of 90 profiles, with every progress mark on
// the console: reading, analysis, merging, the save and its sync.
void RunImport(benchmark::State& state) {
    TempDir folder;
    const std::string database = databaseBytes(livedInProfiles(MaxProfiles - 10));
    writeFile(IdentitiesFileName, identitiesBytes(livedInProfiles(MaxProfiles - 10)));
    writeFile("NEWUSER.DAT", joinLines(newUserLines()));
    DoorConfig config = installerDefaults();
    ScreenTerminal terminal;
    Console con(terminal, "12-22-2026", {"/import"});
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(DatabaseFileName, database);
        state.ResumeTiming();
        runImport(con, config);
        con.flush();
    }
    state.counters["bytes_sent"] = static_cast<double>(terminal.takeSent()) / static_cast<double>(state.iterations());
}
BENCHMARK(RunImport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavoril::bench
