// SPDX-License-Identifier: MIT
// Firefox's session store, fed two ways: the first byte picks whether the rest is a whole
// mozLz4 container (hostile headers and blocks) or JSON that is first wrapped in a sound
// container (hostile session JSON). A sound container gives back exactly what it holds; an
// import refuses with a reason and delivers nothing, or builds records; closed windows and
// tabs only add sessions after the open one; duplicate tabs left out as records are written
// give what leaving them out afterwards gives.
#include <lz4.h>

#include "formats/firefox/firefox_session_importer.h"
#include "formats/firefox/mozlz4.h"
#include "fuzz_support.h"
#include "records_check.h"
#include "support/mozlz4_file.h"

using namespace pellora;

namespace {

struct Imported {
    Status status;
    std::vector<json::Value> records;
};

Imported importJson(std::string_view json, bool readingClosed) {
    Imported imported;
    import::SessionSink sink(imported.records);
    import::FormatOptions options;
    if (readingClosed) options.set(import::kFirefoxFormat, import::kReadClosedOption, "on");
    imported.status = import::importNamed(import::importFirefoxSessionJson, TextBuffer(json), "fuzz", sink, options).status;
    fuzz::checkStatus(imported.status);
    fuzz::require(imported.status.ok() || imported.records.empty(), "a refused session delivered records");
    for (const json::Value& record : imported.records) fuzz::checkBuiltRecord(record);
    return imported;
}

void checkSession(std::string_view json) {
    const Imported open = importJson(json, false);
    const Imported closed = importJson(json, true);
    if (open.status) {
        fuzz::require(open.records.size() == 1, "the open windows are not one session");
        fuzz::require(closed.status.ok() && closed.records.size() == 3, "closed windows and tabs are not two more sessions");
        fuzz::require(fuzz::windowsWithoutUuids(open.records[0]) == fuzz::windowsWithoutUuids(closed.records[0]),
                      "reading closed windows changes the open session");
    }
    // A group's window keeps its own title when tabs are left out, an untitled one is counted
    // again: the two readings compare alike only without groups.
    if (json.find("groupId") == std::string_view::npos) {
        fuzz::checkDuplicatesLeftOutAlike(
            [&](import::SessionSink& sink) { return import::importNamed(import::importFirefoxSessionJson, TextBuffer(json), "fuzz", sink).status; });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = fuzz::asText(data + 1, size - 1);
    if (data[0] & 1) {
        const std::string container = testing::mozLz4File(rest);
        fuzz::require(startsLikeMozLz4(container), "a container without its magic");
        const Result<TextBuffer> decoded = decodeMozLz4(container);
        fuzz::require(decoded.ok() && decoded.value().text() == rest, "a sound container does not give back its bytes");
        checkSession(rest);
        return 0;
    }
    const Result<TextBuffer> decoded = decodeMozLz4(rest);
    if (!decoded) {
        fuzz::checkStatus(decoded.error());
        return 0;
    }
    fuzz::require(rest.size() >= kMozLz4HeaderSize && startsLikeMozLz4(rest), "a container without a header decoded");
    checkSession(decoded.value().text());
    return 0;
}
