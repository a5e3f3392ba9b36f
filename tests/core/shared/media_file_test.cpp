// The encrypted file format: exact layout, the name binding, what a damaged file fails with, and
// the older counter-mode layout read and rewritten in the current one.

#include "shared/media_file.h"
#include "backend/base/backend_errors.h"
#include "base/diz_error.h"
#include "failure_text.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include "test_text.h"

using namespace diz::shared;
using diz::backend::MediendateiKaputt;
using diz::testing::failureText;

namespace {

// 32 bytes is the one length the format accepts; another fill character gives another key.
QByteArray key(char fill = 'k') { return QByteArray(32, fill); }

// A file as earlier versions wrote it: a counter block, then AES-256-CTR over the padded text.
QByteArray oldLayout(const QByteArray& plaintext, const QByteArray& fileKey,
                     const QByteArray& counter = QByteArray(16, 'c')) {
  QByteArray padded = plaintext;
  // Between 1 and 16 bytes are added, each holding that count: 14 bytes of text get two of value
  // 2, while 16 bytes or none get a whole block of 16. The last byte therefore tells a reader how
  // much to drop.
  const int pad = 16 - int(padded.size() % 16);
  padded.append(QByteArray(pad, char(pad)));
  // Counter mode gives out as many bytes as it takes in, so the padded size is enough and no final
  // call is needed.
  QByteArray out(padded.size(), Qt::Uninitialized);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  EVP_EncryptInit_ex(context, EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(fileKey.constData()),
                     reinterpret_cast<const unsigned char*>(counter.constData()));
  EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                    reinterpret_cast<const unsigned char*>(padded.constData()), int(padded.size()));
  EVP_CIPHER_CTX_free(context);
  // The counter block stands unencrypted in front, as a reader needs it to start decrypting.
  return counter + out;
}

// The callback reports that the bytes were in the older layout. It sets the flag but does not
// clear it, so callers reset the flag before using it again.
QByteArray decode(const QString& name, const QByteArray& bytes, const QByteArray& fileKey, bool* old = nullptr) {
  return decodeFile(
      [old] {
        if (old) *old = true;
      },
      name, bytes, fileKey);
}

// The decoded bytes are dropped; the text of the failure is what counts.
QString kaputt(const QString& name, const QByteArray& bytes, const QByteArray& fileKey = key()) {
  return failureText<MediendateiKaputt>([&] { decode(name, bytes, fileKey); });
}

TEST(MediaFile, TheLayoutIsMagicNonceCiphertextAndTag) {
  const QByteArray empty = encryptFileBytes(s("leer.bin"), QByteArray(), key());
  // 8 bytes of magic, 12 of nonce and 16 of tag make 36; an empty plaintext adds no ciphertext.
  ASSERT_EQ(empty.size(), 36);
  EXPECT_EQ(empty.left(8), QByteArrayLiteral("VYNMEDIA"));
  EXPECT_TRUE(hasMediaMagic(empty));
  EXPECT_EQ(decode(s("leer.bin"), empty, key()), QByteArray());

  const QByteArray text = QByteArrayLiteral("Hallo, Welt");
  const QByteArray file = encryptFileBytes(s("gruss.txt"), text, key());
  ASSERT_EQ(file.size(), text.size() + 36);
  // The ciphertext and tag are AES-256-GCM under the stored nonce with the name as data.
  const QByteArray nonce = file.mid(8, 12);
  QByteArray expected(text.size(), Qt::Uninitialized);
  unsigned char tag[16];
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  const QByteArray k = key();
  const QByteArray aad = QByteArrayLiteral("gruss.txt");
  // The nonce's 12 bytes are OpenSSL's default length for GCM, so no length has to be set.
  EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
                     reinterpret_cast<const unsigned char*>(nonce.constData()));
  // With a null output, the input counts as additional data: covered by the tag but not encrypted.
  // It has to be fed in before the plaintext.
  EVP_EncryptUpdate(context, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                    int(aad.size()));
  EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(expected.data()), &length,
                    reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
  // Writes no more bytes in GCM but completes the tag, which can be fetched only afterwards.
  EVP_EncryptFinal_ex(context, nullptr, &length);
  EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
  EVP_CIPHER_CTX_free(context);
  // The ciphertext starts after magic and nonce, at 8 + 12 = 20. For these 11 bytes it ends at 31,
  // and the tag fills the rest up to 47.
  EXPECT_EQ(file.mid(20, text.size()), expected);
  EXPECT_EQ(file.right(16), QByteArray(reinterpret_cast<const char*>(tag), 16));
}

