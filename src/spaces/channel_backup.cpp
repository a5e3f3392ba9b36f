/*
 * Builds backup files for a space's channels and writes them to a folder. backupChannels reads the
 * space's member lists and cash books once, narrows the channel ids through confirmOwnChannelsOf,
 * then writes for each channel the CSV files of the lists and books tied to it, followed by the
 * JSON of its state. Every file is built in memory first and handed to writeBackupFile, which
 * throws when it cannot store it. Lists, books or channel state that cannot be read are logged and
 * left out, while a vanished backend object or a failed write ends the run and leaves the files
 * already written in place.
 */
#include "spaces/channel_backup.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/club/cashbook/cash_book_records.h"
#include "plugins/club/members/member_csv.h"
#include "plugins/club/members/member_list_records.h"
#include "spaces/section_wipe.h"
#include "spaces/space_backend.h"
#include "ui/i18n.h"

#include <QDir>
#include <QHash>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

namespace diz::rooms {

namespace {

// Blanks count as kept here so that safeFileNamePart can still trim them at the ends before it
// turns the inner ones into "_". The ranges are ASCII only, so an "ä" is not kept.
bool keptCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-' ||
         c.isSpace();
}

QString failedWriteText() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Die Sicherung konnte nicht gespeichert werden.", u"The backup could not be saved.",
                             u"De back-up kon niet worden opgeslagen.", u"La sauvegarde n’a pas pu être enregistrée.",
                             u"No se pudo guardar la copia de seguridad.", u"Non è stato possibile salvare il backup.",
                             u"Não foi possível guardar a cópia de segurança."}));
}

}  // namespace

// Works in three passes whose order matters: replace, trim, then turn blanks into "_". " Kasse
// 2024/25 " becomes " Kasse 2024_25 ", then "Kasse 2024_25", then "Kasse_2024_25". Were the blanks
// replaced first, the outer ones would survive as underscores.
QString safeFileNamePart(const QString& text) {
  QString cleaned;
  cleaned.reserve(text.size());
  for (const QChar c : text) cleaned.append(keptCharacter(c) ? c : QLatin1Char('_'));
  cleaned = cleaned.trimmed();
  // Reached by an empty text and by one of blanks alone. A text such as "//" is not empty at this
  // point and gives "__".
  if (cleaned.isEmpty()) return QStringLiteral("unbenannt");
  for (QChar& c : cleaned) {
    if (c.isSpace()) c = QLatin1Char('_');
  }
  return cleaned;
}

QString backupCsvField(const QString& text) { return club::memberCsvCell(text); }

// The sign is taken from cents and not from whole, because integer division cuts towards zero: -5
// has whole 0 and rest -5, and must still give "-0,05". Negating after the division also keeps the
// smallest qint64 from overflowing. The rest is padded to two digits, so 1205 gives "12,05".
QString backupAmount(qint64 cents) {
  const qint64 whole = cents / 100;
  const qint64 rest = cents % 100;
  const QString sign = cents < 0 ? QStringLiteral("-") : QString();
  return sign + QString::number(whole < 0 ? -whole : whole) + QLatin1Char(',') +
         QStringLiteral("%1").arg(rest < 0 ? -rest : rest, 2, 10, QLatin1Char('0'));
}

namespace {

// dd.MM.yyyy without the locale machinery.
void appendDate(QString& out, const QDate& date) {
  // Holds for values from 0 to 99, which days and months keep to: 7 gives "07".
  const auto two = [&out](int value) {
    out.append(QLatin1Char(char('0' + value / 10)));
    out.append(QLatin1Char(char('0' + value % 10)));
  };
  two(date.day());
  out.append(QLatin1Char('.'));
  two(date.month());
  out.append(QLatin1Char('.'));
  out.append(QString::number(date.year()));
}

}  // namespace

