// SPDX-License-Identifier: MIT
#include "import/session_sink.h"

namespace pellora::import {

void SessionSink::addSessionRecord(SessionRecord record) {
    const std::size_t number = ++delivered_;
    if (filter_ && !filter_->keepNative(record, number)) return;
    deliver_(record);
}

void SessionSink::addSessionRecord(BuiltRecord built) {
    ++delivered_;
    if (filter_ && !filter_->keepBuilt(built)) return;
    deliver_(built.record);
}

}  // namespace pellora::import
