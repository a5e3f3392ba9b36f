/*
 * Supplies the channel rows, row menu and dialog choices of a space's settings page and carries
 * out what the user picks there. Lists and sections come from the shared rail state, which is used
 * only while its selected space is the page's own; slow mode and retention come from each
 * channel's config content. Nothing is cached: the getters compute their result on each call, and
 * changed(), passed on from the rail state or emitted after a config write, makes bindings ask
 * again. Config changes go through writeConfig(), which reads the content, sets one key and writes
 * the result in a detached coroutine that may outlive the controller.
 */
#include "spaces/admin/space_channels_part_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "people/rooms/room_names.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <array>

namespace diz::spacenav {
namespace {

// Reading and writing share this one type, so a written value is found again by channelConfigOf().
const QString kConfigType = QStringLiteral("com.diz.channel_config");
// The dialogs show these values in this order. The choice methods label 0 in words, as unlimited
// here and as off for slow mode, and 0 is also what a missing key reads as.
constexpr std::array<int, 6> kRetentionDays{0, 1, 7, 30, 90, 365};
constexpr std::array<int, 7> kSlowModeSeconds{0, 5, 10, 30, 60, 120, 300};

// Ids go into routes through this function, so that characters with a meaning in a path cannot
// change which screen a route leads to.
QString encoded(const QString& id) { return ui::encodePathSegment(id); }

QVariantList rowsOf(const QList<backend::DizRoom>& channels) {
  QVariantList rows;
  for (const backend::DizRoom& channel : channels)
    rows.append(
        QVariantMap{{QStringLiteral("id"), channel.roomId}, {QStringLiteral("name"), rooms::roomDisplayName(channel)}});
  return rows;
}

// Does nothing when no navigation is found for the screen, for example for a controller created
// outside a window.
void push(QObject* screen, const QString& target) {
  if (ui::Navigation* navigation = ui::Navigation::of(screen)) navigation->push(target);
}

}  // namespace

// Callers get a JSON object in each case that returns: no backend, no stored content, content of
// another kind and a failed read all end in an empty object.
Json channelConfigOf(const QString& channelId) {
  if (!backend::DizBackend::isInstalled()) return Json::object();
  try {
    const std::optional<Json> config =
        backend::DizBackend::instance().roomStateAccess().readState(channelId, kConfigType, QString());
    if (config && config->is_object()) return *config;
  } catch (const backend::ObjectGone&) {
    // Passed on instead of being treated as missing content. This handler has to stand before the
    // general one, which would otherwise swallow it.
    throw;
  } catch (...) {
    // An unreadable content counts as none.
  }
  return Json::object();
}

// Only whole JSON numbers count: 30 gives 30, while the text "30", the fraction 30.5 and a missing
// key give 0. A caller therefore cannot tell a stored 0 from an absent value.
qint64 channelConfigValue(const Json& config, const char* key) {
  if (!config.is_object()) return 0;
  const auto it = config.find(key);
  return it != config.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// Works on its own copy, so the caller's content stays as it was. Setting slow_mode_seconds to 60
// in a content with retention_days 7 gives both keys.
Json withChannelConfig(Json config, const char* key, qint64 value) {
  // Setting a key on a JSON array or text would throw, so anything that is not an object is
  // replaced by an empty one first.
  if (!config.is_object()) config = Json::object();
  config[key] = value;
  return config;
}

SpaceChannelsPartController::SpaceChannelsPartController(QObject* parent)
    : SpaceChannelsPartController(installedSpaceRailState(), parent) {}

// Takes the rail state from outside, where the other constructor uses the installed one. A null
// state is allowed: the lists then stay empty and moving a channel does nothing. The state is not
// owned, and the QPointer turns null if it is destroyed first.
SpaceChannelsPartController::SpaceChannelsPartController(SpaceRailState* state, QObject* parent)
    : QObject(parent), m_state(state) {
  if (m_state) connect(m_state, &SpaceRailState::changed, this, &SpaceChannelsPartController::changed);
}

void SpaceChannelsPartController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void SpaceChannelsPartController::setEditor(bool editor) {
  if (editor == m_editor) return;
  m_editor = editor;
  emit changed();
}

// The rail state holds the channels of its selected space only. While another space is selected
// there, the answer is empty rather than that space's channels under this page's heading.
QVariantList SpaceChannelsPartController::ungrouped() const {
  if (!m_state || m_state->selectedSpaceId() != m_spaceId) return {};
  for (const auto& [section, channels] : m_state->channelsBySection())
    if (!section) return rowsOf(channels);
  return {};
}

// The check for a present id comes before the comparison because the group of unsectioned channels
// has none to dereference. An unknown section gives an empty list, the same as a section without
// channels.
QVariantList SpaceChannelsPartController::channelsOf(const QString& sectionId) const {
  if (!m_state || m_state->selectedSpaceId() != m_spaceId) return {};
  for (const auto& [section, channels] : m_state->channelsBySection())
    if (section && *section == sectionId) return rowsOf(channels);
  return {};
}

// Falls back to 0 without a backend or when the space is unknown, which keeps "delete" out of the
// menu.
qint64 SpaceChannelsPartController::ownLevel() const {
  if (!backend::DizBackend::isInstalled()) return 0;
  const std::optional<backend::DizRoom> space = backend::DizBackend::instance().roomsFacade().room(m_spaceId);
  return space ? space->ownPowerLevel : 0;
}

// The ids are fixed names for QML to act on, while the labels change with the language. The level
// is read on each call, so a menu opened after a change of rights shows the new set.
QVariantList SpaceChannelsPartController::menuEntries() const {
  const auto entry = [](const char* id, const QString& label, bool danger = false) {
    return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("danger"), danger},
                       {QStringLiteral("divider"), false}};
  };
  const QVariantMap t = texts();
  QVariantList entries{entry("edit", t.value(QStringLiteral("edit")).toString()),
                       entry("access", t.value(QStringLiteral("access")).toString()),
                       entry("slow_mode", t.value(QStringLiteral("slowMode")).toString()),
                       entry("retention", t.value(QStringLiteral("retention")).toString()),
                       entry("section", t.value(QStringLiteral("move")).toString())};
  // Level 99 already gets the entry, 98 does not. It comes last and is the only one marked as
  // dangerous.
  if (ownLevel() >= 99) entries.append(entry("delete", t.value(QStringLiteral("delete")).toString(), true));
  return entries;
}

