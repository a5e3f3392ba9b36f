/*
 * Checks Matrix identifiers by their syntax alone, without asking a server. User ids and aliases
 * go through hasLocalAndServer, which demands a server name, room and event ids through
 * isOpaqueId, which accepts them without one; both hand what follows the first colon to
 * isServerName. The require functions turn a failed check into a NativeError.
 */
#include "event/matrix_id.h"

#include "runtime/native_error.h"

#include <cctype>
#include <string>

namespace diz::native {

namespace {
constexpr std::size_t kMaxMatrixIdBytes = 255;

bool printableWithoutSpace(std::string_view s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7e) return false;
  }
  return true;
}

bool isPort(std::string_view s) {
  // Five digits at most keep std::stoul far from overflow, and the value check then decides: 65535
  // passes, 65536 does not. An empty port is refused, so "host:" is no server name.
  if (s.empty() || s.size() > 5) return false;
  for (const char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return std::stoul(std::string(s)) <= 65535;
}

bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  for (const char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  }
  return true;
}

bool isIpv6Literal(std::string_view host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  for (const char c : host.substr(1, host.size() - 2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return true;
}

// sigil, a non-empty local part without ":", then ":" and a server name.
bool hasLocalAndServer(std::string_view id, char sigil) {
  // The shortest id that can pass has four bytes, as in "@a:b".
  if (id.size() < 4 || id.size() > kMaxMatrixIdBytes || id.front() != sigil || !printableWithoutSpace(id)) return false;
  const std::size_t colon = id.find(':');
  // A colon at index 1 means an empty local part, as in "@:b". Only the first colon splits, so
  // "@a:b:80" leaves "b:80" as the server name.
  if (colon == std::string_view::npos || colon < 2) return false;
  return isServerName(id.substr(colon + 1));
}

// sigil and a non-empty opaque part; a server name after the first ":" is checked when present.
bool isOpaqueId(std::string_view id, char sigil) {
  if (id.size() < 2 || id.size() > kMaxMatrixIdBytes || id.front() != sigil || !printableWithoutSpace(id)) return false;
  const std::size_t colon = id.find(':');
  if (colon == std::string_view::npos) return true;
  // "$abc" has already passed above; with a colon, "!a:b" passes here and "!:b" fails because
  // nothing stands before the colon.
  return colon >= 2 && isServerName(id.substr(colon + 1));
}
}  // namespace

bool isServerName(std::string_view name) {
  std::string_view host = name;
  // Brackets are handled first because the address has colons of its own, which the port search
  // below would cut at. "[::1]:8448" splits into the host "[::1]" and the rest ":8448".
  if (!name.empty() && name.front() == '[') {
    const std::size_t close = name.find(']');
    if (close == std::string_view::npos) return false;
    host = name.substr(0, close + 1);
    const std::string_view rest = name.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || !isPort(rest.substr(1)))) return false;
    return isIpv6Literal(host);
  }
  const std::size_t colon = name.find(':');
  if (colon != std::string_view::npos) {
    if (!isPort(name.substr(colon + 1))) return false;
    host = name.substr(0, colon);
  }
  // An IPv4 address passes here too, being digits and dots.
  return isHostName(host);
}

bool isRoomId(std::string_view id) { return isOpaqueId(id, '!'); }
bool isRoomAlias(std::string_view id) { return hasLocalAndServer(id, '#'); }
bool isUserId(std::string_view id) { return hasLocalAndServer(id, '@'); }
bool isEventId(std::string_view id) { return isOpaqueId(id, '$'); }

void requireRoomId(std::string_view id) {
  if (!isRoomId(id)) throw NativeError("Ungültige Raum-ID");
}

void requireRoomIdOrAlias(std::string_view id) {
  if (!isRoomId(id) && !isRoomAlias(id)) throw NativeError("Ungültige Raum-ID oder Raumadresse");
}

void requireUserId(std::string_view id) {
  if (!isUserId(id)) throw NativeError("Ungültige Benutzer-ID");
}

void requireEventId(std::string_view id) {
  if (!isEventId(id)) throw NativeError("Ungültige Ereignis-ID");
}

}  // namespace diz::native