TEST(MediaFile, EachWriteDrawsANewNonceAndBothDecode) {
  const QByteArray a = encryptFileBytes(s("a.txt"), QByteArrayLiteral("gleich"), key());
  const QByteArray b = encryptFileBytes(s("a.txt"), QByteArrayLiteral("gleich"), key());
  // Name, text and key are equal, so only the nonce can make the files differ. GCM loses its
  // protection when a nonce is repeated under one key.
  EXPECT_NE(a.mid(8, 12), b.mid(8, 12));
  EXPECT_NE(a, b);
  EXPECT_EQ(decode(s("a.txt"), a, key()), QByteArrayLiteral("gleich"));
  EXPECT_EQ(decode(s("a.txt"), b, key()), QByteArrayLiteral("gleich"));
}

TEST(MediaFile, AKeyOfAnotherLengthIsAnArgumentError) {
  // 16 would be a proper AES-128 key and 31 and 33 lie right beside the required length; none may
  // be padded or cut to fit.
  for (const int length : {0, 16, 31, 33}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(failureText<diz::ArgumentError>([&] { encryptFileBytes(s("x"), "x", QByteArray(length, 'k')); }),
              s("Dateischlüssel muss 32 Bytes haben"));
    // These 40 bytes are no readable file either, so getting the key's error shows that its length
    // is checked before the content.
    EXPECT_EQ(failureText<diz::ArgumentError>([&] { decode(s("x"), QByteArray(40, 'x'), QByteArray(length, 'k')); }),
              s("Dateischlüssel muss 32 Bytes haben"));
  }
}

TEST(MediaFile, ADamagedCurrentFileNeverYieldsPlaintext) {
  const QByteArray text = QByteArrayLiteral("geheimer Inhalt, lang genug fuer zwei Bloecke");
  const QByteArray file = encryptFileBytes(s("notiz.txt"), text, key());
  QByteArray flippedCipher = file;
  // Byte 25 lies in the ciphertext, which starts at 20; byte 9 further down lies in the nonce,
  // which runs from 8 to 19.
  flippedCipher[25] = char(flippedCipher[25] ^ 0x01);
  QByteArray flippedTag = file;
  flippedTag[file.size() - 1] = char(flippedTag[file.size() - 1] ^ 0x80);
  QByteArray flippedNonce = file;
  flippedNonce[9] = char(flippedNonce[9] ^ 0x01);
  // Once the magic is there, damage is reported as a failed check and the older layout is not
  // tried instead. Cutting one byte shifts the last 16 bytes off the real tag; cutting to 36 makes
  // 16 bytes of ciphertext stand where the tag belongs; at 20 bytes no tag is left at all.
  const struct {
    const char* name;
    QString fileName;
    QByteArray bytes;
    QByteArray fileKey;
  } cases[] = {
      {"another name", s("notiz2.txt"), file, key()},
      {"another key", s("notiz.txt"), file, key('x')},
      {"a flipped ciphertext bit", s("notiz.txt"), flippedCipher, key()},
      {"a flipped tag bit", s("notiz.txt"), flippedTag, key()},
      {"a flipped nonce bit", s("notiz.txt"), flippedNonce, key()},
      {"cut by one byte", s("notiz.txt"), file.left(file.size() - 1), key()},
      {"cut to the tag's length", s("notiz.txt"), file.left(36), key()},
      {"only magic and nonce", s("notiz.txt"), file.left(20), key()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = kaputt(c.fileName, c.bytes, c.fileKey);
    // Only the fixed start and the closing bracket are compared; the cause between the brackets is
    // left open.
    EXPECT_TRUE(text.startsWith(s("MediendateiKaputt: Prüfwert passt nicht ("))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1Char(')'))) << text.toStdString();
  }
}

