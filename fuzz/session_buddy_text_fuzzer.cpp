// SPDX-License-Identifier: MIT
// Session Buddy's text reader on any text: it refuses with a reason and delivers nothing, or
// builds records; a text it is told by starts as no JSON and no link lines do. Duplicate tabs
// left out as records are written give what leaving them out afterwards gives.
#include "formats/link_lines/link_lines_importer.h"
#include "formats/session_buddy/session_buddy_text_importer.h"
#include "fuzz_support.h"
#include "import/session_normaliser.h"
#include "platform/json_reader.h"
#include "platform/text_file.h"
#include "records_check.h"

using namespace pellora;

namespace {

Status importText(std::string_view text, import::SessionSink& sink) {
    return import::importNamed(import::importSessionBuddyText, TextBuffer(text), "fuzz", sink).status;
}

// Whether every window is titled by its count of tabs: none was named by the text.
bool onlyCountedTitles(const std::vector<json::Value>& records, std::string_view text) {
    for (const json::Value& record : records) {
        const Result<json::Value> windows = json::parse(*record.find("windows")->asString());
        for (const json::Value& window : *windows.value().asArray()) {
            const std::string& title = *window.find("title")->asString();
            if (title != import::windowTitle(window.find("tabs")->asArray()->size()) || text.find(title) != std::string_view::npos)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    if (!isValidUtf8(text)) return 0;
    if (import::startsLikeSessionBuddyText(text)) {
        const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
        fuzz::require(first != std::string_view::npos && text[first] != '{' && text[first] != '[',
                      "JSON taken for Session Buddy's text");
    }
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    const Status read = importText(text, sink);
    fuzz::checkStatus(read);
    fuzz::require(read.ok() || records.empty(), "a refused text delivered records");
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    if (read && onlyCountedTitles(records, text))
        fuzz::checkDuplicatesLeftOutAlike([&](import::SessionSink& filtered) { return importText(text, filtered); });
    return 0;
}
