// The encrypted file store over a secure store: files in the folder and their layout, a file
// renamed or altered on disk, the older layout read and rewritten, the device secret made once
// and found again at the next start; and over the real keychain in a D-Bus session of its own.

#include "chat/storage/encrypted_file_store.h"
#include "backend/base/backend_errors.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/keychain_secure_store.h"
#include "log/debug_log.h"
#include "log_capture.h"
#include "run_task.h"
#include "shared/media_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <memory>
#include "test_text.h"

using diz::backend::InMemorySecureStore;
using diz::backend::MediendateiKaputt;
using diz::backend::SecureStorageException;
using diz::chat::EncryptedFileStore;
using diz::testing::runTask;
using diz::testing::StartedTask;

namespace {

// The error's own message, without its type name.
template <class Error, class F>
QString ownText(F&& call) {
  // Catch clauses are tried in order, so the expected type has to come first. Any other exception,
  // or none, is reported as a failure and yields an empty text, which then fails the caller's
  // comparison too. ADD_FAILURE is used because the fatal macros do not compile in a function that
  // returns a value.
  try {
    call();
  } catch (const Error& e) {
    return e.ownMessage();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "unexpected exception: " << e.what();
    return {};
  }
  ADD_FAILURE() << "the call succeeded";
  return {};
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// against content that is not empty.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Returns void because the ASSERT macros need it. A failed one leaves only this helper, and the
// calling test runs on. The file is closed on return, so the store under test sees all the bytes.
void putFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The layout of earlier versions: a counter block, AES-256-CTR over the PKCS#7-padded text.
QByteArray olderLayout(const QByteArray& plaintext, const QByteArray& key) {
  QByteArray padded = plaintext;
  // PKCS#7 appends between 1 and 16 bytes, each holding the pad length. A 27-byte text gets five
  // bytes of value 5 and becomes 32 long; a text that already fills its last block gets a whole
  // block more.
  const int pad = 16 - int(padded.size() % 16);
  padded.append(QByteArray(pad, char(pad)));
  // A fixed block is enough here, because it is written in front of the ciphertext and the reader
  // has to take it from there.
  const QByteArray counter(16, '\x07');
  QByteArray out(padded.size(), Qt::Uninitialized);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  // The cipher reads 32 bytes from the key pointer whatever the array's size, so key must be at
  // least that long.
  EVP_EncryptInit_ex(context, EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                     reinterpret_cast<const unsigned char*>(counter.constData()));
  // CTR output is exactly as long as its input, so a single update fills the buffer and no final
  // call is needed.
  EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                    reinterpret_cast<const unsigned char*>(padded.constData()), int(padded.size()));
  EVP_CIPHER_CTX_free(context);
  return counter + out;
}

// Each store made here shares the same secure store, folder and log. Destroying one and making
// another therefore plays a restart of the process. The log is handed over by address, so no store
// may outlive the fixture.
class EncryptedFileStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<EncryptedFileStore> makeStore() {
    return std::make_unique<EncryptedFileStore>(
        EncryptedFileStore::Options{m_secrets, m_dir.filePath(s("encrypted_media")), &m_log});
  }
  QStringList notes() const {
    QStringList texts;
    for (const auto& entry : m_log.entriesSnapshot()) texts << entry.text;
    return texts;
  }
  QString folder() const { return m_dir.filePath(s("encrypted_media")); }

  QTemporaryDir m_dir;
  std::shared_ptr<InMemorySecureStore> m_secrets = std::make_shared<InMemorySecureStore>();
  diz::log::DebugLog m_log;
};

