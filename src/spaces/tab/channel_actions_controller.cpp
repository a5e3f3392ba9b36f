/*
 * Builds the rows of a channel's action sheet and mute sheet, and carries out the chosen action.
 * channelActionIds picks the row ids, and actionEntries gives each its label and icon; muteEntries
 * uses positions in channelMuteDurations as ids, which mute takes back as its index. Unmuting,
 * muting, renaming and leaving go through runAction, which runs the call detached and then emits
 * actionDone. deleteChannel runs a task of its own, because it also reloads the sections and shows
 * a report, and it needs a space id set beforehand.
 */
#include "spaces/tab/channel_actions_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "notifications/account_notifications.h"
#include "notifications/mute_service.h"
#include "people/rooms/room_names.h"
#include "spaces/section_wipe.h"
#include "spaces/tab/sections_controller.h"
#include "spaces/tab/space_badges.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::spacenav {

namespace {

using std::chrono::hours;

// The icon font's code points of the sheets' rows.
constexpr int kBellIcon = 0xE7F4;
constexpr int kBellOffIcon = 0xE7F6;
constexpr int kEditIcon = 0xE3C9;
constexpr int kDeleteIcon = 0xE872;
constexpr int kLeaveIcon = 0xE879;
constexpr int kCloseIcon = 0xE5CD;
constexpr int kClockIcon = 0xE8B5;

// Gives the rows of both sheets the same six keys; the subtitle stays empty and the divider off,
// so a row differs only in id, label, icon and danger.
QVariantMap entry(const QString& id, const QString& label, int icon, bool danger = false) {
  return {
      {QStringLiteral("id"), id},         {QStringLiteral("label"), label},        {QStringLiteral("icon"), icon},
      {QStringLiteral("danger"), danger}, {QStringLiteral("subtitle"), QString()}, {QStringLiteral("divider"), false}};
}

// The texts are told apart by position alone: German, English, Dutch, French, Spanish, Italian,
// Portuguese. Every spaceText call here keeps that order, and a swapped pair would show the wrong
// language.
QString cancelText() {
  return spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"});
}

}  // namespace

// The ids come in display order. A level of 50 in a channel that is not muted gives mute, edit,
// leave, cancel; a level of 100 adds delete after edit. Leave and cancel need no level.
QStringList channelActionIds(bool reduced, qint64 ownLevelInChannel) {
  QStringList ids{reduced ? QStringLiteral("unmute") : QStringLiteral("mute")};
  if (ownLevelInChannel >= 50) ids.append(QStringLiteral("edit"));
  if (ownLevelInChannel >= 100) ids.append(QStringLiteral("delete"));
  ids.append(QStringLiteral("leave"));
  ids.append(QStringLiteral("cancel"));
  return ids;
}

// The position in this list is the row id in muteEntries and the index in mute, so both must see
// the same order: index 3 is 7 days. The last entry has no duration and stands for a mute without
// an end.
QList<ChannelMuteDuration> channelMuteDurations() {
  return {
      {spaceText({u"1 Stunde", u"1 hour", u"1 uur", u"1 heure", u"1 hora", u"1 ora", u"1 hora"}), hours(1)},
      {spaceText({u"8 Stunden", u"8 hours", u"8 uur", u"8 heures", u"8 horas", u"8 ore", u"8 horas"}), hours(8)},
      {spaceText({u"24 Stunden", u"24 hours", u"24 uur", u"24 heures", u"24 horas", u"24 ore", u"24 horas"}),
       hours(24)},
      {spaceText({u"7 Tage", u"7 days", u"7 dagen", u"7 jours", u"7 días", u"7 giorni", u"7 dias"}), hours(24 * 7)},
      {spaceText({u"Dauerhaft", u"Permanently", u"Permanent", u"Définitivement", u"Permanentemente", u"Per sempre",
                  u"Permanentemente"}),
       std::nullopt},
  };
}

ChannelActionsController::ChannelActionsController(QObject* parent)
    : ChannelActionsController(installedSpaceRailState(), parent) {}

// A null state is allowed: the methods that use it test it first and then do nothing or return an
// empty result.
ChannelActionsController::ChannelActionsController(SpaceRailState* state, QObject* parent)
    : QObject(parent), m_state(state) {}

