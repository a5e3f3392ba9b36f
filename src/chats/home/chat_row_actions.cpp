/*
 * Builds the mute sheet for a room, keeps the open question before leaving, and runs the chosen
 * action as a detached coroutine. Opening the sheet stores its entries together with the room ids
 * they apply to; choosing an index closes it and hands those ids to the mute or unmute run.
 * Leaving takes two steps, first asking and then answering. The backend is reached only through
 * the functions in Parts. Each coroutine checks its lifetime guard after its awaits, before it
 * shows a snack bar or emits a signal.
 */
#include "chats/home/chat_row_actions.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "chats/chat_list_service.h"
#include "chats/home/home_services.h"
#include "chats/home/home_texts.h"
#include "chats/visible_channels.h"
#include "notifications/account_notifications.h"

namespace diz::home {

namespace {

using std::chrono::hours;
using std::chrono::seconds;

constexpr int kTimerIcon = 0xE425;
constexpr int kMutedBellIcon = 0xE7F6;
constexpr int kBellIcon = 0xE7F4;
constexpr int kCloseIcon = 0xE5CD;

MuteEntry cancelEntry() {
  return {MuteEntry::Kind::Cancel,
          inlineText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}),
          std::nullopt, kCloseIcon};
}

// An absent duration stands for the mute without end, which is why it gets the bell icon instead
// of the timer.
MuteEntry muteEntry(const LanguageTexts& label, std::optional<seconds> duration) {
  return {MuteEntry::Kind::Mute, inlineText(label), duration, duration ? kTimerIcon : kMutedBellIcon};
}

// Looked up anew on each call, so no reference to the service is kept. The throw leaves the mute
// or unmute part directly, before a task exists; muteAll() and unmuteAll() make that call inside
// their try blocks and so catch it like a failed request.
notifications::MuteService& mutesOfInstalled() {
  notifications::MuteService* mutes = notifications::muteServiceOf(backend::DizBackend::instance().graph());
  if (!mutes) throw StateError(QStringLiteral("Stummschaltung ist noch nicht bereit"));
  return *mutes;
}

const char* kindName(MuteEntry::Kind kind) {
  switch (kind) {
    case MuteEntry::Kind::Mute: return "mute";
    case MuteEntry::Kind::Unmute: return "unmute";
    case MuteEntry::Kind::Cancel: break;
  }
  return "cancel";
}

}  // namespace

MuteSheet muteSheetFor(const backend::DizRoom& room, const QStringList& visibleChannelIds) {
  MuteSheet sheet;
  sheet.muted = chatlist::ChatListService::isMuted(room);
  sheet.isSpace = room.isSpace;
  // The room's own id has to come first: for a space S with channels c1 and c2 the list is S, c1,
  // c2, and muteAll() stops at the first failure, so the channels are muted only after the space
  // itself. For an ordinary room the passed channel ids are ignored.
  sheet.roomIds << room.roomId;
  if (room.isSpace) sheet.roomIds << visibleChannelIds;
  if (sheet.muted) {
    const MuteEntry unmute{
        MuteEntry::Kind::Unmute,
        room.isSpace ? inlineText({u"Space-Stummschaltung aufheben", u"Unmute space", u"Space-demping opheffen",
                                   u"Réactiver le son de l'espace", u"Reactivar el sonido del espacio",
                                   u"Riattiva l'audio dello spazio", u"Reativar o som do espaço"})
                     : inlineText({u"Stummschaltung aufheben", u"Unmute", u"Dempen opheffen", u"Réactiver le son",
                                   u"Reactivar el sonido", u"Riattiva l'audio", u"Reativar o som"}),
        std::nullopt, kBellIcon};
    sheet.entries << unmute;
  } else {
    sheet.heading = room.isSpace
                        ? inlineText({u"Space stumm schalten für:", u"Mute space for:", u"Space dempen voor:",
                                      u"Mettre l'espace en sourdine pendant :", u"Silenciar el espacio durante:",
                                      u"Silenzia lo spazio per:", u"Silenciar o espaço durante:"})
                        : inlineText({u"Chat stumm schalten für:", u"Mute chat for:", u"Chat dempen voor:",
                                      u"Mettre la discussion en sourdine pendant :", u"Silenciar el chat durante:",
                                      u"Silenzia la chat per:", u"Silenciar a conversa durante:"});
    sheet.entries
        << muteEntry({u"1 Stunde", u"1 hour", u"1 uur", u"1 heure", u"1 hora", u"1 ora", u"1 hora"}, hours(1))
        << muteEntry({u"8 Stunden", u"8 hours", u"8 uur", u"8 heures", u"8 horas", u"8 ore", u"8 horas"}, hours(8))
        << muteEntry({u"24 Stunden", u"24 hours", u"24 uur", u"24 heures", u"24 horas", u"24 ore", u"24 horas"},
                     hours(24))
        << muteEntry({u"7 Tage", u"7 days", u"7 dagen", u"7 jours", u"7 días", u"7 giorni", u"7 dias"}, hours(24 * 7))
        << muteEntry({u"Dauerhaft", u"Permanently", u"Permanent", u"Définitivement", u"Permanentemente", u"Per sempre",
                      u"Permanentemente"},
                     std::nullopt);
  }
  // The position in entries is the index that choose() takes. Cancelling is last in both forms:
  // index 1 after the single unmute entry, index 5 after the five mute lengths.
  sheet.entries << cancelEntry();
  return sheet;
}

