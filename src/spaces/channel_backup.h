#pragma once

// The backup taken before channels are wiped for good: each channel's app data ("com.diz."
// state with content) as one JSON file, written into a folder the user chose. File names are
// made only of letters, digits, "_" and "-", so nothing a room holds can point elsewhere.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::rooms {

// Every character but an ASCII letter, digit, "_", blank or "-" becomes "_"; trimmed; empty
// gives "unbenannt"; blanks become "_".
QString safeFileNamePart(const QString& text);

// {"kanal", "name", "eintraege": [{"typ", "schluessel", "absender", "zeit", "inhalt"}]} indented by
// two spaces; none when the channel holds no app data or its state cannot be read (logged).
QCoro::Task<std::optional<QByteArray>> channelStateJson(QString channelId);

class ChannelBackupService {
 public:
  // Writes prefix + "_" + channel part + ".json" per channel with app data into `folder`, one
  // after the other, each file whole or not at all; the number written. Fails with a
  // user-facing text when the folder is not a writable directory or a file cannot be written.
  static QCoro::Task<int> backupChannels(QString name, QStringList channelIds, QString spaceId, QString folder);
};

}  // namespace diz::rooms