void ChannelActionsController::setSpaceId(const QString& spaceId) {
  // Setting the same id again returns here, so changed() is emitted only when the id differs.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

// actionEntries takes the labels of its edit and leave rows from this map by key. Renaming
// "editTitle" or "leaveTitle" only here would leave those rows with an empty label.
QVariantMap ChannelActionsController::texts() const {
  return {
      {QStringLiteral("muteTitle"),
       spaceText({u"Channel stumm schalten für:", u"Mute channel for:", u"Kanaal dempen voor:",
                  u"Mettre le canal en sourdine pendant :", u"Silenciar el canal durante:", u"Silenzia il canale per:",
                  u"Silenciar o canal durante:"})},
      {QStringLiteral("editTitle"),
       spaceText({u"Channel bearbeiten", u"Edit channel", u"Kanaal bewerken", u"Modifier le canal", u"Editar canal",
                  u"Modifica canale", u"Editar canal"})},
      {QStringLiteral("nameHint"),
       spaceText({u"Neuer Channel-Name", u"New channel name", u"Nieuwe kanaalnaam", u"Nouveau nom du canal",
                  u"Nuevo nombre del canal", u"Nuovo nome del canale", u"Novo nome do canal"})},
      {QStringLiteral("cancel"), cancelText()},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("leaveTitle"),
       spaceText({u"Channel verlassen", u"Leave channel", u"Kanaal verlaten", u"Quitter le canal", u"Salir del canal",
                  u"Lascia il canale", u"Sair do canal"})},
      {QStringLiteral("leaveQuestion"),
       spaceText({u"Möchtest du diesen Channel wirklich verlassen?", u"Are you sure you want to leave this channel?",
                  u"Weet je zeker dat je dit kanaal wilt verlaten?", u"Veux-tu vraiment quitter ce canal ?",
                  u"¿Seguro que quieres salir de este canal?", u"Vuoi davvero lasciare questo canale?",
                  u"Tens a certeza de que queres sair deste canal?"})},
      {QStringLiteral("leave"),
       spaceText({u"Verlassen", u"Leave", u"Verlaten", u"Quitter", u"Salir", u"Lascia", u"Sair"})},
  };
}

QVariantList ChannelActionsController::actionEntries(const QString& roomId) const {
  QVariantList entries;
  if (!m_state) return entries;
  backend::RoomsFacade& rooms = m_state->graph().roomsFacade();
  // Decides between the mute and the unmute row, so the sheet offers one of them and never both.
  const bool reduced = isRoomNotificationReduced(rooms.room(roomId));
  for (const QString& id : channelActionIds(reduced, rooms.ownPowerLevel(roomId))) {
    if (id == QLatin1String("unmute")) {
      entries.append(entry(id,
                           spaceText({u"Channel-Stummschaltung aufheben", u"Unmute channel", u"Kanaal niet meer dempen",
                                      u"Réactiver le son du canal", u"Reactivar el sonido del canal",
                                      u"Riattiva l'audio del canale", u"Reativar o som do canal"}),
                           kBellIcon));
    } else if (id == QLatin1String("mute")) {
      entries.append(
          entry(id,
                spaceText({u"Channel stumm schalten", u"Mute channel", u"Kanaal dempen", u"Mettre le canal en sourdine",
                           u"Silenciar canal", u"Silenzia canale", u"Silenciar canal"}),
                kBellOffIcon));
    } else if (id == QLatin1String("edit")) {
      entries.append(entry(id, texts().value(QStringLiteral("editTitle")).toString(), kEditIcon));
    } else if (id == QLatin1String("delete")) {
      // The last argument marks the row as dangerous; delete and leave carry the mark.
      entries.append(entry(id,
                           spaceText({u"Channel löschen", u"Delete channel", u"Kanaal verwijderen",
                                      u"Supprimer le canal", u"Eliminar canal", u"Elimina canale", u"Eliminar canal"}),
                           kDeleteIcon, true));
    } else if (id == QLatin1String("leave")) {
      entries.append(entry(id, texts().value(QStringLiteral("leaveTitle")).toString(), kLeaveIcon, true));
    } else {
      // Takes whatever id is left, which today is only "cancel". A new id in channelActionIds
      // needs its own branch above, or it would appear here with the cancel label.
      entries.append(entry(id, cancelText(), kCloseIcon));
    }
  }
  return entries;
}

QVariantList ChannelActionsController::muteEntries() const {
  QVariantList entries;
  const QList<ChannelMuteDuration> durations = channelMuteDurations();
  for (qsizetype i = 0; i < durations.size(); ++i) {
    const ChannelMuteDuration& duration = durations.at(i);
    // The index becomes the id, "0" to "4". An entry without a duration gets the muted bell in
    // place of the clock.
    entries.append(entry(QString::number(i), duration.label, duration.duration ? kClockIcon : kBellOffIcon));
  }
  // This row stands for no duration, so its id is a word and not an index that mute could take.
  entries.append(entry(QStringLiteral("cancel"), cancelText(), kCloseIcon));
  return entries;
}

QString ChannelActionsController::channelName(const QString& roomId) const {
  if (!m_state) return {};
  // A room the facade does not know gives an empty name.
  const std::optional<backend::DizRoom> room = m_state->graph().roomsFacade().room(roomId);
  return room ? rooms::roomDisplayName(*room) : QString();
}

