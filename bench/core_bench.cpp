// SPDX-License-Identifier: MIT
// Micro-benchmarks of the core's hot paths on generated inputs (about 4 MB each):
// JSON read, compact write, sorted pretty write, each importer (through the dispatcher,
// file reading included) and each renderer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "export/export_renderer.h"
#include "export/export_style.h"
#include "export/record_windows.h"
#include "export/text_lines.h"
#include "import/import_dispatcher.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "session_generator.h"

namespace {

using namespace pellora;
using bench::Shape;

constexpr std::size_t kInputBytes = 4'000'000;

const std::string& input(Shape shape) {
    static std::map<Shape, std::string> inputs;
    auto it = inputs.find(shape);
    if (it == inputs.end()) it = inputs.emplace(shape, bench::generate(shape, kInputBytes)).first;
    return it->second;
}

// The generated input as a file, written once per process into the temporary folder.
const std::filesystem::path& inputFile(Shape shape) {
    static std::map<Shape, std::filesystem::path> files;
    auto it = files.find(shape);
    if (it == files.end()) {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("pellora-bench-" + std::to_string(::getpid()) + "-" +
                                      std::string(bench::shapeName(shape)) + "." +
                                      std::string(bench::shapeExtension(shape)));
        std::ofstream(path, std::ios::binary) << input(shape);
        it = files.emplace(shape, std::move(path)).first;
    }
    return it->second;
}

struct RemoveFiles {
    ~RemoveFiles() {
        for (Shape shape : bench::kAllShapes) {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::temp_directory_path() /
                                        ("pellora-bench-" + std::to_string(::getpid()) + "-" +
                                         std::string(bench::shapeName(shape)) + "." +
                                         std::string(bench::shapeExtension(shape))),
                                    ignored);
        }
    }
} removeFiles;

json::Value parsed(Shape shape) {
    Result<json::Value> value = json::parse(input(shape));
    return value ? std::move(value).value() : json::Value();
}

// The collections of one drop of the native input, in the given style.
import::DropCollections collected(exporting::ExportStyle style) {
    import::DropCollections collections;
    import::FixedExportStyle preference(style);
    import::SessionSink sink(collections, preference);
    import::importFile(inputFile(Shape::Native), sink);
    return collections;
}

void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_JsonRead(benchmark::State& state, Shape shape) {
    const std::string& text = input(shape);
    for (auto _ : state) {
        Result<json::Value> value = json::parse(text);
        if (!value) state.SkipWithError(value.reason().c_str());
        benchmark::DoNotOptimize(value);
    }
    setBytes(state, text.size());
}
BENCHMARK_CAPTURE(BM_JsonRead, native, Shape::Native)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JsonRead, document, Shape::Document)->Unit(benchmark::kMillisecond);

void BM_WriteCompact(benchmark::State& state) {
    const json::Value value = parsed(Shape::Native);
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = json::writeCompact(value);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    setBytes(state, size);
}
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);

void BM_WritePrettySorted(benchmark::State& state) {
    const json::Value value = parsed(Shape::Document);
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = json::writePretty(value);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    setBytes(state, size);
}
BENCHMARK(BM_WritePrettySorted)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state, Shape shape, exporting::ExportStyle style) {
    const std::filesystem::path& path = inputFile(shape);
    for (auto _ : state) {
        import::DropCollections collections;
        import::FixedExportStyle preference(style);
        import::SessionSink sink(collections, preference);
        const Status imported = import::importFile(path, sink);
        if (!imported) {
            state.SkipWithError(imported.reason().c_str());
            break;
        }
        benchmark::DoNotOptimize(collections);
    }
    setBytes(state, input(shape).size());
}
BENCHMARK_CAPTURE(BM_Import, native, Shape::Native, exporting::ExportStyle::Pellora)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, native_text_lines, Shape::Native, exporting::ExportStyle::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, document, Shape::Document, exporting::ExportStyle::Pellora)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, dataurl, Shape::DataUrl, exporting::ExportStyle::Pellora)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, plist_xml, Shape::PlistXml, exporting::ExportStyle::Pellora)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, plist_bin, Shape::PlistBinary, exporting::ExportStyle::Pellora)->Unit(benchmark::kMillisecond);

void BM_RenderPelloraStyle(benchmark::State& state) {
    const import::DropCollections collections = collected(exporting::ExportStyle::Pellora);
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = exporting::renderPelloraStyle(collections.sessions);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    setBytes(state, size);
}
BENCHMARK(BM_RenderPelloraStyle)->Unit(benchmark::kMillisecond);

void BM_RenderReadableJson(benchmark::State& state) {
    const import::DropCollections collections = collected(exporting::ExportStyle::Pellora);
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = exporting::renderReadableJson(collections.sessions);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    setBytes(state, size);
}
BENCHMARK(BM_RenderReadableJson)->Unit(benchmark::kMillisecond);

void BM_AppendTextLines(benchmark::State& state) {
    const import::DropCollections collections = collected(exporting::ExportStyle::Pellora);
    for (auto _ : state) {
        std::vector<std::string> lines;
        json::WindowOutlineReader outline;
        for (const json::Value& record : collections.sessions)
            exporting::appendTextLines(exporting::readOutline(record, outline), lines);
        benchmark::DoNotOptimize(lines);
    }
    setBytes(state, input(Shape::Native).size());
}
BENCHMARK(BM_AppendTextLines)->Unit(benchmark::kMillisecond);

void BM_RenderTextStyle(benchmark::State& state) {
    const import::DropCollections collections = collected(exporting::ExportStyle::Text);
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = exporting::renderTextStyle(collections.sessionsURLS);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    setBytes(state, size);
}
BENCHMARK(BM_RenderTextStyle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