TEST_F(EncryptedFileStoreTest, AWrittenFileReadsBackAndIsSealedWithAFreshNonce) {
  auto store = makeStore();
  const QByteArray plain = QByteArrayLiteral(R"({"v":1,"w":{},"n":{}})");
  const QString path = runTask(store->writeFile(s("keyboard_dictionary.json"), plain));
  EXPECT_EQ(path, QDir(folder()).filePath(s("keyboard_dictionary.json")));
  const QByteArray first = fileBytes(path);
  EXPECT_TRUE(first.startsWith("VYNMEDIA"));
  // The layout adds a fixed 36 bytes, eight of them the marker, and does not pad the text. The
  // older-layout test finds the same 36 for a text of another length.
  EXPECT_EQ(first.size(), plain.size() + 36);
  EXPECT_FALSE(first.contains(plain));
  EXPECT_EQ(runTask(store->readFile(s("keyboard_dictionary.json"))), plain);
  runTask(store->writeFile(s("keyboard_dictionary.json"), plain));
  EXPECT_NE(fileBytes(path), first) << "every write draws a new nonce";
  EXPECT_EQ(runTask(store->readFile(s("keyboard_dictionary.json"))), plain);
  const QStringList leftovers = QDir(folder()).entryList(QDir::Files);
  EXPECT_EQ(leftovers, QStringList{s("keyboard_dictionary.json")}) << "no temporary file stays behind";
}

// The folder and its files are this user's alone, also when an earlier version left them open.
TEST_F(EncryptedFileStoreTest, TheFolderAndItsFilesAreReadableByTheUserAlone) {
  const auto mode = [](const QString& path) {
    struct stat info {};
    // lstat looks at the path itself and does not follow a symbolic link. The mask keeps only the
    // permission bits, and -1 for a failed call equals no real mode.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
  };
  ASSERT_TRUE(QDir().mkpath(folder()));
  // Set explicitly, since the mode mkpath leaves depends on the umask of whoever runs the test.
  ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
  const QString old = QDir(folder()).filePath(s("alt.bin"));
  putFile(old, QByteArray("alt"));
  ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0644), 0);
  // Under this umask a plainly created file would be 0644, so a mode of 0600 must come from the
  // store and not from a strict umask in the environment.
  const mode_t before = ::umask(022);
  auto store = makeStore();
  const QString path = runTask(store->writeFile(s("neu.bin"), QByteArray("neu")));
  ::umask(before);
  EXPECT_EQ(mode(folder()), 0700);
  EXPECT_EQ(mode(path), 0600);
  // Nothing addressed this file by name; making a store and writing another file was enough to
  // close it.
  EXPECT_EQ(mode(old), 0600) << "a file an earlier version left open is closed";
}

TEST_F(EncryptedFileStoreTest, NamesAreStoredCleanedAndFoundByTheNameGiven) {
  auto store = makeStore();
  struct Case {
    const char* name;
    const char* stored;
  };
  // Each UTF-16 unit outside the kept characters becomes one underscore. In the second name ü, ß,
  // the slash and ä are replaced one for one, and the emoji, a surrogate pair, gives two. Dots
  // stay, but without slashes the third name is a single file name that cannot leave the folder.
  const Case cases[] = {
      {"Mein Bericht.pdf", "Mein_Bericht.pdf"},
      {"Grüße/März.txt", "Gr__e_M_rz.txt"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"😀.png", "__.png"},
  };
  for (const Case& c : cases) {
    // The text contains the name, so reading back another case's file would show up as a mismatch.
    const QByteArray plain = QByteArray("Inhalt von ") + c.name;
    const QString path = runTask(store->writeFile(QString::fromUtf8(c.name), plain));
    EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.stored)) << c.name;
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(folder()).absolutePath()) << c.name << " stays in the folder";
    EXPECT_TRUE(runTask(store->exists(QString::fromUtf8(c.name)))) << c.name;
    EXPECT_EQ(runTask(store->readFile(QString::fromUtf8(c.name))), plain) << c.name;
  }
}

