// The keychain store for real: against the secret service that tools/keyring-session starts in a
// D-Bus session of this test's own (open, and locked), and in an empty session, where nothing
// answers. The ctest
// entries start those sessions (VYNORA_TEST_BUS says which); anywhere else the cases skip, so
// they never touch the keychain of the desktop they run on.

#include "backend/storage/keychain_secure_store.h"
#include "backend/base/backend_errors.h"
#include "log_capture.h"
#include "run_task.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include "test_text.h"

using namespace diz::backend;
using diz::testing::LogCapture;
using diz::testing::runTask;

namespace {

// Apart from the app's entries, should the test ever run against a real keychain.
const QString kService = QStringLiteral("VynoraTest");

// googletest builds a fresh fixture for each case and runs SetUp before the body. A GTEST_SKIP in
// SetUp also keeps the body from running, so the bodies may assume that a secret service answers.
class KeychainWithSecretService : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable reads as an empty string, which differs from "keyring", so a plain run of
    // the test binary skips as well.
    if (qEnvironmentVariable("VYNORA_TEST_BUS") != s("keyring")) {
      GTEST_SKIP() << "needs the D-Bus session with a keyring daemon that its ctest entry starts "
                      "(dbus-run-session and tools/keyring-session)";
    }
    if (QStandardPaths::findExecutable(s("gnome-keyring-daemon")).isEmpty()) {
      GTEST_SKIP() << "gnome-keyring-daemon is not installed (tools/setup installs gnome-keyring)";
    }
  }
  // Members are constructed before SetUp runs, so this constructor also runs in cases that are
  // then skipped.
  KeychainSecureStore m_store{kService};
};

TEST_F(KeychainWithSecretService, WritesReadsOverwritesAndRemovesASecret) {
  const QString key = s("diz_native_geraet_sitzung");
  // Starts before the first operation, so the check at the end covers the lines of all the calls
  // below. Both values contain "geheim", so one search finds either of them.
  LogCapture capture;
  EXPECT_EQ(runTask(m_store.read(key)), std::nullopt) << "absent at first";
  runTask(m_store.write(key, s(R"({"meta":{"user_id":"@ich:hs"},"tokens":{"access_token":"geheim-1"}})")));
  EXPECT_EQ(runTask(m_store.read(key)), s(R"({"meta":{"user_id":"@ich:hs"},"tokens":{"access_token":"geheim-1"}})"));
  // Writing to a key that has an entry replaces its value: the read that follows must give
  // "geheim-2" and nothing of the JSON text.
  runTask(m_store.write(key, s("geheim-2")));
  EXPECT_EQ(runTask(m_store.read(key)), s("geheim-2"));
  runTask(m_store.remove(key));
  EXPECT_EQ(runTask(m_store.read(key)), std::nullopt);
  EXPECT_NO_THROW(runTask(m_store.remove(key))) << "removing an absent entry is no error";
  for (const QString& line : capture.lines()) {
    EXPECT_FALSE(line.contains(s("geheim"))) << "a value reached the log: " << line.toStdString();
  }
}

TEST_F(KeychainWithSecretService, ValuesComeBackExactly) {
  QString large;
  // 1000 pieces with 10 letters, 1 to 3 digits and a semicolon give 10000 + 2890 + 1000 = 13890
  // characters, or 14890 bytes in UTF-8, where each ü takes two.
  for (int i = 0; i < 1000; ++i) large += s("Schlüssel-") + QString::number(i) + QLatin1Char(';');
  // The values hold what a detour through another encoding or line format would change: non-ASCII
  // signs, quotes and backslashes, mixed line ends with a trailing tab, and base64 padding.
  const std::vector<std::pair<const char*, QString>> cases = {
      {"umlauts and signs", s("Grüße ✓ „zitiert“ \\ \"quoted\"")},
      {"lines", s("eins\nzwei\r\ndrei\t")},
      {"base64", s("q83vEjRWeJq8zN7/AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=")},
      {"about 16 KB", large},
  };
  for (const auto& [name, value] : cases) {
    // The case name becomes part of the key, as in "diz_test_umlauts and signs", so keys with
    // spaces are covered too.
    const QString key = s("diz_test_") + s(name);
    runTask(m_store.write(key, value));
    EXPECT_EQ(runTask(m_store.read(key)), value) << name;
    runTask(m_store.remove(key));
  }
}

// Crosses two services with two keys. A store that looked entries up by key alone would let "c"
// overwrite "a", and one that used the service alone would let "b" overwrite it.
TEST_F(KeychainWithSecretService, EachServiceAndKeyHasItsOwnEntry) {
  KeychainSecureStore other(kService + s("Andere"));
  runTask(m_store.write(s("diz_client_kennung"), s("a")));
  runTask(m_store.write(s("diz_client_beleg"), s("b")));
  runTask(other.write(s("diz_client_kennung"), s("c")));
  EXPECT_EQ(runTask(m_store.read(s("diz_client_kennung"))), s("a"));
  EXPECT_EQ(runTask(m_store.read(s("diz_client_beleg"))), s("b"));
  EXPECT_EQ(runTask(other.read(s("diz_client_kennung"))), s("c"));
  // This key exists under the first service, so an answer here would mean that the service name
  // was ignored.
  EXPECT_EQ(runTask(other.read(s("diz_client_beleg"))), std::nullopt);
  runTask(other.remove(s("diz_client_kennung")));
  EXPECT_EQ(runTask(m_store.read(s("diz_client_kennung"))), s("a")) << "the other service's removal";
  runTask(m_store.remove(s("diz_client_kennung")));
  runTask(m_store.remove(s("diz_client_beleg")));
}

