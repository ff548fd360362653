// SPDX-License-Identifier: MIT
#include "export/text_lines.h"

#include "export/record_windows.h"

namespace pellora::exporting {

void appendTextLines(const json::Value& record, std::vector<std::string>& sessionsURLS) {
    sessionsURLS.emplace_back(kSessionHeader);
    const std::optional<json::Value> windows = readWindows(record);
    for (const json::Value& window : windowList(windows)) {
        const json::Value* tabs = window.find("tabs");
        if (!tabs || !json::isArrayOfObjects(*tabs)) continue;
        sessionsURLS.emplace_back(kWindowHeader);
        for (const json::Value& tab : *tabs->asArray()) {
            const json::Value* url = tab.find("url");
            if (url && url->isString()) sessionsURLS.push_back(*url->asString());
        }
        sessionsURLS.emplace_back("\n");
    }
    sessionsURLS.emplace_back("\n\n");
}

}  // namespace pellora::exporting
