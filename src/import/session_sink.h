// SPDX-License-Identifier: MIT
// Where imported session records go. Every record is delivered on its own, as soon as it is
// complete, to the shell's delivery (which may write it out at once or collect it). A
// filter may choose and trim the records first (sessions chosen by number or name,
// duplicate tabs left out). What else an import is given and tells back travels beside the
// sink (import_context.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/session_record.h"

namespace pellora::import {

using record::SessionRecord;

// Leaves tabs out of a built record while its windows text is written, so that the text is
// never written whole only to be read and trimmed again. Every tab's address is offered
// once, in order, after the record's session was found well formed; a tab without a text
// address is kept unasked.
class TabFilter {
public:
    virtual ~TabFilter() = default;
    // For one window's tabs, in order: kept[i] (resized to fit) tells whether the tab with
    // address urls[i] stays in the record being built. Gives how many it refused.
    virtual std::size_t keepTabs(std::span<const std::string_view> urls, std::vector<std::uint8_t>& kept) = 0;
};

// What the sink's filter decided for a built record when its name was seen, before its
// windows were written. The importer writes them through `tabFilter` and hands the plan
// back with the record, so that the record is decided by it and not asked about again.
struct BuildPlan {
    bool kept = true;                // false: the record is left out when delivered
    TabFilter* tabFilter = nullptr;  // none: every tab is written
};

// A record from a converting importer, with the plan it was built by.
struct BuiltRecord {
    SessionRecord record;
    BuildPlan plan;
    std::size_t tabsLeftOut = 0;  // the tabs plan.tabFilter refused while it was written
};

// Decides which records of a drop are delivered, and may trim them. Records are numbered
// in the order they reach the sink, from 1, those left out included (as --list and
// --session number them); each is decided once.
class RecordFilter {
public:
    virtual ~RecordFilter() = default;
    // A built record named `name`, the number-th, before its windows are written.
    virtual BuildPlan planBuilt(std::string_view name, std::size_t number) = 0;
    // A native record, the number-th, as its file holds it; may change it. False leaves it out.
    virtual bool keepNative(SessionRecord& record, std::size_t number) = 0;
    // A built record, written by the plan planBuilt gave for it; may change it. False leaves it out.
    virtual bool keepBuilt(BuiltRecord& built) = 0;
};

class SessionSink {
public:
    // Takes each record that the filter keeps; may move it away.
    using Delivery = std::function<void(SessionRecord& record)>;

    explicit SessionSink(Delivery deliver) : deliver_(std::move(deliver)) {}
    // Appends every record kept to `collected`.
    explicit SessionSink(std::vector<SessionRecord>& collected)
        : deliver_([&collected](SessionRecord& record) { collected.push_back(std::move(record)); }) {}

    // A native record: read as its file holds it.
    void addSessionRecord(SessionRecord record);
    // A built record, made by the plan planFor gave for it.
    void addSessionRecord(BuiltRecord built);

    // Every record passes `filter`, which outlives the drop, before it is delivered; without
    // a filter every record is delivered.
    void setFilter(RecordFilter& filter) { filter_ = &filter; }
    // For the importers: the plan to build the next record, named `name`, by. Asked once the
    // record's session is found well formed, so that every record planned is delivered next.
    BuildPlan planFor(std::string_view name) const {
        return filter_ ? filter_->planBuilt(name, delivered_ + 1) : BuildPlan{};
    }

    // Records delivered in this drop so far, those left out by the filter included.
    std::size_t delivered() const { return delivered_; }

private:
    Delivery deliver_;
    RecordFilter* filter_ = nullptr;
    std::size_t delivered_ = 0;
};

}  // namespace pellora::import
