// The home server a composed flow talks to: the fake behind the local origin, or the real server
// that VYNORA_TEST_HOMESERVER names. The other local servers stay where they are either way.
#pragma once

#include "local_servers.h"
#include "test_homeserver.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>

namespace diz::testing {

// The real home server VYNORA_TEST_HOMESERVER names; nullptr: the fake behind the local origin.
inline const TestHomeserver* realHomeserver() {
  return TestHomeserver::externalNamed() ? &TestHomeserver::instance() : nullptr;
}
// The home server's address as the app is given it.
inline std::string chosenHomeServerUrl(const LocalServers& servers) {
  return realHomeserver() ? realHomeserver()->baseUrl() : servers.baseUrl();
}
// The only roots the native core trusts for it; none for plain http on loopback.
inline QList<QString> chosenHomeServerRoots(const LocalServers& servers) {
  QList<QString> roots;
  if (!realHomeserver()) {
    roots.push_back(QString::fromStdString(servers.caPem()));
    return roots;
  }
  for (const std::string& pem : realHomeserver()->rootCertificates()) roots.push_back(QString::fromStdString(pem));
  return roots;
}
// A client of the home server's client API for the tests' own calls: the fake directly (plain
// HTTP behind the origin), or the real server.
inline httplib::Client chosenHomeserverClient(LocalServers& servers) {
  if (!realHomeserver()) return httplib::Client("127.0.0.1", servers.homeserver().port());
  httplib::Client client(realHomeserver()->baseUrl());
  if (!realHomeserver()->caFile().empty()) client.set_ca_cert_path(realHomeserver()->caFile());
  client.set_read_timeout(std::chrono::seconds(60));
  return client;
}
// The localpart an account has on this run's server. The fake is new for each test; a real server
// keeps its accounts, so there each name gets this run's suffix and one of the running test, as
// the cases of a suite share one process and often one name.
inline std::string runAccount(const std::string& localpart) {
  if (!realHomeserver()) return localpart;
  static const std::string run = QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36).toStdString() +
                                 QByteArray::number(QCoreApplication::applicationPid(), 36).toStdString();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!test) return localpart + "." + run;
  const QByteArray name = QByteArray(test->test_suite_name()) + "." + test->name();
  return localpart + "." + run + "-" + QByteArray::number(qHash(name) % 1679616U, 36).toStdString();
}

}  // namespace diz::testing

// Tests of the local account server (its endpoints live beside the fake home server, and it
// signs accounts in through that server's token login) skip on a real server, which has neither.
#define DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER()                                                 \
  do {                                                                                           \
    if (::diz::testing::TestHomeserver::externalNamed())                                         \
      GTEST_SKIP() << "needs the local account server beside the fake home server (its "         \
                      "endpoints, its token login); VYNORA_TEST_HOMESERVER names a real server"; \
  } while (false)