TEST_F(KeychainWithSecretService, ACallUnderWayFinishesAfterItsStoreWent) {
  runTask(m_store.write(s("diz_native_speicher_schluessel"), s("schluessel")));
  auto store = std::make_unique<KeychainSecureStore>(kService);
  // QCoro tasks start running when they are called, not when they are awaited, so the read and the
  // removal have both begun before the store is destroyed.
  QCoro::Task<std::optional<QString>> reading = store->read(s("diz_native_speicher_schluessel"));
  QCoro::Task<void> removing = store->remove(s("diz_native_speicher_schluessel"));
  // From here on neither coroutine may use a member of its store; whatever they still need must be
  // kept alive by themselves.
  store.reset();
  // The read was started before the removal and must still deliver the value, although both finish
  // after the store is gone.
  EXPECT_EQ(runTask(std::move(reading)), s("schluessel"));
  runTask(std::move(removing));
  // Asks through another store of the same service, which shows that the removal took effect and
  // did not merely end without an error.
  EXPECT_EQ(runTask(m_store.read(s("diz_native_speicher_schluessel"))), std::nullopt);
}

// Its own D-Bus session, since a locked keyring cannot be unlocked again without a prompt.
class KeychainLocked : public KeychainWithSecretService {
 protected:
  // Locks the login keyring, where tools/keyring-session puts the entries.
  static void lockKeyring() {
    QProcess gdbus;
    // Lock takes an array of object paths, here written in gdbus's text form with a single
    // collection in it.
    gdbus.start(s("gdbus"), {s("call"), s("--session"), s("--dest"), s("org.freedesktop.secrets"), s("--object-path"),
                             s("/org/freedesktop/secrets"), s("--method"), s("org.freedesktop.Secret.Service.Lock"),
                             s("['/org/freedesktop/secrets/collection/login']")});
    // waitForFinished also returns false when gdbus could not be started, so a missing tool fails
    // here and not later as a puzzling write.
    ASSERT_TRUE(gdbus.waitForFinished(30000));
    ASSERT_EQ(gdbus.exitCode(), 0) << gdbus.readAllStandardError().toStdString();
  }
};

// The keychain does not say that a read or a removal found the entry locked (they answer none and
// do nothing); a write says so, which is why the start writes to reach it.
TEST_F(KeychainLocked, AWriteIsRefusedWithTheTextThatAsksToUnlock) {
  // Written while the keyring is open, so the refused write further down meets an entry that
  // already exists.
  runTask(m_store.write(s("diz_native_geraet_sitzung"), s("{}")));
  lockKeyring();
  // A try block instead of EXPECT_THROW, because the text of the exception is checked too.
  // ADD_FAILURE covers the path on which nothing is thrown.
  try {
    runTask(m_store.write(s("diz_native_geraet_sitzung"), s("geheim-wert")));
    ADD_FAILURE() << "the locked keyring took the write";
  } catch (const SecureStorageException& e) {
    EXPECT_EQ(e.ownMessage(), KeychainSecureStore::deniedText());
    // The wording is spelled out besides the comparison with deniedText(), so a change of the text
    // there fails here.
    EXPECT_EQ(e.ownMessage(), s("Der Zugriff auf den Schlüsselbund wurde verweigert. Bitte entsperre den "
                                "Schlüsselbund und versuche es erneut."));
  }
}

class KeychainWithoutSecretService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariable("VYNORA_TEST_BUS") != s("empty")) {
      GTEST_SKIP() << "needs the empty D-Bus session that its ctest entry starts (dbus-run-session)";
    }
  }
  KeychainSecureStore m_store{kService};
};

TEST_F(KeychainWithoutSecretService, EveryOperationFailsWithTheSecurityErrorForTheUser) {
  const QString text = s("Keystore ist nicht erreichbar. Bitte starte das Gerät neu und versuche es erneut.");
  EXPECT_EQ(KeychainSecureStore::unreachableText(), text);
  // The table holds tasks without a result, but a read has one, so its lambda is a coroutine that
  // awaits the read and drops the value. Its captured this lives in the lambda object, which the
  // table keeps alive until runTask returns.
  const std::vector<std::pair<const char*, std::function<QCoro::Task<void>()>>> operations = {
      {"read", [this]() -> QCoro::Task<void> { co_await m_store.read(s("diz_native_geraet_sitzung")); }},
      {"write", [this] { return m_store.write(s("diz_native_geraet_sitzung"), s("geheim-wert")); }},
      {"remove", [this] { return m_store.remove(s("diz_native_geraet_sitzung")); }},
  };
  for (const auto& [name, operation] : operations) {
    // A new capture for each operation, so the count of exactly one keychain line below refers to
    // this operation alone.
    LogCapture capture;
    try {
      runTask(operation());
      ADD_FAILURE() << name << " went through without a secret service";
    } catch (const SecureStorageException& e) {
      EXPECT_EQ(e.ownMessage(), text) << name;
      // message() puts the type's name before the text, while ownMessage() is the bare text meant
      // for the user.
      EXPECT_EQ(e.message(), s("SecureStorageException: ") + text) << name;
    }
    const QStringList lines = capture.linesStartingWith(s("[Schlüsselbund] "));
    // ASSERT rather than EXPECT, since first() on an empty list is not allowed.
    ASSERT_EQ(lines.size(), 1) << name << ": the keychain's own words go to the developer log";
    EXPECT_TRUE(lines.first().contains(s("diz_native_geraet_sitzung fehlgeschlagen"))) << lines.first().toStdString();
    for (const QString& line : capture.lines()) {
      EXPECT_FALSE(line.contains(s("geheim-wert"))) << "a value reached the log: " << line.toStdString();
    }
  }
}

}  // namespace
