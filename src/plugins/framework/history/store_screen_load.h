#pragma once

// How a plugin screen waits for its timeline-backed store: it shows its first frame at once,
// subscribes to the store's revision, then runs one of these from its start-up. They touch the
// screen only while it is still shown (`screen` alive) and clear its loading flag in the same
// step that shows the result (`finish`).

#include "plugins/framework/history/timeline_record_store.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins {

// The per-room stores' screens: a failed load is one developer-log line, the screen's prefix
// ("Umfragen in "), the room id, " nicht ladbar: " and the error; the screen then shows what the
// store holds, without an error text.
QCoro::Task<void> loadStoreForScreen(std::shared_ptr<TimelineRecordStore> store, QString logPrefix,
                                     QPointer<QObject> screen, std::function<void()> finish);

// The personal stores' screens: `finish` gets the user text of a failure (userErrorText), none on
// success. `unguarded` waits for the personal notes' load instead of `ensureLoaded`.
QCoro::Task<void> loadStoreWithErrorText(std::shared_ptr<TimelineRecordStore> store, QPointer<QObject> screen,
                                         std::function<void(std::optional<QString> errorText)> finish,
                                         bool unguarded = false);

}  // namespace diz::plugins
