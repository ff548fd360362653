// SPDX-License-Identifier: MIT
#include "export/text_lines.h"

#include "export/record_windows.h"

namespace pellora::exporting {

void appendTextLines(std::span<const json::OutlineWindow> windows, std::vector<std::string>& sessionsURLS) {
    sessionsURLS.emplace_back(kSessionHeader);
    for (const json::OutlineWindow& window : windows) {
        if (!window.hasTabList) continue;
        sessionsURLS.emplace_back(kWindowHeader);
        for (const json::OutlineTab& tab : window.tabs)
            if (tab.url) sessionsURLS.emplace_back(*tab.url);
        sessionsURLS.emplace_back("\n");
    }
    sessionsURLS.emplace_back("\n\n");
}

}  // namespace pellora::exporting
