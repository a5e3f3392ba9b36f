// One signed-in account driven through the real bridge and the real native library: it is
// registered and signed in over HTTP, then its mirror is opened with openMirrorAfterLogin in a
// store directory of its own and its session taken over with takeOverSession.
#pragma once

#include "bridge/records.h"
#include "matrix_http.h"

#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace diz::testing {

// Starts the process-wide bridge with the built libdiz_matrix.so once.
void ensureNativeBridge();
// The library ensureNativeBridge starts with instead: another build of the core. Throws when the
// bridge runs with a different one already.
void useNativeLibrary(QString path);

// A fresh random store key: standard base64 of 32 random bytes.
QString randomStoreKey();

// The arguments of nativeCreateRoom; by default a private, unencrypted group room.
struct NewRoom {
  std::optional<QString> name;
  std::optional<QString> topic;
  bool encrypted = false;
  bool isSpace = false;
  bool isDirect = false;
  bool open = false;  // anyone may join
  QList<QString> invitees;
  Json initialState = Json::array();
  std::optional<Json> creationContent;
  std::optional<Json> powerLevels;
};

class NativeAccount {
 public:
  // Registers an account whose local part starts with prefix (plus random hex) and signs it in.
  static NativeAccount registerNew(const std::string& prefix);
  // An account that is already signed in (another process registered it).
  explicit NativeAccount(Credentials credentials);
  // The same user signed in once more by password: another device, without a mirror yet.
  NativeAccount signInAgain() const;

  NativeAccount(NativeAccount&&) noexcept;
  NativeAccount& operator=(NativeAccount&&) noexcept;
  ~NativeAccount();

  const Credentials& credentials() const { return m_credentials; }
  QString userId() const;
  const std::string& token() const { return m_credentials.accessToken; }

  // openMirrorAfterLogin into a fresh temporary store (or the given directory and key).
  bridge::DizSpiegel openMirror();
  bridge::DizSpiegel openMirrorIn(const QString& storeDir, const QString& storeKey);
  bridge::DizSession takeOverSession();

  const bridge::DizSpiegel& mirror() const { return m_mirror; }
  const bridge::DizSession& session() const { return m_session; }
  const QString& storeDir() const { return m_storeDir; }
  const QString& storeKey() const { return m_storeKey; }

  // One nativeCatchUp from the last next batch (none before the first cycle); keeps the new
  // next batch.
  bridge::SyncResult sync(int longPollSeconds = 0);
  // The cycles that bring the next batch past the device's own keys: the first cycle, when none
  // ran yet, and one more. The keys go up beside the first cycle's request, so its answer may
  // have been made before they arrived, and a long poll from it would answer at once that the
  // own device list changed. The cycle after it asks once they are on the server; a long poll
  // from its next batch waits for news. Answers that cycle's result.
  bridge::SyncResult syncPastOwnKeys();
  // Cycles (1 s long polls) until matches(result) holds; answers that result. Throws
  // std::runtime_error naming what when it does not happen within the time.
  bridge::SyncResult syncUntil(const std::string& what, const std::function<bool(const bridge::SyncResult&)>& matches,
                               std::chrono::seconds within = std::chrono::seconds(20));
  const std::optional<QString>& since() const { return m_since; }

  // The account's first signing identity, made as the app makes it: op 87, and where the server
  // asks for the password even for the first keys (as real servers do), op 86 with the account's
  // password. Answers the status text; true for isMadeAndSigned.
  QString makeSigningIdentity(int timeoutMs = 60000);
  static bool isMadeAndSigned(const QString& status);

  // nativeCreateRoom on this account's mirror; answers the new room's id.
  QString createRoom(const NewRoom& room);

  // nativeOpenTimeline for the room, once per mirror.
  void openTimeline(const QString& roomId);

 private:
  Credentials m_credentials;
  std::unique_ptr<QTemporaryDir> m_storeRoot;
  QString m_storeDir;
  QString m_storeKey;
  bridge::DizSpiegel m_mirror;
  bridge::DizSession m_session;
  std::optional<QString> m_since;
  QSet<QString> m_openTimelines;
};

}  // namespace diz::testing
