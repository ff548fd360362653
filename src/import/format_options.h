// SPDX-License-Identifier: MIT
// Settings that belong to one format, handed to every import the way libarchive passes
// "format:option=value": the shell names the format and the option, and only that
// format's reader looks at them. Generic code carries them without knowing any.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora::import {

class FormatOptions {
public:
    // Sets `format`'s `option` to `value`, replacing what it was.
    void set(std::string_view format, std::string_view option, std::string_view value);
    // The value `format`'s `option` was set to; none when it was not.
    std::optional<std::string_view> value(std::string_view format, std::string_view option) const;
    // Whether it was set to "on".
    bool isOn(std::string_view format, std::string_view option) const { return value(format, option) == "on"; }

private:
    struct Setting {
        std::string format;
        std::string option;
        std::string value;
    };
    std::vector<Setting> settings_;
};

// What an import is given when the shell sets nothing: every format reads as it does by default.
inline const FormatOptions kNoFormatOptions{};

}  // namespace pellora::import
