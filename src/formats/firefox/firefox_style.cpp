// SPDX-License-Identifier: MIT
#include "formats/firefox/firefox_style.h"

#include <algorithm>
#include <string>

#include "formats/firefox/mozlz4.h"
#include "platform/json_writer.h"
#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

bool opens(const record::OutlineTab& tab) { return tab.url.has_value(); }
bool pinned(const record::OutlineTab& tab) { return tab.pinned.value_or(false); }

// One history entry. Firefox restores no entry without a triggering principal; {"3":{}}
// is the system principal, serialised.
void appendTab(std::string& out, const record::OutlineTab& tab) {
    out += R"({"entries":[{"url":)";
    json::appendQuoted(out, *tab.url, json::Slash::Plain);
    if (!tab.title.empty()) {
        out += R"(,"title":)";
        json::appendQuoted(out, tab.title, json::Slash::Plain);
    }
    out += R"(,"triggeringPrincipal_base64":"{\"3\":{}}"}],"index":1,"pinned":)";
    out += pinned(tab) ? "true" : "false";
    out += R"(,"hidden":false})";
}

// The tabs, pinned ones first; gives the place (from 1) of the tab to select.
std::size_t appendTabs(std::string& out, std::span<const record::OutlineTab> tabs) {
    std::size_t written = 0;
    std::size_t selected = 0;
    for (const bool pinnedOnes : {true, false}) {
        for (const record::OutlineTab& tab : tabs) {
            if (!opens(tab) || pinned(tab) != pinnedOnes) continue;
            if (written++ > 0) out += ',';
            appendTab(out, tab);
            if (selected == 0 && tab.active.value_or(false)) selected = written;
        }
    }
    return std::max<std::size_t>(selected, 1);
}

// The Firefox window of an outline window, "," first when `windowsBefore` is not 0; false
// (nothing written) when the window has no tab with a text address.
bool appendFirefoxWindow(std::string& out, const record::OutlineWindow& window, std::size_t windowsBefore) {
    if (std::none_of(window.tabs.begin(), window.tabs.end(), opens)) return false;
    if (windowsBefore > 0) out += ',';
    out += R"({"tabs":[)";
    const std::size_t selected = appendTabs(out, window.tabs);
    out += R"(],"selected":)";
    out += std::to_string(selected);
    out += R"(,"_closedTabs":[]})";
    return true;
}

class FirefoxSessionSteps final : public StyleSteps {
public:
    void start(StyleRun& run) override { run.out += R"({"version":["sessionrestore",1],"windows":[)"; }

    void record(StyleRun& run, const json::Value& record) override {
        for (const record::OutlineWindow& window : record::readOutline(record, run.outline))
            if (appendFirefoxWindow(run.out, window, windows_)) ++windows_;
    }

    void finish(StyleRun& run) override {
        run.out += R"(],"selectedWindow":)";
        run.out += windows_ > 0 ? '1' : '0';
        run.out += R"(,"_closedWindows":[],"session":{"lastUpdate":0,"startTime":0,"recentCrashes":0},"global":{}})";
    }

private:
    std::size_t windows_ = 0;  // Firefox windows written so far
};

}  // namespace

const StyleWriter kFirefoxSessionWriter{beginSteps<FirefoxSessionSteps>, nullptr, sealInMozLz4};

}  // namespace pellora::exporting
