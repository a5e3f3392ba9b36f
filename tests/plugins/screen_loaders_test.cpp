// What plugin screens load at their start: the audit log's events. The loaders of the screens
// that are not built yet come with their families.

#include "plugins/framework/loaders/screen_loaders.h"
#include "backend/state/fetched_state_event.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace diz::plugins {
namespace {

// Each event gets the same sender and a time counted in seconds from one fixed base, so the type,
// the key and the second alone tell two events apart.
backend::FetchedStateEvent stateEvent(const char* type, const char* key, int second) {
  backend::FetchedStateEvent event;
  event.type = QString::fromLatin1(type);
  event.stateKey = QString::fromLatin1(key);
  event.sender = QStringLiteral("@a:x");
  event.time = QDateTime::fromSecsSinceEpoch(1700000000 + second, Qt::UTC);
  return event;
}

// Eight events go in out of time order and five come back. The encryption event at 60 and the
// board at 50 are the newest, so either would lead the list if its type were let through.
TEST(AuditLog, KeepsItsTypesNewestFirst) {
  const QList<backend::FetchedStateEvent> events{
      stateEvent("m.room.name", "", 10),         stateEvent("com.diz.kanban.board", "b1", 50),
      stateEvent("m.room.member", "@b:x", 30),   stateEvent("com.diz.section", "s1", 20),
      stateEvent("m.room.create", "", 1),        stateEvent("com.diz.channel_config", "", 40),
      stateEvent("m.room.power_levels", "", 30), stateEvent("m.room.encryption", "", 60),
  };
  // Member and power levels share second 30 and are expected in the order they were given.
  QStringList order;
  for (const backend::FetchedStateEvent& event : auditLogEvents(events)) order.append(event.type);
  EXPECT_EQ(order, (QStringList{QStringLiteral("com.diz.channel_config"), QStringLiteral("m.room.member"),
                                QStringLiteral("m.room.power_levels"), QStringLiteral("com.diz.section"),
                                QStringLiteral("m.room.name")}));
  EXPECT_EQ(auditLogTypes().size(), 15);
}

}  // namespace
}  // namespace diz::plugins