ChatRowActions::ChatRowActions(QObject* parent) : ChatRowActions(installedParts(), parent) {}

ChatRowActions::ChatRowActions(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

// The functions ask for the backend when they are called, not when they are made. The two lookups
// answer with nothing while no backend is installed; the four actions make no such check and leave
// it to the coroutines to catch what is thrown.
ChatRowActions::Parts ChatRowActions::installedParts() {
  Parts parts;
  parts.room = [](const QString& roomId) -> std::optional<backend::DizRoom> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    return backend::DizBackend::instance().roomsFacade().room(roomId);
  };
  parts.visibleChannels = [](const QString& spaceId) {
    QStringList ids;
    if (!backend::DizBackend::isInstalled()) return ids;
    const QList<backend::DizRoom> channels = chatlist::visibleChannelsOfSpace(spaceId);
    for (const backend::DizRoom& channel : channels) ids << channel.roomId;
    return ids;
  };
  parts.mute = [](QString roomId, std::optional<seconds> duration) {
    return mutesOfInstalled().muteRoom(std::move(roomId), duration);
  };
  parts.unmute = [](QString roomId) { return mutesOfInstalled().unmuteRoom(std::move(roomId)); };
  parts.leave = [](QString roomId) {
    return backend::DizBackend::instance().roomsFacade().leaveRoom(std::move(roomId));
  };
  parts.forget = [](QString roomId) {
    return backend::DizBackend::instance().roomsFacade().forgetRoom(std::move(roomId));
  };
  return parts;
}

QString ChatRowActions::leaveFailedText() {
  return translated(QStringLiteral("Verlassen fehlgeschlagen — bitte erneut versuchen."));
}

QVariantList ChatRowActions::sheetEntries() const {
  QVariantList list;
  if (!m_sheet) return list;
  for (const MuteEntry& entry : m_sheet->entries) {
    list.append(QVariantMap{{QStringLiteral("label"), entry.label},
                            {QStringLiteral("icon"), entry.icon},
                            {QStringLiteral("kind"), QString::fromLatin1(kindName(entry.kind))}});
  }
  return list;
}

// For an unknown room a sheet that is already open stays as it was. Otherwise the new sheet
// replaces the old one directly, with one signal. The sheet is a snapshot: later changes to the
// room or its channels do not alter it.
void ChatRowActions::openMuteSheet(const QString& roomId) {
  const std::optional<backend::DizRoom> room = m_parts.room ? m_parts.room(roomId) : std::nullopt;
  if (!room) return;
  const QStringList channels =
      room->isSpace && m_parts.visibleChannels ? m_parts.visibleChannels(roomId) : QStringList();
  m_sheet = muteSheetFor(*room, channels);
  m_sheetRoomId = roomId;
  emit sheetChanged();
}

void ChatRowActions::closeSheet() {
  if (!m_sheet) return;
  m_sheet.reset();
  m_sheetRoomId.clear();
  emit sheetChanged();
}

