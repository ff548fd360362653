// SPDX-License-Identifier: MIT
// The sessions-document importer on any text: it refuses with a reason or builds records.
// The object and array streams under the importers refuse exactly the texts parse()
// refuses, and give the same members and elements. Duplicate tabs left out as records are
// written give what leaving them out afterwards gives.
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/sessions_document/sessions_document_importer.h"
#include "fuzz_support.h"
#include "platform/json_array_stream.h"
#include "platform/json_object_stream.h"
#include "platform/json_reader.h"
#include "records_check.h"

using namespace pellora;

namespace {

void checkObjectStream(std::string_view text) {
    if (!json::startsWithObject(text)) return;
    const Result<json::Value> whole = json::parse(text);
    Result<json::ObjectStream> stream = json::ObjectStream::open(TextBuffer(text));
    fuzz::require(stream.ok() == whole.ok(), "the object stream and parse() disagree on acceptance");
    if (!whole) return;
    const json::Object* expected = whole.value().asObject();
    fuzz::require(expected != nullptr, "a text starting an object parsed as something else");
    json::ObjectStream& read = stream.value();
    fuzz::require(read.size() == expected->size(), "the member count differs");
    for (std::size_t i = 0; i < expected->size(); ++i) {
        const json::Member& member = (*expected)[i];
        fuzz::require(read.key(i) == member.key && read.find(member.key) == i, "a member's key or place differs");
        const std::optional<std::size_t> count = read.objectCount(i);
        fuzz::require(count.has_value() == json::isArrayOfObjects(member.value), "a member's shape differs");
        for (std::size_t e = 0; count && e < *count; ++e) {
            Result<json::Value> element = read.nextElement(i);
            fuzz::require(element.ok() && element.value() == member.value.asArray()->at(e), "an element differs");
        }
        fuzz::require(!read.nextElement(i).ok(), "an element is taken past the end");
        Result<json::Value> value = read.value(i);
        fuzz::require(value.ok() && value.value() == member.value, "a member's value differs");
    }
}

void checkArrayStream(std::string_view text) {
    if (!json::startsWithArray(text)) return;
    const Result<json::Value> whole = json::parse(text);
    Result<json::ArrayStream> stream = json::ArrayStream::open(TextBuffer(text));
    fuzz::require(stream.ok() == whole.ok(), "the array stream and parse() disagree on acceptance");
    if (!whole) return;
    const json::Array* expected = whole.value().asArray();
    fuzz::require(expected != nullptr, "a text starting an array parsed as something else");
    fuzz::require(stream.value().size() == expected->size(), "the element count differs");
    fuzz::require(stream.value().allObjects() == json::isArrayOfObjects(whole.value()), "the shape differs");
    if (!stream.value().allObjects()) return;
    for (const json::Value& element : *expected) {
        Result<json::Value> read = stream.value().next();
        fuzz::require(read.ok() && read.value() == element, "an element differs");
    }
    fuzz::require(!stream.value().next().ok(), "an element is taken past the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    checkObjectStream(text);
    checkArrayStream(text);
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    fuzz::checkStatus(import::importSessionsDocument(text, sink));
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    for (exporting::ExportStyle style : {exporting::ExportStyle::Pellora, exporting::ExportStyle::Text})
        (void)exporting::renderExportText(style, records);
    fuzz::checkDuplicatesLeftOutAlike([&](import::SessionSink& sink) { return import::importSessionsDocument(text, sink); });
    return 0;
}
