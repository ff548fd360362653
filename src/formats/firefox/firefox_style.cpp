// SPDX-License-Identifier: MIT
#include "formats/firefox/firefox_style.h"

#include <string>

#include "formats/firefox/firefox_session_text.h"
#include "formats/firefox/firefox_window_plan.h"
#include "formats/firefox/mozlz4.h"
#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

class FirefoxSessionSteps final : public StyleSteps {
public:
    void start(StyleRun& run) override { run.out += R"({"version":["sessionrestore",1],"windows":[)"; }

    void record(StyleRun& run, const json::Value& record) override {
        for (const FirefoxWindowPlan& window : planner_.plan(record::readOutline(record, run.outline)))
            place(run, record, window);
    }

    void finish(StyleRun& run) override {
        if (saved_ == 0) closeWindows(run.out);
        else run.out += ']';
        run.out += R"(,"session":{"lastUpdate":0,"startTime":0,"recentCrashes":0},"global":{}})";
    }

private:
    // Opens what fits in the budget; from the first part that does not, everything is saved.
    void place(StyleRun& run, const json::Value& record, const FirefoxWindowPlan& window) {
        const std::size_t opened = saved_ > 0 ? 0 : partsThatOpen(window);
        if (opened > 0) {
            if (windows_++ > 0) run.out += ',';
            appendOpenWindow(run.out, window.parts.first(opened), ids_);
            for (const FirefoxPart& part : window.parts.first(opened)) tabs_ += part.tabs;
        }
        for (const FirefoxPart& part : window.parts.subspan(opened)) save(run, record, part);
    }

    std::size_t partsThatOpen(const FirefoxWindowPlan& window) const {
        if (windows_ >= kFirefoxOpenWindows) return 0;
        std::size_t opened = 0;
        for (std::size_t tabs = tabs_; opened < window.parts.size(); ++opened) {
            tabs += window.parts[opened].tabs;
            if (tabs > kFirefoxOpenTabs) break;
        }
        // The first part opens whatever its size, so that Firefox always has a window to show.
        return windows_ == 0 && opened == 0 ? 1 : opened;
    }

    // A saved group is named after its session and its window or group, as Firefox's list
    // of groups shows no more.
    void save(StyleRun& run, const json::Value& record, const FirefoxPart& part) {
        if (saved_++ == 0) {
            closeWindows(run.out);
            run.out += R"(,"savedGroups":[)";
        } else {
            run.out += ',';
        }
        const std::string name = record::sessionHeading(record, run.number) + ": " +
                                 (part.name.empty() ? record::windowHeading(*part.window, part.number) : part.name);
        appendSavedGroup(run.out, part, name, saved_ - 1, ids_);
    }

    void closeWindows(std::string& out) const {
        out += R"(],"selectedWindow":)";
        out += windows_ > 0 ? '1' : '0';
        out += R"(,"_closedWindows":[])";
    }

    FirefoxWindowPlanner planner_;
    FirefoxGroupIds ids_;
    std::size_t windows_ = 0;  // Firefox windows written
    std::size_t tabs_ = 0;     // their tabs
    std::size_t saved_ = 0;    // saved groups written
};

}  // namespace

const StyleWriter kFirefoxSessionWriter{beginSteps<FirefoxSessionSteps>, nullptr, sealInMozLz4};

}  // namespace pellora::exporting