// Sorts pointers into bookings rather than copies of the entries, so the caller's list keeps its
// order. Each line carries all eight columns of the header, with an empty column where a booking
// has no value.
QString buildCashBookCsv(const club::CashBookConfig& book, const QList<club::CashBooking>& bookings) {
  QString text = QStringLiteral("Datum;Konto;Gegenkonto;Art;Kategorie;Zweck;Betrag;Ungeprüft\n");
  QList<const club::CashBooking*> oldestFirst;
  oldestFirst.reserve(bookings.size());
  for (const club::CashBooking& booking : bookings) oldestFirst.append(&booking);
  // Stable, so bookings of the same date keep the order they have in the list.
  std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                   [](const club::CashBooking* a, const club::CashBooking* b) { return a->date < b->date; });
  // A guess of 80 characters a line that only saves reallocations; longer lines still fit.
  text.reserve(text.size() + oldestFirst.size() * 80);
  const QChar separator = QLatin1Char(';');
  for (const club::CashBooking* booking : oldestFirst) {
    appendDate(text, booking->date);
    text.append(separator);
    text.append(backupCsvField(book.accountName(booking->accountId)));
    text.append(separator);
    // A missing target account and an empty id are treated alike: the column stays empty, but its
    // separator is still written so that the later columns do not shift.
    if (booking->targetAccountId && !booking->targetAccountId->isEmpty()) {
      text.append(backupCsvField(book.accountName(*booking->targetAccountId)));
    }
    text.append(separator);
    text.append(club::buchungsartName(booking->kind));
    text.append(separator);
    text.append(backupCsvField(booking->category));
    text.append(separator);
    text.append(backupCsvField(booking->purpose));
    text.append(separator);
    // Written without backupCsvField, which would put an apostrophe before the minus of a negative
    // amount and turn it into text. The decimal comma needs no quoting because fields are split by
    // ";".
    text.append(backupAmount(booking->amountCents));
    text.append(separator);
    if (booking->unchecked) text.append(QStringLiteral("ja"));
    text.append(QLatin1Char('\n'));
  }
  return text;
}

namespace {

// The local wall-clock text of a moment, without zone: the offset is looked up once per hour of
// UTC (zones change their offset on the hour), the rest is arithmetic.
class LocalTimeText {
 public:
  // Adds the zone's offset to the moment and labels the result UTC, so that date() and time() read
  // the local clock without another zone lookup. With an offset of 7200 seconds, 22:30 UTC on 1
  // July 2024 gives "2024-07-02T00:30:00.000". The time must be valid; channelStateJsonOf checks
  // that before calling.
  std::string of(const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    const qint64 hour = ms / 3'600'000;
    auto offset = m_offsets.constFind(hour);
    if (offset == m_offsets.cend()) offset = m_offsets.insert(hour, time.toLocalTime().offsetFromUtc());
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms + qint64(*offset) * 1000, Qt::UTC);
    const QDate date = local.date();
    const QTime clock = local.time();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year(), date.month(), date.day(),
                  clock.hour(), clock.minute(), clock.second(), clock.msec());
    return text;
  }

 private:
  // Hours since the epoch mapped to the offset from UTC in seconds.
  QHash<qint64, int> m_offsets;
};

}  // namespace

// A text as a JSON string, escaped as the encoder escapes it.
std::string jsonText(const std::string& text) { return Json(text).dump(); }

// The content as dump(2) writes it at the depth of an entry's "inhalt": every further line
// indented by six more blanks.
void appendIndented(std::string& out, const Json& content) {
  const std::string text = content.dump(2);
  out.reserve(out.size() + text.size() + text.size() / 8);
  // The encoder escapes line feeds inside strings, so each raw one found here is layout and
  // indenting after it cannot change a value. The first line gets no blanks since it follows
  // "inhalt": directly.
  for (const char c : text) {
    out.push_back(c);
    if (c == '\n') out.append(6, ' ');
  }
}