// An index outside the entries, or a call after the sheet was closed, does nothing.
void ChatRowActions::choose(int index) {
  if (!m_sheet || index < 0 || index >= m_sheet->entries.size()) return;
  // Copied before closeSheet(), which destroys the stored sheet and emits a signal whose handlers
  // may already open another one. Index 3 on an unmuted room's sheet thus still yields seven days
  // and the ids of the room it was opened for.
  const MuteSheet sheet = *m_sheet;
  const MuteEntry entry = sheet.entries.at(index);
  closeSheet();
  switch (entry.kind) {
    case MuteEntry::Kind::Mute: backend::startDetached(muteAll(sheet.roomIds, entry.duration)); break;
    case MuteEntry::Kind::Unmute: backend::startDetached(unmuteAll(sheet.roomIds, sheet.isSpace)); break;
    case MuteEntry::Kind::Cancel: break;
  }
}

// The ids are taken by value because the run is detached and outlives the sheet copy in choose().
// If S, c1, c2 are to be muted and c1 fails, S stays muted and c2 is not tried.
QCoro::Task<void> ChatRowActions::muteAll(QStringList roomIds, std::optional<seconds> duration) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A local copy of the function keeps it alive in the coroutine even if this object goes away
  // during an await.
  const std::function<QCoro::Task<void>(QString, std::optional<seconds>)> mute = m_parts.mute;
  std::exception_ptr failure;
  for (const QString& roomId : roomIds) {
    try {
      co_await mute(roomId, duration);
    } catch (...) {
      // Only kept here; it is shown after the loop, once the guard has been checked.
      failure = std::current_exception();
    }
    // One after another; the first failure ends the run.
    if (failure) break;
  }
  guard.check();
  if (failure) showHomeSnack(errorTextOf(failure));
  emit actionFinished();
}

// Unlike muteAll(), the loop runs through all ids whatever happens. For an ordinary room the list
// holds one id, so a kept failure is that room's.
QCoro::Task<void> ChatRowActions::unmuteAll(QStringList roomIds, bool isSpace) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>(QString)> unmute = m_parts.unmute;
  std::exception_ptr failure;
  for (const QString& roomId : roomIds) {
    try {
      co_await unmute(roomId);
    } catch (...) {
      // A space's channel that fails is skipped; the rest go on.
      if (!isSpace) failure = std::current_exception();
    }
  }
  guard.check();
  if (failure) showHomeSnack(errorTextOf(failure));
  emit actionFinished();
}

// A second call before the answer replaces the room in question.
void ChatRowActions::askLeave(const QString& roomId) {
  if (roomId.isEmpty()) return;
  m_leaveRoomId = roomId;
  emit leaveChanged();
}

void ChatRowActions::answerLeave(bool yes) {
  if (m_leaveRoomId.isEmpty()) return;
  // The question is cleared before any signal goes out, so a handler that answers again finds
  // nothing to answer. The local copy carries the id on to the signal and the coroutine.
  const QString roomId = std::exchange(m_leaveRoomId, QString());
  emit leaveChanged();
  emit leaveAnswered(roomId, yes);
  if (!yes) return;
  // Whether it is a space is read before leaving, as the mirror may not show the room afterwards.
  // A room the mirror does not know counts as no space: it is left but not forgotten.
  const std::optional<backend::DizRoom> room = m_parts.room ? m_parts.room(roomId) : std::nullopt;
  backend::startDetached(leave(roomId, room && room->isSpace));
}

QCoro::Task<void> ChatRowActions::leave(QString roomId, bool isSpace) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>(QString)> leaveRoom = m_parts.leave;
  const std::function<QCoro::Task<void>(QString)> forgetRoom = m_parts.forget;
  bool failed = false;
  try {
    co_await leaveRoom(roomId);
    // Reached only when leaving went through, since a throw above skips it.
    if (isSpace && forgetRoom) co_await forgetRoom(roomId);
  } catch (...) {
    failed = true;
  }
  guard.check();
  if (failed) {
    showHomeSnack(leaveFailedText());
    emit leaveFailed(roomId);
  }
  // Comes last, after leaveFailed, so listeners have the outcome before they learn that the action
  // ended.
  emit actionFinished();
}

}  // namespace diz::home

#include "moc_chat_row_actions.cpp"  // NOLINT(bugprone-suspicious-include): moc output
