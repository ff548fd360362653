// SPDX-License-Identifier: MIT
#include "formats/firefox/firefox_group_colors.h"

#include <algorithm>

#include "record/tab_groups.h"

namespace pellora {
namespace {

constexpr std::string_view kFirefoxGray = "gray";
constexpr std::string_view kRecordGrey = "grey";

bool isRecordColor(std::string_view color) {
    return std::find(std::begin(record::kGroupColors), std::end(record::kGroupColors), color) !=
           std::end(record::kGroupColors);
}

}  // namespace

std::string_view recordGroupColor(std::string_view firefoxColor) {
    if (firefoxColor == kFirefoxGray) return kRecordGrey;
    if (firefoxColor == kRecordGrey) return {};  // not a name Firefox gives
    return isRecordColor(firefoxColor) ? firefoxColor : std::string_view();
}

std::string_view firefoxGroupColor(std::string_view recordColor, std::size_t position) {
    if (recordColor == kRecordGrey) return kFirefoxGray;
    if (!recordColor.empty() && isRecordColor(recordColor)) return recordColor;
    return kFirefoxGroupColors[position % std::size(kFirefoxGroupColors)];
}

}  // namespace pellora
