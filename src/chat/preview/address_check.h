#pragma once

// Which addresses a link preview may connect to: public ones only. A host is looked up once per
// request; the request then goes to the looked-up address, so a second lookup cannot point it
// somewhere else.

#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::chat {

// False for loopback, link-local, multicast, private, shared, benchmark and reserved ranges; an
// IPv4-mapped IPv6 address is judged as its IPv4 address.
bool isPublicAddress(const QHostAddress& address);

// Every address of a host, of any family; empty when it has none or the lookup failed.
using HostResolver = std::function<QCoro::Task<QList<QHostAddress>>(QString host)>;

// How previews reach the network: the lookup, the address rule and the port connected to (443;
// tests point both at their loopback page server).
struct PreviewNetwork {
  HostResolver resolve{};
  std::function<bool(const QHostAddress&)> isAllowed{};
  quint16 connectPort = 443;
  std::chrono::milliseconds lookupLimit{6000};
};

// The system's lookup, given up after `limit`.
QCoro::Task<QList<QHostAddress>> systemLookup(QString host, std::chrono::milliseconds limit);

// The address to connect to: the first one of the host's, when it has any and every one of them
// is allowed; else none.
QCoro::Task<std::optional<QHostAddress>> vettedAddress(const PreviewNetwork& network, QString host);

// True when the host has addresses and all of them are allowed.
QCoro::Task<bool> resolvesToPublicAddresses(const PreviewNetwork& network, QString host);

}  // namespace diz::chat
