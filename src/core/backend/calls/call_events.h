#pragma once

#include "backend/base/json_fwd.h"

#include <QString>

namespace diz::backend {

// The Matrix events of one-to-one calls.
inline constexpr const char* kCallInviteType = "m.call.invite";
inline constexpr const char* kCallHangupType = "m.call.hangup";
inline constexpr const char* kCallRejectType = "m.call.reject";
// The device message that tells the own other devices that this one took the call.
inline constexpr const char* kCallAnsweredType = "com.diz.call.answered";

// A new call id: 16 hexadecimal digits from the secure random source.
QString newCallId();
// A new media key: 32 secure random bytes in padded standard Base64.
QString newMediaKey();

// The invitation of a one-to-one call; the media key travels inside it.
Json callInviteContent(const QString& callId, const QString& mediaKey, bool video);
Json callHangupContent(const QString& callId);
Json callAnsweredContent(const QString& invitationId, const QString& roomId);

}  // namespace diz::backend
