// SPDX-License-Identifier: MIT
// Where imported session records go. Every record is delivered on its own, as soon as
// it is complete, by the export style read at that moment: with the text style it
// becomes text lines, otherwise it is appended to `sessions`.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "export/export_style.h"
#include "platform/json_value.h"

namespace pellora::import {

// A session record: a JSON object with at least "name"; built records hold exactly
// "name", "notes" and "windows" (the compact JSON text of the window records).
using SessionRecord = json::Value;

// The stored export style, read afresh for every record delivered.
class ExportStylePreference {
public:
    virtual ~ExportStylePreference() = default;
    virtual int exportStyle() const = 0;
};

class FixedExportStyle final : public ExportStylePreference {
public:
    explicit FixedExportStyle(int style) : style_(style) {}
    explicit FixedExportStyle(exporting::ExportStyle style) : style_(exporting::storedValue(style)) {}
    int exportStyle() const override { return style_; }

private:
    int style_;
};

// What the imports of one drop have collected.
struct DropCollections {
    std::vector<SessionRecord> sessions;
    std::vector<std::string> sessionsURLS;

    void clear() {
        sessions.clear();
        sessionsURLS.clear();
    }
};

class SessionSink {
public:
    // Called after each record is collected: a shell that writes its export as the records
    // arrive takes them out of the collections here.
    using CollectedHook = std::function<void(DropCollections&)>;

    SessionSink(DropCollections& collections, const ExportStylePreference& preference,
                CollectedHook onCollected = {})
        : collections_(collections), preference_(preference), onCollected_(std::move(onCollected)) {}

    void addSessionRecord(SessionRecord record);

    const DropCollections& collections() const { return collections_; }

private:
    DropCollections& collections_;
    const ExportStylePreference& preference_;
    CollectedHook onCollected_;
};

}  // namespace pellora::import
