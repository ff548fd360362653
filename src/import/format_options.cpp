// SPDX-License-Identifier: MIT
#include "import/format_options.h"

namespace pellora::import {

void FormatOptions::set(std::string_view format, std::string_view option, std::string_view value) {
    for (Setting& setting : settings_) {
        if (setting.format == format && setting.option == option) {
            setting.value = value;
            return;
        }
    }
    settings_.push_back({std::string(format), std::string(option), std::string(value)});
}

std::optional<std::string_view> FormatOptions::value(std::string_view format, std::string_view option) const {
    for (const Setting& setting : settings_)
        if (setting.format == format && setting.option == option) return setting.value;
    return std::nullopt;
}

}  // namespace pellora::import