TEST(MediaFile, AFileWithoutTheMagicIsReadInTheOlderLayout) {
  const QByteArray text = QByteArrayLiteral("aus der alten Fassung");
  bool old = false;
  EXPECT_EQ(decode(s("alt.txt"), oldLayout(text, key()), key(), &old), text);
  EXPECT_TRUE(old);
  // A whole block of padding for a text of a block's length, and the empty text.
  for (const QByteArray& plain : {QByteArray(16, 'a'), QByteArray()}) {
    // Reset here because decode() would leave a true from the round before.
    old = false;
    EXPECT_EQ(decode(s("alt.txt"), oldLayout(plain, key()), key(), &old), plain);
    EXPECT_TRUE(old);
  }
  old = false;
  EXPECT_EQ(decode(s("neu.txt"), encryptFileBytes(s("neu.txt"), text, key()), key(), &old), text);
  EXPECT_FALSE(old) << "the current layout is no old one";
}

TEST(MediaFile, AnUnreadableOlderFileFailsWithItsText) {
  // 14 bytes of text and 2 of padding fill one block, which with the counter block makes 32 bytes.
  const QByteArray good = oldLayout(QByteArrayLiteral("vierzehn Bytes"), key());
  QByteArray badPadding = good;
  // Counter mode passes a flipped bit straight into the plaintext: the last padding byte 0x02
  // becomes 0x07, and the seven bytes it now claims do not all hold 7.
  badPadding[good.size() - 1] = char(badPadding[good.size() - 1] ^ 0x05);
  // Below 16 bytes a file is too short whether or not it starts with the magic. From 16 on the
  // older layout is tried: a counter block alone has no padding to read, and cutting 3 of the 32
  // bytes leaves 13, no whole block.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* prefix;
  } cases[] = {
      {"ten bytes", QByteArray(10, 'x'), "MediendateiKaputt: Datei kürzer als ihr Nonce"},
      {"the magic but shorter than magic and nonce", QByteArrayLiteral("VYNMEDIA1234567"),
       "MediendateiKaputt: Datei kürzer als ihr Nonce"},
      {"a counter block alone", QByteArray(16, 'c'), "MediendateiKaputt: Bestandsdatei nicht lesbar ("},
      {"a ciphertext of no whole block", good.left(good.size() - 3), "MediendateiKaputt: Bestandsdatei nicht lesbar ("},
      {"a broken padding", badPadding, "MediendateiKaputt: Bestandsdatei nicht lesbar ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool old = false;
    const QString text = failureText<MediendateiKaputt>([&] { decode(s("alt.txt"), c.bytes, key(), &old); });
    EXPECT_TRUE(text.startsWith(s(c.prefix))) << text.toStdString();
    // The older layout is reported only for a file that could be read, so a broken one is not
    // taken for something to rewrite.
    EXPECT_FALSE(old);
  }
  // Compared in full once, as the prefix check above would let extra text pass.
  EXPECT_EQ(kaputt(s("x"), QByteArray(10, 'x')), s("MediendateiKaputt: Datei kürzer als ihr Nonce"));
}

