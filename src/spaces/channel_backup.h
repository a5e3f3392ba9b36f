#pragma once

// The backup taken before channels are wiped for good, written into a folder the user chose and
// readable by the user alone: per channel the space's member lists and cash books kept there as
// semicolon CSV (with a byte-order mark), then the channel's app data ("com.diz." state with
// content) as one JSON file. File names are made only of letters, digits, "_" and "-", so nothing
// a room holds can point elsewhere.

#include "backend/base/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::club {
struct CashBookConfig;
struct CashBooking;
struct MemberList;
struct MemberValues;
}  // namespace diz::club

namespace diz::rooms {

// Every character but an ASCII letter, digit, "_", blank or "-" becomes "_"; trimmed; empty
// gives "unbenannt"; blanks become "_".
QString safeFileNamePart(const QString& text);
// The start of a channel's backup file names: the space's and the channel's safe names and the
// first 8 hex digits of SHA-256 over the channel's room id, so that two channels of one name (or
// a channel renamed after another one's name) never overwrite each other's files.
QString backupFileBase(const QString& spaceName, const QString& channelName, const QString& channelId);

// A field containing ";", a double quote, a line feed or a carriage return stands in double
// quotes with the inner quotes doubled; a text beginning with "=", "+", "-" or "@" gets a leading
// apostrophe first, so that a spreadsheet does not run it as a formula.
QString backupCsvField(const QString& text);
// Cents with two decimals and a decimal comma, no thousands separator: -1234 gives -12,34.
QString backupAmount(qint64 cents);
// The header "Datum;Konto;Gegenkonto;Art;Kategorie;Zweck;Betrag;Ungeprüft" and one line per
// booking, oldest first, each ended by a line feed (the file adds the byte-order mark).
QString buildCashBookCsv(const club::CashBookConfig& book, const QList<club::CashBooking>& bookings);

// One entry of a channel's state log with content, its content as the vault reads it now.
struct ChannelStateItem {
  QString type;
  QString stateKey;
  QString sender;
  QDateTime time;
  Json content;
};

// {"kanal", "name", "eintraege": [{"typ", "schluessel", "absender", "zeit", "inhalt"}]} indented by
// two spaces ("zeit" in local time without zone); none without an entry.
std::optional<QByteArray> channelStateJsonOf(const QString& channelId, const std::optional<QString>& channelName,
                                             const QList<ChannelStateItem>& items);
// The same read from the channel's state log ("com.diz." entries with content, their current
// contents decrypted); none when it holds no app data or its state cannot be read (logged).
QCoro::Task<std::optional<QByteArray>> channelStateJson(QString channelId);

class ChannelBackupService {
 public:
  // Writes, per channel in order, prefix + "_" + channel part + "_" + list or book part + ".csv"
  // for each member list and then each cash book of the space kept in it, then prefix + "_" +
  // channel part + ".json" when it holds app data, into `folder`, one after the other, each file
  // whole or not at all and readable by its owner only; the number written. Fails with a
  // user-facing text when the folder is not a writable directory or a file cannot be written.
  static QCoro::Task<int> backupChannels(QString name, QStringList channelIds, QString spaceId, QString folder);
};

}  // namespace diz::rooms
