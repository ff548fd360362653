// SPDX-License-Identifier: MIT
#include "formats/firefox/firefox_session_text.h"

#include <algorithm>

#include "formats/firefox/firefox_group_colors.h"
#include "platform/json_writer.h"
#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

using record::OutlineTab;

bool pinned(const OutlineTab& tab) { return tab.pinned.value_or(false); }

void appendText(std::string& out, std::string_view text) { json::appendQuoted(out, text, json::Slash::Plain); }

// A tab's state without its closing brace. {"3":{}} is the system principal, serialised.
void appendTabState(std::string& out, const OutlineTab& tab, bool isPinned, std::string_view groupId) {
    out += R"({"entries":[{"url":)";
    appendText(out, *tab.url);
    if (!tab.title.empty()) {
        out += R"(,"title":)";
        appendText(out, tab.title);
    }
    out += R"(,"triggeringPrincipal_base64":"{\"3\":{}}"}],"index":1,"pinned":)";
    out += isPinned ? "true" : "false";
    out += R"(,"hidden":false)";
    if (groupId.empty()) return;
    out += R"(,"groupId":)";
    appendText(out, groupId);
}

void appendGroupHead(std::string& out, std::string_view id, std::string_view name, std::string_view color,
                     bool collapsed) {
    out += R"({"id":)";
    appendText(out, id);
    out += R"(,"name":)";
    appendText(out, name);
    out += R"(,"color":)";
    appendText(out, color);
    out += R"(,"collapsed":)";
    out += collapsed ? "true" : "false";
}

// Writes tabs one after another and finds the one to select.
class TabList {
public:
    explicit TabList(std::string& out) : out_(out) {}

    void add(const OutlineTab& tab, std::string_view groupId) {
        if (written_++ > 0) out_ += ',';
        appendTabState(out_, tab, pinned(tab), groupId);
        out_ += '}';
        if (selected_ == 0 && tab.active.value_or(false)) selected_ = written_;
    }
    std::size_t selected() const { return std::max<std::size_t>(selected_, 1); }

private:
    std::string& out_;
    std::size_t written_ = 0;
    std::size_t selected_ = 0;
};

}  // namespace

void appendOpenWindow(std::string& out, std::span<const FirefoxPart> parts, FirefoxGroupIds& ids) {
    out += R"({"tabs":[)";
    TabList tabs(out);
    for (const FirefoxPart& part : parts)
        for (const OutlineTab& tab : part.window->tabs)
            if (opensInFirefox(tab) && pinned(tab)) tabs.add(tab, {});
    std::string groups;
    std::size_t position = 0;
    for (const FirefoxPart& part : parts) {
        std::string id;  // given when the group's first tab is written: a group of pinned tabs alone is none
        for (const OutlineTab& tab : part.window->tabs) {
            if (!opensInFirefox(tab) || pinned(tab)) continue;
            if (part.grouped && id.empty()) {
                id = ids.next();
                if (position > 0) groups += ',';
                appendGroupHead(groups, id, part.name, firefoxGroupColor(part.color, position++), part.collapsed);
                groups += '}';
            }
            tabs.add(tab, id);
        }
    }
    out += R"(],"selected":)";
    out += std::to_string(tabs.selected());
    out += R"(,"groups":[)";
    out += groups;
    out += R"(],"_closedTabs":[],"closedGroups":[]})";
}

void appendSavedGroup(std::string& out, const FirefoxPart& part, std::string_view name, std::size_t position,
                      FirefoxGroupIds& ids) {
    const std::string id = ids.next();
    appendGroupHead(out, id, name, firefoxGroupColor(part.color, position), part.collapsed);
    out += R"(,"saved":true,"closedAt":0,"tabs":[)";
    std::size_t written = 0;
    for (const OutlineTab& tab : part.window->tabs) {
        if (!opensInFirefox(tab)) continue;
        if (written > 0) out += ',';
        out += R"({"state":)";
        appendTabState(out, tab, false, id);
        out += R"(},"title":)";
        appendText(out, record::linkText(tab));
        out += R"(,"closedAt":0,"closedId":0,"pos":)";
        out += std::to_string(written++);
        out += R"(,"sourceWindowId":"","closedInTabGroupId":)";
        appendText(out, id);
        out += '}';
    }
    out += "]}";
}

}  // namespace pellora::exporting