TEST_F(EncryptedFileStoreTest, ARenamedOrAlteredFileDoesNotDecrypt) {
  auto store = makeStore();
  const QString path = runTask(store->writeFile(s("a.txt"), QByteArrayLiteral("geheimer Inhalt")));
  const QByteArray sealed = fileBytes(path);
  // The bytes are intact and only the name differs, so the failure shows that the check value also
  // covers the name under which a file is stored.
  putFile(QDir(folder()).filePath(s("b.txt")), sealed);
  EXPECT_TRUE(ownText<MediendateiKaputt>([&] {
                runTask(store->readFile(s("b.txt")));
              }).startsWith(s("Prüfwert passt nicht (")));
  // The 15-byte text makes a file of 51 bytes, so the flips hit offsets 25 and 50, both behind the
  // marker.
  for (const int at : {25, int(sealed.size()) - 1}) {
    // Each round starts from the intact bytes, so exactly one bit is wrong in each.
    QByteArray flipped = sealed;
    flipped[at] = char(flipped[at] ^ 0x01);
    putFile(path, flipped);
    EXPECT_TRUE(ownText<MediendateiKaputt>([&] {
                  runTask(store->readFile(s("a.txt")));
                }).startsWith(s("Prüfwert passt nicht (")))
        << "bit flipped at " << at;
    EXPECT_EQ(fileBytes(path), flipped) << "a damaged file is left as it is";
  }
  // Ten bytes without the marker are too short for either layout, and the message differs from
  // that of a failed check.
  putFile(path, QByteArray(10, 'x'));
  EXPECT_EQ(ownText<MediendateiKaputt>([&] { runTask(store->readFile(s("a.txt"))); }), s("Datei kürzer als ihr Nonce"));
}

TEST_F(EncryptedFileStoreTest, AFileOfTheOlderLayoutIsReadAndRewritten) {
  auto store = makeStore();
  // The secret has to exist before the old file can be made, since its key is derived from it.
  runTask(store->ensureReady());
  const QString secret = m_secrets->entries().value(EncryptedFileStore::kDeviceSecretKey);
  const QByteArray plain = QByteArrayLiteral("aus einer früheren Version");
  const QString path = QDir(folder()).filePath(s("alt.bin"));
  putFile(path, olderLayout(plain, EncryptedFileStore::fileKeyOf(secret)));
  EXPECT_EQ(runTask(store->readFile(s("alt.bin"))), plain);
  const QByteArray rewritten = fileBytes(path);
  EXPECT_TRUE(rewritten.startsWith("VYNMEDIA")) << "rewritten in the current layout";
  // The text has 27 bytes, so the file grows from 48 in the older layout, a 16-byte counter and 32
  // of ciphertext, to 63.
  EXPECT_EQ(rewritten.size(), plain.size() + 36);
  EXPECT_EQ(runTask(store->readFile(s("alt.bin"))), plain);
  EXPECT_EQ(fileBytes(path), rewritten) << "the second read takes the current path and writes nothing";
}

TEST_F(EncryptedFileStoreTest, TheDeviceSecretIsMadeOnceAndTheNextStartDerivesTheSameKey) {
  auto store = makeStore();
  // Three first uses at once share one loading: one secret, one write.
  StartedTask<QString> a(store->writeFile(s("eins"), QByteArrayLiteral("1")));
  StartedTask<QString> b(store->writeFile(s("zwei"), QByteArrayLiteral("2")));
  StartedTask<QString> secret(store->loadDeviceSecret());
  // All three calls were started above, before any of them is waited for; finishing each before
  // starting the next would not test the shared loading.
  ASSERT_TRUE(a.finish() && b.finish() && secret.finish());
  ASSERT_FALSE(a.error() || b.error() || secret.error());
  const QString stored = m_secrets->entries().value(EncryptedFileStore::kDeviceSecretKey);
  // 64 lowercase hex digits, which is 32 bytes written as text.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-f]{64}$")).match(stored).hasMatch()) << stored.toStdString();
  EXPECT_EQ(*secret.result(), stored);
  EXPECT_EQ(notes().count(s("Datenbankschlüssel: NEU erzeugt")), 1);
  // The log carries a short fingerprint instead of the secret, enough to tell whether two starts
  // used the same key.
  EXPECT_TRUE(notes().contains(s("Datenbankschlüssel: Kennung ") + EncryptedFileStore::keyFingerprint(stored)));
  for (const QString& note : notes()) EXPECT_FALSE(note.contains(stored)) << "the secret itself is never noted";
  EXPECT_EQ(EncryptedFileStore::keyFingerprint(stored).size(), 8);
  // Asked again (the debug log's screen asks each time it opens), the kept secret stays.
  EXPECT_EQ(runTask(store->loadDeviceSecret()), stored);
  EXPECT_EQ(runTask(store->loadDeviceSecret()), stored);

  // The next process start: a new store over the same secure store reads the files.
  store.reset();
  auto next = makeStore();
  EXPECT_EQ(runTask(next->readFile(s("eins"))), QByteArrayLiteral("1"));
  EXPECT_EQ(runTask(next->readFile(s("zwei"))), QByteArrayLiteral("2"));
  EXPECT_EQ(m_secrets->entries().value(EncryptedFileStore::kDeviceSecretKey), stored) << "never replaced";
  // Both stores write to the same log, so a count of one covers both starts.
  EXPECT_EQ(notes().count(s("Datenbankschlüssel: NEU erzeugt")), 1);
}