std::optional<QByteArray> channelStateJsonOf(const QString& channelId, const std::optional<QString>& channelName,
                                             const QList<ChannelStateItem>& items) {
  // No entries means no document at all, which lets backupChannels skip the file instead of
  // writing an empty one.
  if (items.isEmpty()) return std::nullopt;
  // The bytes of {"kanal", "name", "eintraege"}.dump(2), written entry by entry so that no
  // content is copied into a document first.
  LocalTimeText times;
  std::string out = "{\n  \"kanal\": " + jsonText(toStdString(channelId)) +
                    ",\n  \"name\": " + (channelName ? jsonText(toStdString(*channelName)) : std::string("null")) +
                    ",\n  \"eintraege\": [\n";
  bool first = true;
  for (const ChannelStateItem& item : items) {
    // The comma goes before each entry but the first, so none is left hanging after the last.
    if (!first) out += ",\n";
    first = false;
    out += "    {\n      \"typ\": " + jsonText(toStdString(item.type));
    out += ",\n      \"schluessel\": " + jsonText(toStdString(item.stateKey));
    out += ",\n      \"absender\": " + jsonText(toStdString(item.sender));
    // An entry without a valid time gets an empty string, so the key is present in each entry.
    out += ",\n      \"zeit\": " + jsonText(item.time.isValid() ? times.of(item.time) : std::string());
    out += ",\n      \"inhalt\": ";
    appendIndented(out, item.content);
    out += "\n    }";
  }
  out += "\n  ]\n}";
  return QByteArray::fromStdString(out);
}

// Fetches the state log, keeps the app's own entries, swaps in their current contents and passes
// them to channelStateJsonOf. The id is taken by value because the coroutine outlives the call
// that started it.
QCoro::Task<std::optional<QByteArray>> channelStateJson(QString channelId) {
  backend::AccountGraph& graph = spaceGraph();
  // Holds the graph alive while the coroutine waits; nothing else here uses it.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  QList<backend::FetchedStateEvent> events;
  std::optional<QString> failure;
  try {
    events = co_await spaceState().fetchStateLog(channelId);
  } catch (const backend::ObjectGone&) {
    // Passed on, not treated as unreadable state: the caller has to stop when the backend object
    // is gone.
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (failure) {
    log::devLog(QStringLiteral("Sicherung: Zustand von ") + channelId + QStringLiteral(" nicht lesbar: ") + *failure);
    co_return std::nullopt;
  }
  QList<ChannelStateItem> items;
  for (const backend::FetchedStateEvent& event : events) {
    // Drops entries of other types as well as those whose content is no object or an empty one.
    if (!event.type.startsWith(QStringLiteral("com.diz.")) || !event.content.is_object() || event.content.empty())
      continue;
    // The content from the log is the fallback when the current state yields nothing or null.
    const std::optional<Json> current = spaceState().readState(channelId, event.type, event.stateKey);
    items.append({event.type, event.stateKey, event.sender, event.time,
                  current && !current->is_null() ? *current : event.content});
  }
  const std::optional<backend::DizRoom> room = spaceRooms().room(channelId);
  co_return channelStateJsonOf(channelId, room ? std::optional<QString>(room->name) : std::nullopt, items);
}

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Whole or not at all, readable by its owner only.
void writeBackupFile(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and replaces the target only in commit(). If an earlier
  // step of the chain fails, commit() is not reached and a file already at the path stays as it
  // was. The permissions are narrowed before the first byte is written, and the size check catches
  // a short write.
  QSaveFile file(path);
  const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnly) &&
                       file.write(bytes) == bytes.size() && file.commit();
  if (!written || !QFile::setPermissions(path, kOwnerOnly)) {
    log::devLog(QStringLiteral("Sicherung: ") + path + QStringLiteral(" nicht geschrieben: ") + file.errorString());
    throw backend::UserMessageError(failedWriteText());
  }
}

// U+FEFF becomes the bytes EF BB BF, by which spreadsheet programs recognise UTF-8 and show
// umlauts correctly.
QByteArray csvBytes(const QString& text) { return QStringLiteral("\uFEFF").toUtf8() + text.toUtf8(); }

}  // namespace

