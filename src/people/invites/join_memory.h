#pragma once

#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
class SecureStore;
}  // namespace diz::backend

namespace diz::invites {

// The rooms the app must not join on the user's behalf again: each set a JSON list of room ids
// in the secure store, the self-left one also mirrored into account data so that the account's
// other devices respect it. Sets keep their first order and hold each id once.
class JoinMemory {
 public:
  static inline const QString kSelfLeftKey = QStringLiteral("selbst_verlassen");
  static inline const QString kServiceChannelDeclinedKey = QStringLiteral("servicekanal_abgewiesen");
  static inline const QString kServiceChannelJoinedKey = QStringLiteral("servicekanal_beigetreten");
  static inline const QString kAccountDataType = QStringLiteral("com.diz.verlassene_raeume");

  struct Parts {
    backend::SecureStore& secureStore;
    // Where earlier versions kept the sets; none: nothing to move over.
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The cached account data of a type (none on a miss); its write, awaited.
    std::function<std::optional<Json>(const QString& type)> readAccountData;
    std::function<QCoro::Task<void>(QString type, Json content)> writeAccountData;
  };

  explicit JoinMemory(Parts parts);

  // Notes the room as left by the user in both stores; failures are logged, never thrown.
  QCoro::Task<void> rememberSelfLeft(QString roomId);
  // The stored set followed by the ids only the account data lists.
  QCoro::Task<QStringList> selfLeftRooms();
  // Never fail: an unreadable set is logged and empty.
  QCoro::Task<QStringList> readSet(QString key);
  QCoro::Task<void> writeSet(QString key, QStringList roomIds);
  // For a coroutine that holds the memory by reference across its own waits.
  backend::LifetimeGuard lifetimeGuard() const { return m_lifetime.guard(); }

  // The service channels joined automatically once ("servicekanal_beigetreten") and those not
  // to be joined automatically ("servicekanal_abgewiesen").
  QCoro::Task<QStringList> loadJoinedServiceChannels() { return readSet(kServiceChannelJoinedKey); }
  QCoro::Task<void> saveJoinedServiceChannels(QStringList roomIds) {
    return writeSet(kServiceChannelJoinedKey, std::move(roomIds));
  }
  QCoro::Task<QStringList> loadDeclinedServiceChannels() { return readSet(kServiceChannelDeclinedKey); }
  QCoro::Task<void> saveDeclinedServiceChannels(QStringList roomIds) {
    return writeSet(kServiceChannelDeclinedKey, std::move(roomIds));
  }

 private:
  QStringList accountList() const;

  Parts m_parts;
  backend::LifetimeToken m_lifetime{"JoinMemory"};
};

}  // namespace diz::invites