TEST_F(EncryptedFileStoreTest, AnUnreachableSecureStoreFailsEveryCallAndIsTriedAgain) {
  auto store = makeStore();
  m_secrets->setReachable(false);
  const QString text = s("Keystore ist nicht erreichbar. Bitte starte das Gerät neu und versuche es erneut.");
  EXPECT_EQ(ownText<SecureStorageException>([&] { runTask(store->writeFile(s("x"), QByteArrayLiteral("1"))); }), text);
  // Even a mere question for existence throws while the secret cannot be loaded. A plain false
  // would look like a missing file.
  EXPECT_EQ(ownText<SecureStorageException>([&] { runTask(store->exists(s("x"))); }), text);
  EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(s("x"))));
  m_secrets->setReachable(true);
  EXPECT_NO_THROW(runTask(store->writeFile(s("x"), QByteArrayLiteral("1")))) << "a failed loading is forgotten";
  EXPECT_EQ(runTask(store->readFile(s("x"))), QByteArrayLiteral("1"));
}

TEST_F(EncryptedFileStoreTest, DeletingRemovesTheFileAndAMissingOneIsNoError) {
  auto store = makeStore();
  EXPECT_NO_THROW(runTask(store->deleteFile(s("gibt_es_nicht"))));
  runTask(store->writeFile(s("weg.txt"), QByteArrayLiteral("x")));
  EXPECT_TRUE(runTask(store->exists(s("weg.txt"))));
  runTask(store->deleteFile(s("weg.txt")));
  EXPECT_FALSE(runTask(store->exists(s("weg.txt"))));
  // Reading a missing file is an error, unlike deleting one.
  EXPECT_THROW(runTask(store->readFile(s("weg.txt"))), diz::DizError);
}

// The real keychain, in the D-Bus session with a secret service that the ctest entry starts.
TEST(EncryptedFileStoreKeychain, TheSecretLivesInTheKeychainAndTheSecondStartFindsIt) {
  // Outside that session the test is skipped before it touches a keychain, so it leaves the
  // entries of the person running it alone.
  if (qEnvironmentVariable("VYNORA_TEST_BUS") != s("keyring")) {
    GTEST_SKIP() << "needs the D-Bus session with a keyring daemon that its ctest entry starts";
  }
  QTemporaryDir dir;
  diz::log::DebugLog log;
  const QString service = s("VynoraTestDateien");
  auto keychain = std::make_shared<diz::backend::KeychainSecureStore>(service);
  // Clears a secret left by a run that stopped early, so the store below has to make its own.
  runTask(keychain->remove(EncryptedFileStore::kDeviceSecretKey));
  {
    EncryptedFileStore store({keychain, dir.filePath(s("encrypted_media")), &log});
    runTask(store.writeFile(s("notiz.txt"), QByteArrayLiteral("im Schlüsselbund")));
  }
  const std::optional<QString> secret = runTask(keychain->read(EncryptedFileStore::kDeviceSecretKey));
  ASSERT_TRUE(secret);
  EXPECT_EQ(secret->size(), 64);
  // A second keychain object under the same service name holds nothing from the first one, so the
  // secret it finds must come from the keychain itself.
  auto again = std::make_shared<diz::backend::KeychainSecureStore>(service);
  EncryptedFileStore next({again, dir.filePath(s("encrypted_media")), &log});
  EXPECT_EQ(runTask(next.readFile(s("notiz.txt"))), QByteArrayLiteral("im Schlüsselbund"));
  // A failed ASSERT above skips this cleanup, which is why the test also removes the entry at its
  // start.
  runTask(keychain->remove(EncryptedFileStore::kDeviceSecretKey));
}

}  // namespace
