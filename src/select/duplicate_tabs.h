// SPDX-License-Identifier: MIT
// Leaving out duplicate tabs: a tab whose address came before in the same export (in this
// session or an earlier one) is left out, a window left without tabs by it is left out, and
// so is a session left without windows. Addresses compare exactly, byte for byte: no URL
// normalisation. A record's windows text changes only when a tab was left out of it, and
// then only by what was cut out. As a tab filter it leaves the duplicates out of a built
// record while the importer writes it, which spares reading and writing it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/session_sink.h"
#include "platform/json_value.h"
#include "record/window_outline.h"
#include "select/address_set.h"

namespace pellora::select {

class DuplicateTabs final : public import::TabFilter {
public:
    // The titles of a trimmed record's windows: its own, or counted again ("N tabs") as the
    // importers title the windows they build.
    enum class Titles { Own, Counted };

    // Trims a delivered record; false when nothing of it is left (every tab it had was a
    // duplicate).
    bool leaveOutDuplicates(json::Value& record, Titles titles);
    // Refuses the addresses that came before, and counts their tabs as left out; gives how
    // many it refused.
    std::size_t keepTabs(std::span<const std::string_view> urls, std::vector<std::uint8_t>& kept) override;
    // Whether a record written through keepTabs, which refused `tabsLeftOut` of its tabs,
    // is kept: not when that left it without windows (rather than it having none).
    static bool keepsWritten(const json::Value& record, std::size_t tabsLeftOut);
    // Tabs left out so far.
    std::size_t leftOut() const { return leftOut_; }

private:
    AddressSet seen_;  // every address met so far, once each
    record::WindowOutlineReader outline_;
    std::vector<std::uint8_t> marks_;  // for each tab of the record being read: 1 when left out
    std::vector<std::string_view> urls_;  // the addresses of the record being read, in order
    std::vector<std::uint8_t> isNew_;     // for each of urls_: 1 when it came first
    std::string cut_;                     // the record's windows text without its duplicates
    std::size_t leftOut_ = 0;
};

}  // namespace pellora::select
