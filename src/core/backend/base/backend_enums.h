#pragma once

// The backend's enumerations. Each value has the text form "<Enumeration>.<value>", as logs
// and the debug protocol print it (enumText from the bridge, found by argument lookup).

#include "bridge/records.h"

#include <cstdint>
#include <string_view>

namespace diz::backend {

#define DIZ_BACKEND_ENUM(Name, ...)                                               \
  enum class Name : std::int32_t { __VA_ARGS__ };                                 \
  inline constexpr std::string_view enumValueNames(Name) { return #__VA_ARGS__; } \
  inline constexpr std::string_view enumTypeName(Name) { return #Name; }

DIZ_BACKEND_ENUM(DizSendState, sending, synced, error)
DIZ_BACKEND_ENUM(DizMessageKind, text, notice, emote, image, video, audio, file, location, sticker, other)
DIZ_BACKEND_ENUM(DizTimelineChangeType, reload)
DIZ_BACKEND_ENUM(DizMembership, join, invite, ban, leave)
// How a room notifies: every message, mentions only, or not at all (muted).
DIZ_BACKEND_ENUM(DizNotifyState, all, mentionsOnly, none)
// The kinds of push rule the app switches; their wire names are the value names.
DIZ_BACKEND_ENUM(DizPushRuleKind, override, underride)
DIZ_BACKEND_ENUM(DizErrorKind, forbidden, rateLimited, tooLarge, notFound, network, unknown)
DIZ_BACKEND_ENUM(DizPresence, online, unavailable, offline)
// The sync loop itself only emits synced and failing.
DIZ_BACKEND_ENUM(DizSyncState, synced, recovering, failing)
DIZ_BACKEND_ENUM(SyncState, initial, syncing, synced, error)
// The key backup as the app sees it; screens rely on this order.
DIZ_BACKEND_ENUM(DizBackupState, none, locked, ready)

#undef DIZ_BACKEND_ENUM

// The native core's own send state, as the interface describes it.
using DizSendezustand = bridge::DizSendezustand;

// "DizPresence.online", "DizSendezustand.bestaetigt", ...
using bridge::enumText;

// The bare value name, e.g. "sending".
template <class E>
QString enumValueText(E value) {
  const std::string_view name = bridge::enumValueName(value);
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// A message counts as confirmed by the server when its level is above 0.
int confirmationLevel(DizSendState state);

// The native send state by its index: unterwegs is sending, bestaetigt synced, and any later
// index (gescheitert and whatever a newer core adds) error.
DizSendState sendStateFromNative(std::int32_t nativeIndex);
DizSendState sendStateFromNative(DizSendezustand state);

}  // namespace diz::backend
