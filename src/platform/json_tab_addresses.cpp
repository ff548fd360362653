// SPDX-License-Identifier: MIT
#include "platform/json_tab_addresses.h"

#include <string>

#include <simdjson.h>

#include "platform/json_reader.h"

namespace pellora::json {

struct TabAddressScanner::Impl {
    simdjson::dom::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    std::string padded;  // the text with the parser's padding after it
};

namespace {

using Visit = std::function<bool(std::string_view)>;

// The member's value, nothing when absent; false when the key is repeated (a full reading
// keeps one of them by its own rule).
bool onlyMember(simdjson::dom::object object, std::string_view key, simdjson::dom::element& found, bool& present) {
    present = false;
    for (const simdjson::dom::key_value_pair field : object) {
        if (field.key != key) continue;
        if (present) return false;
        present = true;
        found = field.value;
    }
    return true;
}

bool scanWindow(simdjson::dom::object window, const Visit& visit) {
    simdjson::dom::element tabs;
    bool present = false;
    if (!onlyMember(window, "tabs", tabs, present)) return false;
    if (!present || !tabs.is_array()) return true;
    for (const simdjson::dom::element element : simdjson::dom::array(tabs)) {
        if (!element.is_object()) return false;
    }
    for (const simdjson::dom::element element : simdjson::dom::array(tabs)) {
        simdjson::dom::element url;
        if (!onlyMember(simdjson::dom::object(element), "url", url, present)) return false;
        if (present && url.is_string() && !visit(std::string_view(url))) return false;
    }
    return true;
}

}  // namespace

TabAddressScanner::TabAddressScanner() : impl_(std::make_unique<Impl>()) {}
TabAddressScanner::~TabAddressScanner() = default;

bool TabAddressScanner::scan(std::string_view text, const Visit& visit) {
    impl_->padded.assign(text);
    impl_->padded.append(kReadPadding, '\0');
    // The same parser settings as the full reading: whatever it accepts here, that accepts too.
    simdjson::dom::element root;
    if (impl_->parser.parse(impl_->padded.data(), text.size(), false).get(root)) return false;
    if (!root.is_array()) return false;
    for (const simdjson::dom::element window : simdjson::dom::array(root))
        if (!window.is_object()) return false;
    for (const simdjson::dom::element window : simdjson::dom::array(root))
        if (!scanWindow(simdjson::dom::object(window), visit)) return false;
    return true;
}

}  // namespace pellora::json
