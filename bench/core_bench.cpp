// SPDX-License-Identifier: MIT
// Micro-benchmarks of the core's hot paths on generated inputs (about 4 MB each):
// JSON read, compact write, sorted pretty write, each importer (through the dispatcher,
// file reading included; the CSV table importer on the CSV style of the native input) and
// each renderer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "formats/text/text_style.h"
#include "import/import_dispatcher.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "record/record_windows.h"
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

// The records of one drop of the native input.
std::vector<import::SessionRecord> collected() {
    std::vector<import::SessionRecord> records;
    import::SessionSink sink(records);
    import::importFile(inputFile(Shape::Native), sink);
    return records;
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

void BM_Import(benchmark::State& state, Shape shape) {
    const std::filesystem::path& path = inputFile(shape);
    for (auto _ : state) {
        std::vector<import::SessionRecord> records;
        import::SessionSink sink(records);
        const Status imported = import::importFile(path, sink).status;
        if (!imported) {
            state.SkipWithError(imported.reason().c_str());
            break;
        }
        benchmark::DoNotOptimize(records);
    }
    setBytes(state, input(shape).size());
}
BENCHMARK_CAPTURE(BM_Import, native, Shape::Native)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, document, Shape::Document)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, dataurl, Shape::DataUrl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, plist_xml, Shape::PlistXml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, plist_bin, Shape::PlistBinary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, bookmarks, Shape::Bookmarks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, markdown, Shape::Markdown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, links, Shape::Links)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, csv, Shape::Csv)->Unit(benchmark::kMillisecond);

// Rendering the records of one drop in a style, the whole text kept.
void BM_Render(benchmark::State& state, exporting::ExportStyle style) {
    const std::vector<import::SessionRecord> records = collected();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = exporting::renderExportText(style, records);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    setBytes(state, size);
}
BENCHMARK_CAPTURE(BM_Render, pellora, exporting::ExportStyle::Pellora)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, readable_json, exporting::ExportStyle::ReadableJson)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, text, exporting::ExportStyle::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, csv, exporting::ExportStyle::Csv)->Unit(benchmark::kMillisecond);
// Sealed: the whole JSON compressed at the end; its bytes are the compressed file's.
BENCHMARK_CAPTURE(BM_Render, firefox, exporting::ExportStyle::Firefox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