// Exactly one entry is checked when the stored value is in kRetentionDays. With nothing stored the
// value reads as 0 and the unlimited entry is checked; a stored 14 is not offered, so no entry is
// checked.
QVariantList SpaceChannelsPartController::retentionChoices(const QString& channelId) const {
  const qint64 current = channelConfigValue(channelConfigOf(channelId), "retention_days");
  QVariantList choices;
  for (const int days : kRetentionDays) {
    const QString label = days == 0 ? spaceText({u"Unbegrenzt", u"Unlimited", u"Onbeperkt", u"Illimité", u"Ilimitado",
                                                 u"Illimitato", u"Ilimitado"})
                                    : QString::number(days) + spaceText({u" Tage", u" days", u" dagen", u" jours",
                                                                         u" días", u" giorni", u" dias"});
    choices.append(QVariantMap{{QStringLiteral("value"), days},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("checked"), days == current}});
  }
  return choices;
}

// Built like the retention choices: a stored 30 checks the entry for 30 seconds, a missing key
// checks the one for off, and a value outside kSlowModeSeconds checks none.
QVariantList SpaceChannelsPartController::slowModeChoices(const QString& channelId) const {
  const qint64 current = channelConfigValue(channelConfigOf(channelId), "slow_mode_seconds");
  QVariantList choices;
  for (const int seconds : kSlowModeSeconds) {
    const QString label =
        seconds == 0 ? spaceText({u"Aus", u"Off", u"Uit", u"Désactivé", u"Desactivado", u"Disattivato", u"Desligado"})
                     : QString::number(seconds) + spaceText({u" Sekunden", u" seconds", u" seconden", u" secondes",
                                                             u" segundos", u" secondi", u" segundos"});
    choices.append(QVariantMap{{QStringLiteral("value"), seconds},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("checked"), seconds == current}});
  }
  return choices;
}

