#pragma once

// Reads back a stored (uncompressed) zip archive in tests: its entries by name, each with its
// bytes, through the archive's central directory.

#include <QByteArray>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace diz::testing {

inline quint32 zipRead32(const QByteArray& bytes, qsizetype at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

inline quint16 zipRead16(const QByteArray& bytes, qsizetype at) {
  return static_cast<quint16>(static_cast<unsigned char>(bytes.at(at)) |
                              (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

// The archive's entries by name (a subfolder's name ends in "/"), each with its stored bytes.
inline std::map<std::string, std::string> zipEntriesOf(const QByteArray& archive) {
  std::map<std::string, std::string> entries;
  if (archive.size() < 22) return entries;
  const qsizetype end = archive.size() - 22;
  EXPECT_EQ(zipRead32(archive, end), 0x06054b50u);
  const quint16 count = zipRead16(archive, end + 10);
  qsizetype at = zipRead32(archive, end + 16);
  for (quint16 i = 0; i < count; ++i) {
    EXPECT_EQ(zipRead32(archive, at), 0x02014b50u);
    const quint32 size = zipRead32(archive, at + 20);
    const quint16 nameSize = zipRead16(archive, at + 28);
    const quint32 offset = zipRead32(archive, at + 42);
    const std::string name = archive.mid(at + 46, nameSize).toStdString();
    const quint16 localName = zipRead16(archive, offset + 26);
    entries[name] = archive.mid(offset + 30 + localName, size).toStdString();
    at += 46 + nameSize;
  }
  return entries;
}

}  // namespace diz::testing
