// SPDX-License-Identifier: MIT
// Where imported session records go. Every record is delivered on its own, as soon as it is
// complete, to the shell's delivery (which may write it out at once or collect it). A
// filter may choose and trim the records first (sessions chosen by number or name,
// duplicate tabs left out).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json_value.h"

namespace pellora::import {

// A session record: a JSON object with at least "name"; built records hold exactly
// "name", "notes" and "windows" (the compact JSON text of the window records).
using SessionRecord = json::Value;

// Where a record comes from: a native record is delivered as the file holds it; a built
// one was made by a converting importer (its windows titled "N tabs" by the normaliser).
// A filtered built record was written through the sink's tab filter: the tabs it refused
// are already left out, with the windows they emptied.
enum class RecordOrigin { Native, Built, BuiltFiltered };

// Leaves tabs out of a built record while its windows text is written, so that the text is
// never written whole only to be read and trimmed again. Every tab's address is offered
// once, in order, after the record's session was found well formed; a tab without a text
// address is kept unasked.
class TabFilter {
public:
    virtual ~TabFilter() = default;
    // For one window's tabs, in order: kept[i] (resized to fit) tells whether the tab with
    // address urls[i] stays in the record being built.
    virtual void keepTabs(std::span<const std::string_view> urls, std::vector<std::uint8_t>& kept) = 0;
};

// A record from a converting importer, and whether the sink's tab filter built it.
struct BuiltRecord {
    SessionRecord record;
    RecordOrigin origin = RecordOrigin::Built;

    // The record, built through `filter` when there is one.
    static BuiltRecord builtThrough(const TabFilter* filter, SessionRecord record) {
        return {std::move(record), filter ? RecordOrigin::BuiltFiltered : RecordOrigin::Built};
    }
};

class SessionSink {
public:
    // Takes each record that the filter keeps; may move it away.
    using Delivery = std::function<void(SessionRecord& record)>;
    // Sees each record before it is delivered, with its number in the drop (from 1, counting
    // every record delivered); may change it, or give false to leave it out of the drop.
    using RecordFilter = std::function<bool(SessionRecord& record, std::size_t number, RecordOrigin origin)>;
    // Sees a built record's name, and the number it will have, before its windows are
    // written; may give a tab filter to write them through. It must agree with the record
    // filter on which records are kept.
    using BuildFilter = std::function<TabFilter*(std::string_view name, std::size_t number)>;

    explicit SessionSink(Delivery deliver) : deliver_(std::move(deliver)) {}
    // Appends every record kept to `collected`.
    explicit SessionSink(std::vector<SessionRecord>& collected)
        : deliver_([&collected](SessionRecord& record) { collected.push_back(std::move(record)); }) {}

    void addSessionRecord(SessionRecord record, RecordOrigin origin = RecordOrigin::Built);
    void addSessionRecord(BuiltRecord built) { addSessionRecord(std::move(built.record), built.origin); }

    void setFilter(RecordFilter filter) { filter_ = std::move(filter); }
    void setBuildFilter(BuildFilter filter) { buildFilter_ = std::move(filter); }
    // For the importers: the tab filter to build the next record, named `name`, with; none
    // when its tabs are all written. A record built with it is delivered as BuiltFiltered.
    TabFilter* tabFilterFor(std::string_view name) const {
        return buildFilter_ ? buildFilter_(name, delivered_ + 1) : nullptr;
    }

    // Records delivered in this drop so far, those left out by the filter included.
    std::size_t delivered() const { return delivered_; }

private:
    Delivery deliver_;
    RecordFilter filter_;
    BuildFilter buildFilter_;
    std::size_t delivered_ = 0;
};

}  // namespace pellora::import
