// SPDX-License-Identifier: MIT
#include "formats/chromium_bookmarks/chromium_bookmarks_style.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/bookmarks/bookmarks_style.h"
#include "formats/chromium_bookmarks/bookmarks_checksum.h"
#include "platform/json_writer.h"
#include "platform/uuid.h"
#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

// The permanent folders' GUIDs (Chromium's bookmark_uuids.cc).
constexpr std::string_view kBarGuid = "0bc5d13f-2cba-5d74-951f-3f233fe6c908";
constexpr std::string_view kOtherGuid = "82b081ec-3dd3-529c-8475-ab6c344590dd";
constexpr std::string_view kMobileGuid = "4cf2e351-0e85-532b-bb37-df045d8f8d0f";
// Id 4 is Chromium's, for the folder a policy manages.
constexpr std::size_t kFirstOwnId = 5;
// Microseconds from 1601-01-01, where Chromium's times start, to 1970-01-01.
constexpr std::int64_t kWindowsEpochMicroseconds = 11644473600000000;

void appendText(std::string& out, std::string_view text) { json::appendQuoted(out, text, json::Slash::Plain); }

class ChromiumBookmarksSteps final : public StyleSteps {
public:
    void start(StyleRun& run) override;
    void record(StyleRun& run, const json::Value& record) override;
    void finish(StyleRun& run) override;

private:
    // A node's members after its children (or its address), as Chromium orders them.
    void appendTail(std::string& out, std::string_view id, std::string_view name, bool folder,
                    std::string_view guid = {});
    void appendLink(std::string& out, const record::OutlineTab& tab);
    std::string nextId() { return std::to_string(nextId_++); }
    // Fresh for each export, told apart by a count in the last twelve hex digits.
    std::string nextGuid();

    BookmarksChecksum checksum_;
    std::size_t nextId_ = kFirstOwnId;
    std::string time_;
    std::string guidStart_;
    std::uint64_t guidNode_ = 0;
};

std::string ChromiumBookmarksSteps::nextGuid() {
    char node[13];
    std::snprintf(node, sizeof node, "%012llx", static_cast<unsigned long long>(guidNode_++ & 0xFFFFFFFFFFFFull));
    return guidStart_ + node;
}

void ChromiumBookmarksSteps::appendTail(std::string& out, std::string_view id, std::string_view name, bool folder,
                                        std::string_view guid) {
    out += R"("date_added":")" + time_ + R"(","date_last_used":"0",)";
    if (folder) out += R"("date_modified":")" + time_ + R"(",)";
    out += R"("guid":")";
    if (guid.empty()) out += nextGuid();
    else out += guid;
    out += R"(","id":")";
    out += id;
    out += R"(","name":)";
    appendText(out, name);
    out += folder ? R"(,"type":"folder"})" : R"(,"type":"url",)";
}

void ChromiumBookmarksSteps::appendLink(std::string& out, const record::OutlineTab& tab) {
    const std::string id = nextId();
    checksum_.addLink(id, tab.title, *tab.url);
    out += '{';
    appendTail(out, id, tab.title, false);
    out += R"("url":)";
    appendText(out, *tab.url);
    out += '}';
}

void ChromiumBookmarksSteps::start(StyleRun& run) {
    using namespace std::chrono;
    const std::int64_t now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    time_ = std::to_string(now + kWindowsEpochMicroseconds);
    std::string base = makeRandomUuid();
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    guidStart_ = base.substr(0, 24);
    guidNode_ = std::stoull(base.substr(24), nullptr, 16);
    checksum_.addFolder("1", "Bookmarks bar");
    checksum_.addFolder(std::to_string(kFirstOwnId), kBookmarksTopFolder);
    nextId_ = kFirstOwnId + 1;
    run.out += R"({"roots":{"bookmark_bar":{"children":[{"children":[)";
}

void ChromiumBookmarksSteps::record(StyleRun& run, const json::Value& record) {
    std::string& out = run.out;
    if (run.number > 1) out += ',';
    const std::string sessionId = nextId();
    const std::string sessionName = record::sessionHeading(record, run.number);
    checksum_.addFolder(sessionId, sessionName);
    out += R"({"children":[)";
    std::size_t windowNumber = 0;
    for (const record::OutlineWindow& window : record::readOutline(record, run.outline)) {
        const std::string windowId = nextId();
        const std::string windowName = record::windowHeading(window, ++windowNumber);
        checksum_.addFolder(windowId, windowName);
        out += windowNumber > 1 ? R"(,{"children":[)" : R"({"children":[)";
        bool first = true;
        for (const record::OutlineTab& tab : window.tabs) {
            if (!tab.url) continue;
            if (!first) out += ',';
            first = false;
            appendLink(out, tab);
        }
        out += "],";
        appendTail(out, windowId, windowName, true);
        if (run.handOnWhenFull) run.handOnWhenFull();
    }
    out += "],";
    appendTail(out, sessionId, sessionName, true);
}

void ChromiumBookmarksSteps::finish(StyleRun& run) {
    std::string& out = run.out;
    out += "],";
    appendTail(out, std::to_string(kFirstOwnId), kBookmarksTopFolder, true);
    out += "],";
    appendTail(out, "1", "Bookmarks bar", true, kBarGuid);
    checksum_.addFolder("2", "Other bookmarks");
    checksum_.addFolder("3", "Mobile bookmarks");
    out += R"(,"other":{"children":[],)";
    appendTail(out, "2", "Other bookmarks", true, kOtherGuid);
    out += R"(,"synced":{"children":[],)";
    appendTail(out, "3", "Mobile bookmarks", true, kMobileGuid);
    out += R"(},"version":1,"checksum":")" + checksum_.hex() + "\"}";
}

}  // namespace

const StyleWriter kChromiumBookmarksWriter{beginSteps<ChromiumBookmarksSteps>};

}  // namespace pellora::exporting
