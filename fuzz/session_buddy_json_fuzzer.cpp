// SPDX-License-Identifier: MIT
// Session Buddy's JSON reader on any text: it refuses with a reason and delivers nothing, or
// builds records. A text it is told by (within the first 64 KiB it looks at) is one that the
// sessions document's reader refuses, so that none of Pellora's own files is taken from it.
// Duplicate tabs left out as records are written give what leaving them out afterwards gives.
#include "formats/session_buddy/session_buddy_json_importer.h"
#include "formats/sessions_document/sessions_document_importer.h"
#include "fuzz_support.h"
#include "platform/text_file.h"
#include "records_check.h"

using namespace pellora;

namespace {

Status importBuddy(std::string_view text, import::SessionSink& sink) {
    return import::importNamed(import::importSessionBuddyJson, TextBuffer(text), "fuzz", sink).status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    // Only UTF-8 text reaches a text importer.
    if (!isValidUtf8(text)) return 0;
    if (import::startsLikeSessionBuddyJson(text) && size < (std::size_t{64} << 10)) {
        std::vector<json::Value> pellora;
        import::SessionSink sink(pellora);
        fuzz::require(!import::importSessionsDocument(text, sink).ok(), "a sessions document is taken for Session Buddy's");
    }
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    const Status read = importBuddy(text, sink);
    fuzz::checkStatus(read);
    fuzz::require(read.ok() || records.empty(), "a refused file delivered records");
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    // Windows keep titles of their own where a folder has one: compared only without any.
    if (text.find("\"title\"") == std::string_view::npos && text.find("\"name\"") == std::string_view::npos &&
        text.find('\\') == std::string_view::npos)
        fuzz::checkDuplicatesLeftOutAlike([&](import::SessionSink& filtered) { return importBuddy(text, filtered); });
    return 0;
}
