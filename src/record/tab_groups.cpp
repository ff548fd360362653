// SPDX-License-Identifier: MIT
#include "record/tab_groups.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"

namespace pellora::record {

std::string groupWindowTitle(std::string_view name, std::string_view color) {
    if (!name.empty()) return std::string(name);
    if (!color.empty()) return std::string(color) + " group";
    return "tab group";
}

std::vector<std::span<const OutlineWindow>> browserWindows(std::span<const OutlineWindow> windows) {
    std::vector<std::span<const OutlineWindow>> joined;
    for (std::size_t i = 0; i < windows.size();) {
        std::size_t end = i + 1;
        if (windows[i].browserWindow)
            while (end < windows.size() && windows[end].browserWindow == windows[i].browserWindow) ++end;
        joined.push_back(windows.subspan(i, end - i));
        i = end;
    }
    return joined;
}

namespace {

namespace ondemand = simdjson::ondemand;

// A stretch of the text to leave out: a member, with one comma beside it.
struct Cut {
    std::size_t from, to;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Takes the comma before the member, or else the one after it, so that what is left is JSON.
Cut withComma(std::string_view text, Cut cut) {
    std::size_t before = cut.from;
    while (before > 0 && isSpace(text[before - 1])) --before;
    if (before > 0 && text[before - 1] == ',') return {before - 1, cut.to};
    std::size_t after = cut.to;
    while (after < text.size() && isSpace(text[after])) ++after;
    if (after < text.size() && text[after] == ',') return {cut.from, after + 1};
    return cut;
}

// Where a member's value ends in the text that `base` starts.
simdjson::error_code valueEnd(ondemand::value value, const char* base, std::size_t& end) {
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return e;
    std::string_view raw;
    if (type == ondemand::json_type::object) {
        ondemand::object object;
        if (auto e = value.get_object().get(object)) return e;
        if (auto e = object.raw_json().get(raw)) return e;
    } else if (type == ondemand::json_type::array) {
        ondemand::array array;
        if (auto e = value.get_array().get(array)) return e;
        if (auto e = array.raw_json().get(raw)) return e;
    } else {
        raw = value.raw_json_token();
    }
    end = static_cast<std::size_t>(raw.data() + raw.size() - base);
    return simdjson::SUCCESS;
}

// The windows' "browserWindow" and "tabGroup" members, each with a comma, in order; none
// when the text is no JSON array (as far as the walk over it reads: what lies below a
// window's members is skipped by its brackets). `text` has the parser's padding after it.
simdjson::error_code findMembers(std::string_view text, std::vector<Cut>& cuts) {
    ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    ondemand::document document;
    if (auto e = parser.iterate(text.data(), text.size(), text.size() + kReadPadding).get(document)) return e;
    ondemand::array windows;
    if (auto e = document.get_array().get(windows)) return e;
    for (auto element : windows) {
        ondemand::object window;
        if (element.get_object().get(window)) continue;  // not a window: nothing to take out
        for (auto field : window) {
            if (auto e = field.error()) return e;
            ondemand::field& member = field.value_unsafe();
            // Where the key stands, taken before unescaping it lets the raw key go.
            const char* keyStart = member.key().raw() - 1;
            std::string_view key;
            if (auto e = member.unescaped_key().get(key)) return e;
            if (key != "browserWindow" && key != "tabGroup") continue;
            Cut cut{static_cast<std::size_t>(keyStart - text.data()), 0};
            if (auto e = valueEnd(member.value(), text.data(), cut.to)) return e;
            cuts.push_back(withComma(text, cut));
        }
    }
    return json::detail::checkNothingFollows(document) ? simdjson::SUCCESS : simdjson::TAPE_ERROR;
}

std::optional<std::vector<Cut>> membersToCut(std::string_view text) {
    std::vector<Cut> cuts;
    if (findMembers(text, cuts)) return std::nullopt;
    return cuts;
}

}  // namespace

bool mayHoldTabGroups(std::string_view windowsText) {
    // A quotation mark inside a JSON text is escaped, so these bytes can only be the key;
    // every part has it. memmem, for it runs over every record the Pellora style writes.
    static constexpr std::string_view kKey = "\"browserWindow\":";
    return ::memmem(windowsText.data(), windowsText.size(), kKey.data(), kKey.size()) != nullptr;
}

std::optional<std::string> withoutTabGroups(std::string_view windowsText) {
    const std::string_view body = json::detail::skipByteOrderMark(windowsText);
    std::string padded;
    padded.reserve(body.size() + kReadPadding);
    padded.assign(body);
    padded.append(kReadPadding, '\0');
    const std::optional<std::vector<Cut>> cuts = membersToCut(std::string_view(padded.data(), body.size()));
    if (!cuts) return std::nullopt;
    std::string text;
    text.reserve(body.size());
    std::size_t kept = 0;
    for (const Cut& cut : *cuts) {
        if (cut.to <= kept) continue;
        text.append(body.substr(kept, cut.from > kept ? cut.from - kept : 0));
        kept = cut.to;
    }
    text.append(body.substr(kept));
    return text;
}

}  // namespace pellora::record