// The channel id stands in when the name is empty. The space "SV Nord" and the channel "Kasse"
// give "SV_Nord_Kasse_" and the eight digits, which need no cleaning as they are hex.
QString backupFileBase(const QString& spaceName, const QString& channelName, const QString& channelId) {
  const QString channelPart = safeFileNamePart(channelName.isEmpty() ? channelId : channelName);
  const QByteArray digest = QCryptographicHash::hash(channelId.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
  return safeFileNamePart(spaceName) + QLatin1Char('_') + channelPart + QLatin1Char('_') + QString::fromLatin1(digest);
}

QCoro::Task<int> ChannelBackupService::backupChannels(QString name, QStringList channelIds, QString spaceId,
                                                      QString folder) {
  const QFileInfo target(folder);
  // Checked before anything is fetched. A missing folder fails here too, as it is not created.
  if (folder.isEmpty() || !target.isDir() || !target.isWritable()) throw backend::UserMessageError(failedWriteText());
  backend::AccountGraph& graph = spaceGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const QDir dir(target.absoluteFilePath());
  // The space's lists and books, read once; one that cannot be read leaves its files out.
  QList<club::MemberList> lists;
  QList<club::CashBookConfig> books;
  // Lists and books have a try block each, so that a failure of one still lets the other be saved.
  // After a failure the list stays empty and its loop below writes nothing.
  try {
    lists = co_await club::fetchMemberLists(spaceState(), spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("Sicherung: Mitgliederlisten von ") + spaceId + QStringLiteral(" nicht lesbar: ") +
                backend::errorText(std::current_exception()));
  }
  try {
    books = co_await club::fetchCashBooks(spaceState(), spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("Sicherung: Kassenbücher von ") + spaceId + QStringLiteral(" nicht lesbar: ") +
                backend::errorText(std::current_exception()));
  }
  int written = 0;
  QStringList foreign;
  // The ids are replaced by what confirmOwnChannelsOf returns, so the loop below does not touch
  // those it put into foreign.
  channelIds = co_await confirmOwnChannelsOf(spaceId, channelIds, &foreign);
  if (!foreign.isEmpty()) {
    log::devLog(QStringLiteral("Sicherung: nicht zum Space gehörig, nicht gesichert: ") +
                foreign.join(QStringLiteral(", ")));
  }
  for (const QString& channelId : channelIds) {
    // A room that is not known gives an empty name, and backupFileBase falls back to the id.
    const std::optional<backend::DizRoom> room = spaceRooms().room(channelId);
    const QString base = backupFileBase(name, room ? room->name : QString(), channelId);
    for (const club::MemberList& list : lists) {
      if (list.targetId != channelId) continue;
      // Not caught here, unlike the reading of the lists above: if the entries of a list cannot be
      // fetched, the backup stops with that error instead of going on without them. The same holds
      // for the bookings.
      const QList<club::MemberValues> members = co_await club::fetchMemberEntries(spaceState(), list);
      writeBackupFile(dir.filePath(base + QLatin1Char('_') + safeFileNamePart(list.name) + QStringLiteral(".csv")),
                      csvBytes(club::buildMemberListCsv(list, members)));
      ++written;
    }
    for (const club::CashBookConfig& book : books) {
      if (book.targetId != channelId) continue;
      const QList<club::CashBooking> bookings = co_await club::fetchBookings(spaceState(), book);
      writeBackupFile(dir.filePath(base + QLatin1Char('_') + safeFileNamePart(book.name) + QStringLiteral(".csv")),
                      csvBytes(buildCashBookCsv(book, bookings)));
      ++written;
    }
    const std::optional<QByteArray> text = co_await channelStateJson(channelId);
    // Only the JSON is skipped; the CSV files of this channel are already written and counted.
    if (!text) continue;
    writeBackupFile(dir.filePath(base + QStringLiteral(".json")), *text);
    ++written;
  }
  co_return written;
}

}  // namespace diz::rooms
