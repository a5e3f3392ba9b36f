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
  Json entries = Json::array();
  for (const backend::FetchedStateEvent& event : events) {
    if (!event.type.startsWith(QStringLiteral("com.diz.")) || !event.content.is_object() || event.content.empty())
      continue;
    const std::optional<Json> current = spaceState().readState(channelId, event.type, event.stateKey);
    Json entry = Json::object();
    entry["typ"] = toStdString(event.type);
    entry["schluessel"] = toStdString(event.stateKey);
    entry["absender"] = toStdString(event.sender);
    entry["zeit"] = toStdString(event.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
    entry["inhalt"] = current && !current->is_null() ? *current : event.content;
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) co_return std::nullopt;
  Json document = Json::object();
  document["kanal"] = toStdString(channelId);
  const std::optional<backend::DizRoom> room = spaceRooms().room(channelId);
  document["name"] = room ? Json(toStdString(room->name)) : Json();
  document["eintraege"] = std::move(entries);
  co_return QByteArray::fromStdString(document.dump(2));
}

QCoro::Task<int> ChannelBackupService::backupChannels(QString name, QStringList channelIds, QString spaceId,
                                                      QString folder) {
  Q_UNUSED(spaceId);
  const QFileInfo target(folder);
  if (folder.isEmpty() || !target.isDir() || !target.isWritable()) throw backend::UserMessageError(failedWriteText());
  const QDir dir(target.absoluteFilePath());
  const QString prefix = safeFileNamePart(name);
  int written = 0;
  for (const QString& channelId : channelIds) {
    const std::optional<QByteArray> text = co_await channelStateJson(channelId);
    if (!text) continue;
    const std::optional<backend::DizRoom> room = spaceRooms().room(channelId);
    const QString channelPart = safeFileNamePart(room && !room->name.isEmpty() ? room->name : channelId);
    QSaveFile file(dir.filePath(prefix + QLatin1Char('_') + channelPart + QStringLiteral(".json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(*text) != text->size() || !file.commit()) {
      log::devLog(QStringLiteral("Sicherung: ") + file.fileName() + QStringLiteral(" nicht geschrieben: ") +
                  file.errorString());
      throw backend::UserMessageError(failedWriteText());
    }
    ++written;
  }
  co_return written;
}

}  // namespace diz::rooms