// Searches the groups for the channel first, then builds the choices. A channel in no section
// leaves the current id empty, which checks the first entry. If its section is not among the
// visible ones, no entry is checked.
QVariantList SpaceChannelsPartController::sectionChoices(const QString& channelId) const {
  if (!m_state || m_state->selectedSpaceId() != m_spaceId) return {};
  QString current;
  for (const auto& [section, channels] : m_state->channelsBySection()) {
    for (const backend::DizRoom& channel : channels)
      if (section && channel.roomId == channelId) current = *section;
  }
  QVariantList choices{QVariantMap{
      {QStringLiteral("id"), QString()},
      {QStringLiteral("label"), spaceText({u"Kein Bereich", u"No section", u"Geen sectie", u"Aucune section",
                                           u"Sin sección", u"Nessuna sezione", u"Sem secção"})},
      {QStringLiteral("checked"), current.isEmpty()}}};
  for (const rooms::SpaceSection& section : m_state->visibleSections())
    choices.append(QVariantMap{{QStringLiteral("id"), section.id},
                               {QStringLiteral("label"), section.name},
                               {QStringLiteral("checked"), section.id == current}});
  return choices;
}

// An empty name means that the channel is unknown or that no backend is installed.
QString SpaceChannelsPartController::channelName(const QString& channelId) const {
  if (!backend::DizBackend::isInstalled()) return {};
  const std::optional<backend::DizRoom> channel = backend::DizBackend::instance().roomsFacade().room(channelId);
  return channel ? rooms::roomDisplayName(*channel) : QString();
}

void SpaceChannelsPartController::setRetention(const QString& channelId, int days) {
  writeConfig(channelId, "retention_days", days);
}

void SpaceChannelsPartController::setSlowMode(const QString& channelId, int seconds) {
  writeConfig(channelId, "slow_mode_seconds", seconds);
}

// Reads the current content at the moment of the call and changes only the given key in it, so
// that setting slow mode carries an existing retention along. The write itself runs detached: the
// method returns before it ends, and configWritten() reports the outcome.
void SpaceChannelsPartController::writeConfig(const QString& channelId, const char* key, qint64 value) {
  if (channelId.isEmpty() || !backend::DizBackend::isInstalled()) return;
  const Json content = withChannelConfig(channelConfigOf(channelId), key, value);
  // The lambda captures nothing and takes its values as parameters by value, because parameters
  // are copied into the coroutine's frame. Captures would live in the lambda object, which is gone
  // by the time the coroutine resumes after its first suspension.
  backend::startDetached(
      [](QPointer<SpaceChannelsPartController> self, QString channelId, Json content) -> QCoro::Task<void> {
        backend::AccountGraph& account = backend::DizBackend::instance().graph();
        // Holds the account graph for the whole write, so the state access used below is not
        // destroyed while the coroutine is suspended.
        const std::shared_ptr<backend::AccountGraph> anchor = account.shared_from_this();
        std::exception_ptr failure;
        try {
          co_await account.roomStateAccess().writeState(channelId, kConfigType, QString(), content);
        } catch (const backend::ObjectGone&) {
          throw;
        } catch (...) {
          // The error is kept rather than shown here, since whether the controller still exists is
          // checked only after the write.
          failure = std::current_exception();
        }
        // The user may have left the page during the write. The write has ended by then; only the
        // message and the signals are dropped, as nobody is left to receive them.
        if (!self) co_return;
        if (failure) ui::showErrorSnack(QPointer<QObject>(self.data()), failure);
        // Sent after a failure as well, so that bindings read the stored state again instead of
        // keeping a choice that was not written.
        emit self->changed();
        emit self->configWritten(!failure);
      }(QPointer<SpaceChannelsPartController>(this), channelId, content));
}