TEST(MediaFile, AnOlderFileIsRewrittenInTheCurrentLayoutWhenRead) {
  QTemporaryDir dir;
  const QByteArray text = QByteArrayLiteral("Wortliste der Tastatur");
  {
    // The inner scope closes the file, which puts the bytes on disk before they are read by name.
    QFile file(dir.filePath(s("woerter.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(oldLayout(text, key()));
  }
  EXPECT_EQ(readMediaFile(dir.path(), s("woerter.txt"), key()), text);
  QFile file(dir.filePath(s("woerter.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray rewritten = file.readAll();
  EXPECT_TRUE(hasMediaMagic(rewritten));
  // 22 bytes of text take 16 + 32 = 48 in the older layout and 22 + 36 = 58 in the current one, so
  // the size also tells them apart.
  EXPECT_EQ(rewritten.size(), text.size() + 36);
  bool old = false;
  // Decoding under the same name shows that the rewrite bound the file's own name into the tag.
  EXPECT_EQ(decode(s("woerter.txt"), rewritten, key(), &old), text);
  EXPECT_FALSE(old);
  EXPECT_EQ(readMediaFile(dir.path(), s("woerter.txt"), key()), text) << "read again in the new layout";
}

TEST(MediaFile, AnOlderFileThatCannotBeRewrittenIsStillReadAndKept) {
  QTemporaryDir dir;
  // The longest name the folder takes leaves no room for the name of the rewrite's temporary file.
  const QString name = QString(255, QLatin1Char('n'));
  const QByteArray old = oldLayout(QByteArrayLiteral("bleibt"), key());
  {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
  }
  // Has to exist before the read, since the failed rewrite shows only in the log and not as an
  // exception.
  diz::testing::LogCapture capture;
  EXPECT_EQ(readMediaFile(dir.path(), name, key()), QByteArrayLiteral("bleibt"));
  const QStringList lines = capture.linesStartingWith(s("[Medien] Umschreiben von ") + name + s(" fehlgeschlagen: "));
  EXPECT_EQ(lines.size(), 1) << capture.lines().join(QLatin1Char('\n')).toStdString();
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The failed rewrite must leave the original byte for byte, as it is the only copy.
  EXPECT_EQ(file.readAll(), old);
}

TEST(MediaFile, AWrittenFileReadsBackAndADamagedOneStaysAsItIs) {
  QTemporaryDir dir;
  writeMediaFile(dir.path(), s("bild.jpg"), QByteArrayLiteral("JPEG"), key());
  EXPECT_EQ(readMediaFile(dir.path(), s("bild.jpg"), key()), QByteArrayLiteral("JPEG"));
  // The name is covered by the tag, so renaming alone makes the file unreadable without changing a
  // byte of it.
  ASSERT_TRUE(QFile::rename(dir.filePath(s("bild.jpg")), dir.filePath(s("umbenannt.jpg"))));
  QFile before(dir.filePath(s("umbenannt.jpg")));
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();
  EXPECT_TRUE(failureText<MediendateiKaputt>([&] {
                readMediaFile(dir.path(), s("umbenannt.jpg"), key());
              }).startsWith(s("MediendateiKaputt: Prüfwert passt nicht (")));
  QFile after(dir.filePath(s("umbenannt.jpg")));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  // A failed read must neither rewrite nor remove the file.
  EXPECT_EQ(after.readAll(), bytes);
}

// Reading from disk takes the file's body straight into its plaintext; whatever the bytes, it
// answers exactly what decoding them in memory answers, and fails with the same text.
TEST(MediaFile, ReadingAFileAgreesWithDecodingItsBytes) {
  // The 7 extra bytes keep the size off a block boundary: the older layout has to pad with 9.
  const QByteArray big(3 * 1024 * 1024 + 7, 'g');
  const QByteArray current = encryptFileBytes(s("f.bin"), QByteArrayLiteral("kurzer Inhalt"), key());
  QByteArray flippedTag = current;
  flippedTag[current.size() - 1] = char(flippedTag[current.size() - 1] ^ 0x01);
  // The sizes sit at the format's edges: 19 is one short of magic and nonce, 20 is exactly both,
  // 35 is one short of the smallest file and 36 is that file.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"an empty file", QByteArray()},
      {"ten bytes", QByteArray(10, 'x')},
      {"the magic in 19 bytes", QByteArrayLiteral("VYNMEDIA12345678901")},
      {"magic and nonce alone", current.left(20)},
      {"one byte short of a tag", current.left(35)},
      {"an empty plaintext", encryptFileBytes(s("f.bin"), QByteArray(), key())},
      {"a short text", current},
      {"a flipped tag bit", flippedTag},
      {"some megabytes", encryptFileBytes(s("f.bin"), big, key())},
      {"an older file", oldLayout(QByteArrayLiteral("alt"), key())},
      {"an older file of some megabytes", oldLayout(big, key())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, because reading an older file rewrites it on disk.
    QTemporaryDir dir;
    {
      QFile file(dir.filePath(s("f.bin")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(c.bytes), c.bytes.size());
    }
    // Stays empty when decoding succeeds, so comparing the two texts also shows whether one way
    // failed and the other did not. Exceptions of another type are not caught and fail the test.
    QString decodeError;
    QByteArray decoded;
    try {
      decoded = decode(s("f.bin"), c.bytes, key());
    } catch (const MediendateiKaputt& error) {
      decodeError = error.message();
    }
    QString readError;
    QByteArray read;
    try {
      read = readMediaFile(dir.path(), s("f.bin"), key());
    } catch (const MediendateiKaputt& error) {
      readError = error.message();
    }
    EXPECT_EQ(readError, decodeError);
    EXPECT_EQ(read.size(), decoded.size());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both arrays on failure, megabytes
    // long in some cases.
    EXPECT_TRUE(read == decoded);
  }
  EXPECT_EQ(failureText<diz::ArgumentError>([&] {
              QTemporaryDir dir;
              writeMediaFile(dir.path(), s("f.bin"), QByteArrayLiteral("x"), key());
              // Written with a proper key and read with 16 bytes, so the error can come only from
              // the read.
              readMediaFile(dir.path(), s("f.bin"), QByteArray(16, 'k'));
            }),
            s("Dateischlüssel muss 32 Bytes haben"));
  QTemporaryDir empty;
  // The error for a file that does not exist names it.
  EXPECT_TRUE(
      failureText<diz::DizError>([&] { readMediaFile(empty.path(), s("fehlt.bin"), key()); }).contains(s("fehlt.bin")));
}

TEST(MediaFile, FileNamesKeepOnlyAsciiLettersDigitsAndThreeMarks) {
  // Letters, digits, dot, hyphen and underscore stay; each other character becomes one underscore,
  // and neighbours are not merged: " (" gives "__". "ä" is two bytes in UTF-8 but one QString
  // character, so it gives one mark. Both slashes go, so the result holds no path separator.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Bild 1 (neu).jpg", "Bild_1__neu_.jpg"},
      {"ärger-notiz.txt", "_rger-notiz.txt"},
      {"a/b\\c:d", "a_b_c_d"},
      {"ok_name-1.2", "ok_name-1.2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitizeFileName(s(c.in)), s(c.out)) << c.in;
  // A character outside the basic plane is two code units, so two marks.
  EXPECT_EQ(sanitizeFileName(s("x\xF0\x9F\x98\x80y")), s("x__y"));
}

TEST(MediaFile, TheKeyFingerprintIsTheStartOfItsSha256) {
  // 16 hex digits are the first 8 of the digest's 32 bytes, taken over the key's text.
  EXPECT_EQ(keyFingerprint(s("abc")), s("ba7816bf8f01cfea"));
  EXPECT_EQ(keyFingerprint(s("abc")), keyFingerprint(s("abc")));
  EXPECT_EQ(keyFingerprint(QString()), s("e3b0c44298fc1c14"));
}

}  // namespace
