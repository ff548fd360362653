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

    // For the importers: links of the input that no record can hold (bookmarklets, say),
    // for the shell to tell the user of; counted over the drop.
    void noteLinksLeftOut(std::size_t count) { linksLeftOut_ += count; }
    std::size_t linksLeftOut() const { return linksLeftOut_; }

    // Whether the user asked for what a browser keeps of closed windows and tabs (a Firefox
    // session store holds them): off, they are left out; on, they form sessions of their own.
    void setReadingClosed(bool readingClosed) { readingClosed_ = readingClosed; }
    bool readingClosed() const { return readingClosed_; }
    // How far into its input an importer has read, in bytes from the input's start, for a
    // shell that shows progress within a large file. Told each time the reading has gone
    // kProgressStep further; without a receiver, the importers' telling costs a comparison.
    using Progress = std::function<void(std::size_t bytesRead)>;
    static constexpr std::size_t kProgressStep = std::size_t{1} << 20;
    void setProgress(Progress progress) {
        progress_ = std::move(progress);
        startInput();
    }
    // For the dispatcher: an input begins; offsets count from its start.
    void startInput() { nextProgress_ = progress_ ? 0 : kNoProgress; }
    // For the importers: the input before `offset` has been read.
    void noteBytesRead(std::size_t offset) {
        if (offset >= nextProgress_) tellProgress(offset);
    }

private:
    static constexpr std::size_t kNoProgress = static_cast<std::size_t>(-1);
    void tellProgress(std::size_t offset) {
        nextProgress_ = offset + kProgressStep;
        progress_(offset);
    }

    Delivery deliver_;
    Progress progress_;
    std::size_t nextProgress_ = kNoProgress;
    RecordFilter* filter_ = nullptr;
    std::size_t delivered_ = 0;
    std::size_t linksLeftOut_ = 0;
    bool readingClosed_ = false;
};

}  // namespace pellora::import
