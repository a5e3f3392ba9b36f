#pragma once

#include <string_view>

namespace diz::native {

// The identifiers the client passes in, checked before any request is built from them, so that
// a malformed one never reaches a URL path. Grammar of the Matrix identifiers: at most 255
// bytes, a sigil, printable ASCII without spaces; user ids and aliases carry ":" and a server
// name; room ids and event ids of newer room versions carry none.
bool isRoomId(std::string_view id);
bool isRoomAlias(std::string_view id);
bool isUserId(std::string_view id);
bool isEventId(std::string_view id);
// A server name: a host name, an IPv4 address or a bracketed IPv6 address, with an optional
// port.
bool isServerName(std::string_view name);

// Each throws NativeError with a plain German text naming what was malformed.
void requireRoomId(std::string_view id);
void requireRoomIdOrAlias(std::string_view id);
void requireUserId(std::string_view id);
void requireEventId(std::string_view id);

}  // namespace diz::native
