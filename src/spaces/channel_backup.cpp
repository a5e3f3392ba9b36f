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
#include "plugins/club/cash_book_records.h"
#include "plugins/club/member_list_records.h"
#include "spaces/space_backend.h"
#include "ui/i18n.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace diz::rooms {

namespace {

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

QString safeFileNamePart(const QString& text) {
  QString cleaned;
  cleaned.reserve(text.size());
  for (const QChar c : text) cleaned.append(keptCharacter(c) ? c : QLatin1Char('_'));
  cleaned = cleaned.trimmed();
  if (cleaned.isEmpty()) return QStringLiteral("unbenannt");
  for (QChar& c : cleaned) {
    if (c.isSpace()) c = QLatin1Char('_');
  }
  return cleaned;
}

QString backupCsvField(const QString& text) {
  QString field = text;
  if (!field.isEmpty()) {
    const QChar first = field.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
        first == QLatin1Char('@'))
      field.prepend(QLatin1Char('\''));
  }
  if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')) ||
      field.contains(QLatin1Char('\r'))) {
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
  }
  return field;
}

QString backupAmount(qint64 cents) {
  const qint64 whole = cents / 100;
  const qint64 rest = cents % 100;
  const QString sign = cents < 0 ? QStringLiteral("-") : QString();
  return sign + QString::number(whole < 0 ? -whole : whole) + QLatin1Char(',') +
         QStringLiteral("%1").arg(rest < 0 ? -rest : rest, 2, 10, QLatin1Char('0'));
}

QString buildCashBookCsv(const club::CashBookConfig& book, const QList<club::CashBooking>& bookings) {
  QString text = QStringLiteral("Datum;Konto;Gegenkonto;Art;Kategorie;Zweck;Betrag;Ungeprüft\n");
  QList<club::CashBooking> oldestFirst = bookings;
  std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                   [](const club::CashBooking& a, const club::CashBooking& b) { return a.date < b.date; });
  for (const club::CashBooking& booking : oldestFirst) {
    const QStringList fields = {
        backupCsvField(booking.date.toString(QStringLiteral("dd.MM.yyyy"))),
        backupCsvField(book.accountName(booking.accountId)),
        backupCsvField(booking.targetAccountId.isEmpty() ? QString() : book.accountName(booking.targetAccountId)),
        backupCsvField(club::buchungsartName(booking.kind)),
        backupCsvField(booking.category),
        backupCsvField(booking.purpose),
        backupAmount(booking.amountCents),
        booking.unchecked ? QStringLiteral("ja") : QString(),
    };
    text += fields.join(QLatin1Char(';')) + QLatin1Char('\n');
  }
  return text;
}

QString buildMemberListCsv(const club::MemberList& list, const QList<club::MemberValues>& members) {
  const QList<club::MemberListColumn> columns = list.sortedColumns();
  QStringList header;
  for (const club::MemberListColumn& column : columns) header.append(backupCsvField(column.label));
  QString text = header.join(QLatin1Char(';')) + QLatin1Char('\n');
  for (const club::MemberValues& member : members) {
    QStringList cells;
    for (const club::MemberListColumn& column : columns) cells.append(backupCsvField(member.values.value(column.id)));
    text += cells.join(QLatin1Char(';')) + QLatin1Char('\n');
  }
  return text;
}

std::optional<QByteArray> channelStateJsonOf(const QString& channelId, const std::optional<QString>& channelName,
                                             const QList<ChannelStateItem>& items) {
  if (items.isEmpty()) return std::nullopt;
  Json entries = Json::array();
  for (const ChannelStateItem& item : items) {
    Json entry = Json::object();
    entry["typ"] = toStdString(item.type);
    entry["schluessel"] = toStdString(item.stateKey);
    entry["absender"] = toStdString(item.sender);
    entry["zeit"] = toStdString(item.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
    entry["inhalt"] = item.content;
    entries.push_back(std::move(entry));
  }
  Json document = Json::object();
  document["kanal"] = toStdString(channelId);
  document["name"] = channelName ? Json(toStdString(*channelName)) : Json();
  document["eintraege"] = std::move(entries);
  return QByteArray::fromStdString(document.dump(2));
}

QCoro::Task<std::optional<QByteArray>> channelStateJson(QString channelId) {
  backend::AccountGraph& graph = spaceGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  QList<backend::FetchedStateEvent> events;
  std::optional<QString> failure;
  try {
    events = co_await spaceState().fetchStateLog(channelId);
  } catch (const backend::ObjectGone&) {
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
    if (!event.type.startsWith(QStringLiteral("com.diz.")) || !event.content.is_object() || event.content.empty())
      continue;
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
  QSaveFile file(path);
  const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnly) &&
                       file.write(bytes) == bytes.size() && file.commit();
  if (!written || !QFile::setPermissions(path, kOwnerOnly)) {
    log::devLog(QStringLiteral("Sicherung: ") + path + QStringLiteral(" nicht geschrieben: ") + file.errorString());
    throw backend::UserMessageError(failedWriteText());
  }
}

QByteArray csvBytes(const QString& text) { return QStringLiteral("\uFEFF").toUtf8() + text.toUtf8(); }

}  // namespace

QCoro::Task<int> ChannelBackupService::backupChannels(QString name, QStringList channelIds, QString spaceId,
                                                      QString folder) {
  const QFileInfo target(folder);
  if (folder.isEmpty() || !target.isDir() || !target.isWritable()) throw backend::UserMessageError(failedWriteText());
  backend::AccountGraph& graph = spaceGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const QDir dir(target.absoluteFilePath());
  const QString prefix = safeFileNamePart(name);
  // The space's lists and books, read once; one that cannot be read leaves its files out.
  QList<club::MemberList> lists;
  QList<club::CashBookConfig> books;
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
  for (const QString& channelId : channelIds) {
    const std::optional<backend::DizRoom> room = spaceRooms().room(channelId);
    const QString channelPart = safeFileNamePart(room && !room->name.isEmpty() ? room->name : channelId);
    const QString base = prefix + QLatin1Char('_') + channelPart;
    for (const club::MemberList& list : lists) {
      if (list.targetId != channelId) continue;
      const QList<club::MemberValues> members = co_await club::fetchMemberEntries(spaceState(), list);
      writeBackupFile(dir.filePath(base + QLatin1Char('_') + safeFileNamePart(list.name) + QStringLiteral(".csv")),
                      csvBytes(buildMemberListCsv(list, members)));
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
    if (!text) continue;
    writeBackupFile(dir.filePath(base + QStringLiteral(".json")), *text);
    ++written;
  }
  co_return written;
}

}  // namespace diz::rooms
