#pragma once

#include "backend/base/diz_message.h"

#include <QCoroTask>

#include <optional>

namespace diz::plugins {

// The fetched message a record names (an attachment's, say): none when the fetch failed or the
// message is gone or redacted; an owner that went away goes on as its ObjectGone.
QCoro::Task<std::optional<backend::DizMessage>> liveMessage(QCoro::Task<std::optional<backend::DizMessage>> fetching);

}  // namespace diz::plugins
