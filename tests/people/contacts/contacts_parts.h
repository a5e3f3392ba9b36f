#pragma once

// Parts of the people screens that a test holds in its hand: directory answers by query, the
// contact list in memory, the snack bars and routes as lists, and the account's clock.

#include "backend/base/backend_models.h"
#include "coroutine_gate.h"
#include "manual_time.h"
#include "people/contacts/user_list_model.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include "test_text.h"

namespace diz::contacts::testing {

inline backend::DizUser user(const char* id, std::optional<const char*> name = std::nullopt) {
  backend::DizUser made;
  made.userId = s(id);
  if (name) made.displayName = s(*name);
  return made;
}

// The user ids of the model's rows, in order.
inline QStringList idsOf(const UserListModel& model) {
  QStringList ids;
  for (const backend::DizUser& u : model.users()) ids.append(u.userId);
  return ids;
}

inline const QString kOwn = QStringLiteral("@me:hs");

// The directory: answers by query; with `held` set, each search waits at the gate first.
struct FakeDirectory {
  QHash<QString, QList<backend::DizUser>> answers;
  QStringList asked;
  bool held = false;
  std::shared_ptr<diz::testing::CoroutineGate> gate = std::make_shared<diz::testing::CoroutineGate>();

  auto searchFunction() {
    return [this](QString query) -> QCoro::Task<QList<backend::DizUser>> {
      asked.append(query);
      const QList<backend::DizUser> answer = answers.value(query);
      if (held) co_await gate->wait();
      co_return answer;
    };
  }
};

}  // namespace diz::contacts::testing