namespace {

// Runs the call; a failure ends in the snack bar while the controller (the row's) still stands.
void runAction(QPointer<ChannelActionsController> self, std::function<QCoro::Task<void>()> call,
               void (ChannelActionsController::*done)()) {
  // The lambda captures nothing and takes everything as parameters, because a coroutine keeps its
  // parameters in its own frame. Captures would live in the closure object, which is gone once
  // this statement ends, while the task may still be suspended.
  backend::startDetached([](QPointer<ChannelActionsController> self, std::function<QCoro::Task<void>()> call,
                            void (ChannelActionsController::*done)()) -> QCoro::Task<void> {
    try {
      // The frame owns the call for the whole await, so what the callers' lambdas captured stays
      // alive until their coroutine is done.
      co_await call();
    } catch (...) {
      // On the error colour, while the row is still shown.
      if (self)
        ui::SnackBarHost::instance().show(ui::userErrorText(std::current_exception()), ui::SnackBarHost::Kind::Error);
    }
    // Reached after success and after failure alike, so actionDone says that the action ended, not
    // that it worked. The pointer is tested again because the controller may have been destroyed
    // during the await.
    if (self) emit(self.data()->*done)();
  }(std::move(self), std::move(call), done));
}

}  // namespace

void ChannelActionsController::unmute(const QString& roomId) {
  if (!m_state) return;
  notifications::MuteService* mutes = notifications::muteServiceOf(m_state->graph());
  if (!mutes) return;
  runAction(
      this,
      [mutes = QPointer<notifications::MuteService>(mutes), roomId]() -> QCoro::Task<void> {
        // If the service is gone by the time the call runs, nothing is awaited and the action
        // still ends with actionDone.
        if (mutes) co_await mutes->unmuteRoom(roomId);
      },
      &ChannelActionsController::actionDone);
}

void ChannelActionsController::mute(const QString& roomId, int durationIndex) {
  const QList<ChannelMuteDuration> durations = channelMuteDurations();
  // With five durations the valid indexes are 0 to 4; -1 or 5 returns here without any signal.
  if (!m_state || durationIndex < 0 || durationIndex >= durations.size()) return;
  notifications::MuteService* mutes = notifications::muteServiceOf(m_state->graph());
  if (!mutes) return;
  // Copied out of the local list, which ends with this method while the task may still run. An
  // empty value is passed on as it is and means the permanent entry.
  const std::optional<std::chrono::seconds> duration = durations.at(durationIndex).duration;
  runAction(
      this,
      [mutes = QPointer<notifications::MuteService>(mutes), roomId, duration]() -> QCoro::Task<void> {
        if (mutes) co_await mutes->muteRoom(roomId, duration);
      },
      &ChannelActionsController::actionDone);
}

void ChannelActionsController::rename(const QString& roomId, const QString& name) {
  // " Team " is sent as "Team". A name of spaces only becomes empty and returns below, with no
  // call and no actionDone.
  const QString trimmed = name.trimmed();
  if (!m_state || trimmed.isEmpty()) return;
  backend::RoomsFacade* rooms = &m_state->graph().roomsFacade();
  runAction(
      this,
      [state = m_state, rooms, roomId, trimmed]() -> QCoro::Task<void> {
        // The facade is held as a plain pointer taken from the state's graph, so the state is
        // captured along with it and tested before the facade is used.
        if (state) co_await rooms->setRoomName(roomId, trimmed);
      },
      &ChannelActionsController::actionDone);
}

// Leaves at once without asking; the question for a confirmation is only supplied as a text by
// texts().
void ChannelActionsController::leave(const QString& roomId) {
  if (!m_state) return;
  backend::RoomsFacade* rooms = &m_state->graph().roomsFacade();
  runAction(
      this,
      [state = m_state, rooms, roomId]() -> QCoro::Task<void> {
        if (state) co_await rooms->leaveRoom(roomId);
      },
      &ChannelActionsController::actionDone);
}

void ChannelActionsController::deleteChannel(const QString& roomId) {
  // The removal works on the channel and its space together, so without a space id nothing is
  // started and no signal follows.
  if (!m_state || m_spaceId.isEmpty()) return;
  const QPointer<ChannelActionsController> self(this);
  // Like runAction, this passes everything as parameters. The ids are copies, so a later
  // setSpaceId does not redirect a deletion that is already running.
  backend::startDetached([](QPointer<ChannelActionsController> self, QPointer<SpaceRailState> state, QString roomId,
                            QString spaceId) -> QCoro::Task<void> {
    const rooms::WipeReport report = co_await rooms::SpaceLeaveService::removeChannel(roomId, spaceId);
    // Comes before the test of the controller, because the section list has to be refreshed even
    // when the row that started the deletion is gone.
    if (state) co_await state->reloadSections();
    if (!self) co_return;
    // The report is shown before actionDone, since a receiver of that signal may close the sheet
    // or drop the controller.
    ui::showSnack(QPointer<QObject>(self.data()), wipeReportText(report));
    emit self->actionDone();
  }(self, m_state, roomId, m_spaceId));
}

}  // namespace diz::spacenav

#include "moc_channel_actions_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