// Acts only while the rail state shows this page's space, since setChannelSection() is given no
// space id to tell it which one is meant.
void SpaceChannelsPartController::moveToSection(const QString& channelId, const QString& sectionId) {
  if (!m_state || sectionId.isEmpty() || m_state->selectedSpaceId() != m_spaceId) return;
  m_state->setChannelSection(channelId, sectionId);
}

void SpaceChannelsPartController::openChannel(const QString& channelId) {
  push(this, QStringLiteral("/chat/") + encoded(channelId));
}

// The route carries both ids because the access screen needs the space for its roles and the
// channel for its rule.
void SpaceChannelsPartController::openAccess(const QString& channelId) {
  push(this, QStringLiteral("/space/") + encoded(m_spaceId) + QStringLiteral("/channel-access/") + encoded(channelId));
}

void SpaceChannelsPartController::createChannel() {
  push(this, QStringLiteral("/space/") + encoded(m_spaceId) + QStringLiteral("/create-channel"));
}

// menuEntries() takes its labels from this map too, under the keys edit, access, slowMode,
// retention, move and delete. value() gives an empty label for an unknown key without any error,
// so a key renamed here has to be renamed there as well.
QVariantMap SpaceChannelsPartController::texts() const {
  return {
      {QStringLiteral("general"),
       spaceText({u"Allgemein", u"General", u"Algemeen", u"Général", u"General", u"Generale", u"Geral"})},
      {QStringLiteral("edit"), spaceText({u"Channel bearbeiten", u"Edit channel", u"Channel bewerken",
                                          u"Modifier le canal", u"Editar canal", u"Modifica canale", u"Editar canal"})},
      {QStringLiteral("access"),
       spaceText({u"Zugriff konfigurieren", u"Configure access", u"Toegang configureren", u"Configurer l'accès",
                  u"Configurar acceso", u"Configura accesso", u"Configurar acesso"})},
      {QStringLiteral("slowMode"), spaceText({u"Slow-Modus", u"Slow mode", u"Slow-modus", u"Mode lent", u"Modo lento",
                                              u"Modalità lenta", u"Modo lento"})},
      {QStringLiteral("retention"),
       spaceText({u"Nachrichtenaufbewahrung", u"Message retention", u"Berichtbewaring", u"Conservation des messages",
                  u"Retención de mensajes", u"Conservazione messaggi", u"Retenção de mensagens"})},
      {QStringLiteral("move"),
       spaceText({u"In Bereich verschieben", u"Move to section", u"Naar sectie verplaatsen",
                  u"Déplacer vers une section", u"Mover a sección", u"Sposta nella sezione", u"Mover para secção"})},
      {QStringLiteral("delete"),
       spaceText({u"Channel löschen", u"Delete channel", u"Channel verwijderen", u"Supprimer le canal",
                  u"Eliminar canal", u"Elimina canale", u"Eliminar canal"})},
      {QStringLiteral("create"), spaceText({u"Channel erstellen", u"Create channel", u"Channel maken",
                                            u"Créer un canal", u"Crear canal", u"Crea canale", u"Criar canal"})},
      {QStringLiteral("nameHint"),
       spaceText({u"Neuer Channel-Name", u"New channel name", u"Nieuwe channelnaam", u"Nouveau nom du canal",
                  u"Nuevo nombre del canal", u"Nuovo nome del canale", u"Novo nome do canal"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
  };
}

}  // namespace diz::spacenav

#include "moc_space_channels_part_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
