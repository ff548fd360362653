// SPDX-License-Identifier: MIT
// The sessions-document importer on any text: it refuses with a reason or builds records.
// The object stream under it refuses exactly the texts parse() refuses, and gives the
// same members and elements.
#include "export/export_renderer.h"
#include "export/export_style.h"
#include "fuzz_support.h"
#include "import/sessions_document_importer.h"
#include "platform/json_object_stream.h"
#include "platform/json_reader.h"
#include "records_check.h"

using namespace pellora;

namespace {

void checkObjectStream(std::string_view text) {
    if (!json::startsWithObject(text)) return;
    const Result<json::Value> whole = json::parse(text);
    Result<json::ObjectStream> stream = json::ObjectStream::open(TextBuffer(text), "sessions");
    fuzz::require(stream.ok() == whole.ok(), "the object stream and parse() disagree on acceptance");
    if (!whole) return;
    const json::Value& expected = whole.value();
    fuzz::require(expected.isObject(), "a text starting an object parsed as something else");
    fuzz::require(stream.value().empty() == expected.asObject()->empty(), "emptiness differs");
    const json::Value* member = expected.find("sessions");
    fuzz::require(stream.value().hasMember() == (member != nullptr), "the member is found differently");
    const std::optional<std::size_t> count = stream.value().objectCount();
    fuzz::require(count.has_value() == (member && json::isArrayOfObjects(*member)), "the member's shape differs");
    if (!count) return;
    fuzz::require(*count == member->asArray()->size(), "the element count differs");
    for (std::size_t i = 0; i < *count; ++i) {
        Result<json::Value> element = stream.value().next();
        fuzz::require(element.ok() && element.value() == member->asArray()->at(i), "an element differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    checkObjectStream(text);
    for (int style : {exporting::kPelloraStyle, exporting::kTextStyle}) {
        import::DropCollections collections;
        const import::FixedExportStyle preference(style);
        import::SessionSink sink(collections, preference);
        fuzz::checkStatus(import::importSessionsDocument(text, sink));
        for (const json::Value& record : collections.sessions) fuzz::checkBuiltRecord(record);
        (void)exporting::renderExportText(style, collections.sessions, collections.sessionsURLS);
    }
    return 0;
}
