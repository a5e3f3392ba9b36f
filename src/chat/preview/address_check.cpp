/*
 * Decides whether a host may be contacted for a link preview, by resolving its name and testing
 * every address found. vettedAddress takes the resolver and the test from the given network
 * settings, or else systemLookup and isPublicAddress, and yields an address only if all pass. A
 * failed lookup, a timeout and a refused address look the same to the caller: no address.
 */
#include "chat/preview/address_check.h"

#include "chat/preview/wake_signal.h"

#include <QCoroSignal>
#include <QHostInfo>
#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>
#include <utility>

namespace diz::chat {

namespace {

bool inRange(quint32 address, quint32 base, int prefix) {
  const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
  return (address & mask) == (base & mask);
}

bool isPublicIpv4(quint32 a) {
  struct Range {
    quint32 base;
    int prefix;
  };
  static constexpr std::array<Range, 11> kClosed{{
      {0x00000000, 8},   // 0.0.0.0/8
      {0x0A000000, 8},   // 10.0.0.0/8
      {0x64400000, 10},  // 100.64.0.0/10
      {0x7F000000, 8},   // 127.0.0.0/8
      {0xA9FE0000, 16},  // 169.254.0.0/16
      {0xAC100000, 12},  // 172.16.0.0/12
      {0xC0000000, 24},  // 192.0.0.0/24
      {0xC0A80000, 16},  // 192.168.0.0/16
      {0xC6120000, 15},  // 198.18.0.0/15
      {0xE0000000, 4},   // multicast 224.0.0.0/4
      {0xF0000000, 4},   // 240.0.0.0 and above
  }};
  for (const Range& range : kClosed) {
    if (inRange(a, range.base, range.prefix)) return false;
  }
  return true;
}

}  // namespace

bool isPublicAddress(const QHostAddress& address) {
  if (address.isNull()) return false;
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  if (address.protocol() == QAbstractSocket::IPv4Protocol || mapped) return isPublicIpv4(v4);
  const Q_IPV6ADDR v6 = address.toIPv6Address();
  bool allZero = true;
  for (int i = 0; i < 16; ++i) allZero = allZero && v6[i] == 0;
  if (allZero || address.isLoopback()) return false;
  // The mask keeps the two top bits of the second byte, all that a /10 prefix has left there: 0xBF
  // becomes 0x80, so febf:: still matches.
  if (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80) return false;  // fe80::/10
  if (v6[0] == 0xFF) return false;                            // ff00::/8
  if ((v6[0] & 0xFE) == 0xFC) return false;                   // fc00::/7
  if (v6[0] == 0xFE && (v6[1] & 0xC0) == 0xC0) return false;  // site-local fec0::/10
  if (v6[0] == 0x20 && v6[1] == 0x02) return false;           // 6to4 2002::/16, any IPv4 inside
  // NAT64 64:ff9b::/96 and the local-use 64:ff9b:1::/48: they lead to an IPv4 address.
  if (v6[0] == 0x00 && v6[1] == 0x64 && v6[2] == 0xFF && v6[3] == 0x9B) return false;
  // IPv4-compatible ::a.b.c.d.
  bool leadingZero = true;
  for (int i = 0; i < 12; ++i) leadingZero = leadingZero && v6[i] == 0;
  if (leadingZero) return false;
  return true;
}

QCoro::Task<QList<QHostAddress>> systemLookup(QString host, std::chrono::milliseconds limit) {
  // The callbacks share ownership of both objects, so an answer or a timer that comes after the
  // coroutine has ended still finds them alive.
  auto wake = std::make_shared<WakeSignal>();
  auto found = std::make_shared<std::optional<QList<QHostAddress>>>();
  const int lookupId = QHostInfo::lookupHost(host, wake.get(), [wake, found](const QHostInfo& info) {
    *found = info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{};
    wake->fire();
  });
  QTimer::singleShot(limit, wake.get(), [wake] { wake->fire(); });
  co_await qCoro(wake.get(), &WakeSignal::fired);
  // No value means the time limit came first. A failed lookup stores an empty list instead, so
  // only a lookup still running is aborted.
  if (!found->has_value()) {
    QHostInfo::abortHostLookup(lookupId);
    co_return QList<QHostAddress>{};
  }
  co_return std::as_const(found->value());
}

QCoro::Task<std::optional<QHostAddress>> vettedAddress(const PreviewNetwork& network, QString host) {
  // The resolver, the test and the limit are read from network before the first wait; the
  // reference is not used after it.
  const HostResolver resolve = network.resolve;
  const std::function<bool(const QHostAddress&)> allowed =
      network.isAllowed ? network.isAllowed : std::function<bool(const QHostAddress&)>(isPublicAddress);
  QList<QHostAddress> addresses;
  if (resolve) {
    addresses = co_await resolve(host);
  } else {
    addresses = co_await systemLookup(host, network.lookupLimit);
  }
  if (addresses.isEmpty()) co_return std::nullopt;
  for (const QHostAddress& address : addresses) {
    if (!allowed(address)) co_return std::nullopt;
  }
  co_return addresses.constFirst();
}

QCoro::Task<bool> resolvesToPublicAddresses(const PreviewNetwork& network, QString host) {
  const std::optional<QHostAddress> address = co_await vettedAddress(network, std::move(host));
  co_return address.has_value();
}

}  // namespace diz::chat
