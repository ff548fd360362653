// SPDX-License-Identifier: MIT
#include "record/tab_groups.h"

#include <string.h>

#include <algorithm>

#include "platform/json_reader.h"
#include "platform/json_writer.h"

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

bool mayHoldTabGroups(std::string_view windowsText) {
    // A quotation mark inside a JSON text is escaped, so these bytes can only be the key;
    // every part has it. memmem, for it runs over every record the Pellora style writes.
    static constexpr std::string_view kKey = "\"browserWindow\":";
    return ::memmem(windowsText.data(), windowsText.size(), kKey.data(), kKey.size()) != nullptr;
}

std::optional<std::string> withoutTabGroups(std::string_view windowsText) {
    Result<json::Value> read = json::parse(windowsText);
    if (!read) return std::nullopt;
    json::Value windows = std::move(read).value();
    if (json::Array* list = windows.asArray()) {
        for (json::Value& window : *list) {
            json::Object* members = window.asObject();
            if (!members) continue;
            std::erase_if(*members, [](const json::Member& member) {
                return member.key == "browserWindow" || member.key == "tabGroup";
            });
        }
    }
    std::string text;
    json::appendCompact(text, windows);
    return text;
}

}  // namespace pellora::record
