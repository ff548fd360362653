// SPDX-License-Identifier: MIT
// The tab addresses of a windows text, read without building its values: a fast path for
// work that only looks at addresses (leaving out duplicate tabs). It is exact where it
// answers and declines everything unusual, which the caller then reads in full.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace pellora::json {

class TabAddressScanner {
public:
    TabAddressScanner();
    ~TabAddressScanner();
    TabAddressScanner(const TabAddressScanner&) = delete;
    TabAddressScanner& operator=(const TabAddressScanner&) = delete;

    // Calls `visit` with the "url" text of every tab that has one, in order, for a text that
    // is a JSON array of window objects, each with at most one "tabs", an array of tab objects
    // with at most one "url". Gives false for any other text, or when `visit` gives false; the
    // calls made until then are to be disregarded. The texts visited live until the next scan.
    bool scan(std::string_view windowsText, const std::function<bool(std::string_view address)>& visit);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellora::json
