// Saving and loading a character with 300 strands: the whole file path (text, stream, atomic
// write, read back) and the in-memory layers on their own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/nrbf.h"
#include "game/core/file_handler.h"
#include "../tests/game/core/record_samples.h"

namespace {

// Points the process-wide data directory at a fresh folder and silences the log while it lives, so
// a benchmark that touches files must create one before its first save or load.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tresselle-bench-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs this writable string, and path_ takes
        // the name only on success.
        if (::mkdtemp(pattern.data())) path_ = pattern;
        engine::DataDirectory::Set(path_);
        engine::Log::SetEnabled(false);
    }
    ~TempDir() {
        engine::Log::SetEnabled(true);
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the process from a destructor.
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::string path_;
};

const tresselle::CharacterData& Character() {
    // Built on the first call and then shared, so later iterations don't pay for making the 300
    // strands.
    static const tresselle::CharacterData c = tresselle::testing::SampleCharacter(300);
    return c;
}

void BM_SaveCharacter300(benchmark::State& state) {
    TempDir dir;
    for (auto _ : state) {
        bool ok = tresselle::FileHandler::SaveData("0", Character());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_SaveCharacter300)->Unit(benchmark::kMicrosecond);

void BM_LoadCharacter300(benchmark::State& state) {
    TempDir dir;
    // The file to load is written once, outside the timing; after SkipWithError the loop below
    // runs no iterations, so no return is needed.
    if (!tresselle::FileHandler::SaveData("0", Character())) state.SkipWithError("save failed");
    for (auto _ : state) {
        auto c = tresselle::FileHandler::LoadData<tresselle::CharacterData>("0");
        if (!c) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_LoadCharacter300)->Unit(benchmark::kMicrosecond);

void BM_EncodeCharacter300(benchmark::State& state) {
    for (auto _ : state) {
        // Both in-memory layers of a save are timed together, JSON text and then its stream
        // wrapping, with no file and so no TempDir.
        auto bytes = engine::nrbf::WriteString(tresselle::ToJsonText(Character()));
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeCharacter300)->Unit(benchmark::kMicrosecond);

void BM_DecodeCharacter300(benchmark::State& state) {
    const auto bytes = engine::nrbf::WriteString(tresselle::ToJsonText(Character()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        auto stream = engine::nrbf::Read(bytes);
        // The root is a string because WriteString made these bytes, which is what allows
        // dereferencing it unchecked.
        auto c = tresselle::FromJsonText<tresselle::CharacterData>(*stream.stream->RootString());
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_DecodeCharacter300)->Unit(benchmark::kMicrosecond);

}  // namespace
