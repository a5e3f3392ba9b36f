/*
 * Shows the state events of a space as a log: each event becomes a row of sentence, time and icon
 * code. Setting another space id starts a load, which clears the rows, fetches in a detached
 * coroutine and hands the result to a callback that builds the new rows. The changed signal goes
 * out once when the load begins and again when it ends. Event sentences are fixed German text,
 * while the title and the hint for an empty log go through spaceText.
 */
#include "spaces/admin/audit_log_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"
#include "people/rooms/room_names.h"
#include "plugins/framework/loaders/screen_loaders.h"
#include "spaces/tab/space_texts.h"

#include <QPointer>

#include <algorithm>

namespace diz::spacenav {
namespace {

using backend::FetchedStateEvent;
using diz::Json;

// A missing key, a value that is no string and content that is no object all give an empty string,
// so callers cannot tell these from a text that is really empty.
QString textOf(const Json& content, const char* key) {
  if (!content.is_object()) return {};
  const auto it = content.find(key);
  return it != content.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The content's "name", else the state key.
QString nameOrKey(const FetchedStateEvent& event) {
  // The fallback matters for deleted entries, whose content is empty: a role with state key "mod"
  // and content {} is still named "mod".
  const QString name = textOf(event.content, "name");
  return name.isEmpty() ? event.stateKey : name;
}

QString quoted(const QString& text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

// Content that is no object, such as null, counts as empty too, and so reads as a deletion in the
// role sentence.
bool isEmptyContent(const Json& content) { return !content.is_object() || content.empty(); }

}  // namespace

// Picks the sentence by event type, and for some types by content. A type that no branch names
// gives an empty string.
QString auditEntryText(const FetchedStateEvent& event) {
  const QString actor = rooms::shortUserName(event.sender);
  // Worked out for every event, but used only by the member and role assignment sentences, where
  // the state key is the member's user id.
  const QString target = rooms::shortUserName(event.stateKey);
  const QString& type = event.type;
  if (type == QLatin1String("m.room.name"))
    return actor + QStringLiteral(" hat den Namen zu ") + quoted(textOf(event.content, "name")) +
           QStringLiteral(" geändert");
  if (type == QLatin1String("m.room.topic")) return actor + QStringLiteral(" hat die Beschreibung geändert");
  if (type == QLatin1String("m.room.avatar")) return actor + QStringLiteral(" hat das Avatar geändert");
  if (type == QLatin1String("m.room.power_levels")) return actor + QStringLiteral(" hat die Berechtigungen geändert");
  if (type == QLatin1String("m.room.join_rules")) return actor + QStringLiteral(" hat die Beitrittsregeln geändert");
  if (type == QLatin1String("m.room.member")) {
    const QString membership = textOf(event.content, "membership");
    if (membership == QLatin1String("join")) return target + QStringLiteral(" ist beigetreten");
    if (membership == QLatin1String("leave")) {
      // Leaving and being removed carry the same membership, and only the sender tells them apart:
      // a member who sent the event left, any other sender removed them.
      return event.sender == event.stateKey ? target + QStringLiteral(" hat den Space verlassen")
                                            : actor + QStringLiteral(" hat ") + target + QStringLiteral(" entfernt");
    }
    if (membership == QLatin1String("invite"))
      return actor + QStringLiteral(" hat ") + target + QStringLiteral(" eingeladen");
    if (membership == QLatin1String("ban"))
      return actor + QStringLiteral(" hat ") + target + QStringLiteral(" gesperrt");
    // Reached by any other membership, such as "knock", and by content without a readable one.
    return actor + QStringLiteral(": Mitgliedschaft von ") + target + QStringLiteral(" geändert");
  }
  if (type == QLatin1String("m.space.child")) {
    // Content that is no object takes the end iterator, so the test below treats it like a missing
    // "via".
    const auto via = event.content.is_object() ? event.content.find("via") : event.content.end();
    // A space child counts as linked only while "via" lists at least one server: {"via": ["a"]}
    // reads as added, while {} and {"via": []} read as removed. The comparison with end must come
    // first, since the later tests dereference the iterator.
    const bool removed = via == event.content.end() || !via->is_array() || via->empty();
    return actor +
           (removed ? QStringLiteral(" hat einen Channel entfernt") : QStringLiteral(" hat einen Channel hinzugefügt"));
  }
  if (type == QLatin1String("com.diz.role")) {
    // A role is deleted by writing empty content over it, so emptiness decides between the two
    // endings.
    return actor + QStringLiteral(" hat die Rolle ") + quoted(nameOrKey(event)) +
           (isEmptyContent(event.content) ? QStringLiteral(" gelöscht") : QStringLiteral(" geändert"));
  }
  if (type == QLatin1String("com.diz.role_config"))
    return actor + QStringLiteral(" hat die Rollenkonfiguration geändert");
  if (type == QLatin1String("com.diz.member_roles")) {
    // Without a state key there is no member to name, so a general sentence is used.
    if (event.stateKey.isEmpty()) return actor + QStringLiteral(" hat Rollenzuweisungen geändert");
    // The dash stays when the content holds no "roles" array.
    QString roles = QStringLiteral("-");
    const auto list = event.content.is_object() ? event.content.find("roles") : event.content.end();
    if (list != event.content.end() && list->is_array()) {
      QStringList names;
      // Entries are shown as they are stored, without a lookup of role names. One that is no
      // string is written as JSON, so ["admin", 7] gives "admin, 7".
      for (const Json& role : *list)
        names.append(role.is_string() ? QString::fromStdString(role.get<std::string>())
                                      : QString::fromStdString(role.dump()));
      roles = names.join(QStringLiteral(", "));
    }
    return actor + QStringLiteral(" hat ") + target + QStringLiteral(" Rollen zugewiesen: ") + roles;
  }
  if (type == QLatin1String("com.diz.channel_access")) return actor + QStringLiteral(" hat Channel-Zugriff geändert");
  if (type == QLatin1String("com.diz.space_security"))
    return actor + QStringLiteral(" hat Sicherheitseinstellungen geändert");
  if (type == QLatin1String("com.diz.approved_members"))
    return actor + QStringLiteral(" hat die Genehmigungsliste geändert");
  if (type == QLatin1String("com.diz.channel_config"))
    return actor + QStringLiteral(" hat Channel-Konfiguration geändert");
  if (type == QLatin1String("com.diz.section"))
    return actor + QStringLiteral(" hat Sektion ") + quoted(nameOrKey(event)) + QStringLiteral(" geändert");
  return {};
}

// Returns the code point of a glyph in the icon font. The types are tested separately from
// auditEntryText, so a new event type needs a branch in both; without one here it gets the
// settings icon at the end.
int auditEntryIcon(const FetchedStateEvent& event) {
  const QString& type = event.type;
  if (type == QLatin1String("m.room.name")) return 0xE3C9;          // edit
  if (type == QLatin1String("m.room.topic")) return 0xE873;         // description
  if (type == QLatin1String("m.room.avatar")) return 0xE3F4;        // image
  if (type == QLatin1String("m.room.power_levels")) return 0xE32A;  // security
  if (type == QLatin1String("m.room.member")) {
    const QString membership = textOf(event.content, "membership");
    if (membership == QLatin1String("join")) return 0xE7FE;    // person_add
    if (membership == QLatin1String("leave")) return 0xE879;   // exit_to_app
    if (membership == QLatin1String("ban")) return 0xE14B;     // block
    if (membership == QLatin1String("invite")) return 0xE0BE;  // email
    return 0xE7FD;                                             // person
  }
  if (type == QLatin1String("m.space.child")) return 0xE896;  // list
  // The three role events share one icon; only their sentences tell them apart.
  if (type == QLatin1String("com.diz.role") || type == QLatin1String("com.diz.role_config") ||
      type == QLatin1String("com.diz.member_roles"))
    return 0xE8E8;                                                     // verified_user
  if (type == QLatin1String("com.diz.channel_access")) return 0xE897;  // lock
  if (type == QLatin1String("com.diz.space_security")) return 0xE9E0;  // shield
  if (type == QLatin1String("com.diz.channel_config")) return 0xE429;  // tune
  if (type == QLatin1String("com.diz.section")) return 0xE2C7;         // folder
  return 0xE8B8;                                                       // settings: join rules and the approval list
}

// Converted to the device's time zone first, then written with a two-digit year and a 24-hour
// clock.
QString auditTimeText(const QDateTime& time) { return time.toLocalTime().toString(QStringLiteral("dd.MM.yy HH:mm")); }

AuditLogController::AuditLogController(QObject* parent) : QObject(parent) {}

void AuditLogController::setSpaceId(const QString& spaceId) {
  // The same id again does not reload; calling load() directly does.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  load();
}

// The old rows go before the fetch starts and changed() is emitted at once, so the view shows the
// loading state and not the rows of the previous space.
void AuditLogController::load() {
  m_loading = true;
  m_entries.clear();
  emit changed();
  // Must come before the coroutine below, which uses the backend's instance. Without a space or a
  // backend the load ends here with an empty log.
  if (m_spaceId.isEmpty() || !backend::DizBackend::isInstalled()) {
    m_loading = false;
    emit changed();
    return;
  }
  const QString spaceId = m_spaceId;
  plugins::ScreenUpdate<std::optional<QList<FetchedStateEvent>>> update{
      QPointer<QObject>(this), [this, spaceId](const std::optional<QList<FetchedStateEvent>>& events) {
        // Drops a late answer: after a switch from space A to B, the result for A must neither
        // fill the log nor end the loading state that now belongs to B. Two loads of the same
        // space both pass, and the later answer replaces the rows.
        if (m_spaceId != spaceId) return;
        // A failed load shows the empty log.
        m_entries.clear();
        for (const FetchedStateEvent& event : events.value_or(QList<FetchedStateEvent>{})) {
          m_entries.append(QVariantMap{{QStringLiteral("text"), auditEntryText(event)},
                                       {QStringLiteral("time"), auditTimeText(event.time)},
                                       {QStringLiteral("icon"), auditEntryIcon(event)}});
        }
        m_loading = false;
        emit changed();
      }};
  // The lambda captures nothing and gets its values as parameters. Parameters are moved into the
  // coroutine's frame, while captures would live in the temporary lambda, which is gone after this
  // statement though the coroutine may still be waiting.
  backend::startDetached(
      [](QString spaceId, plugins::ScreenUpdate<std::optional<QList<FetchedStateEvent>>> update) -> QCoro::Task<void> {
        backend::AccountGraph& account = backend::DizBackend::instance().graph();
        // Holds the graph until the load is done, because the room state access passed below
        // belongs to it.
        const std::shared_ptr<backend::AccountGraph> anchor = account.shared_from_this();
        co_await plugins::loadAuditLog(account.roomStateAccess(), spaceId, std::move(update));
      }(spaceId, std::move(update)));
}

// Each list gives the languages in the same order: German, English, Dutch, French, Spanish,
// Italian, Portuguese. A changed text has to keep that order.
QVariantMap AuditLogController::texts() const {
  return {
      {QStringLiteral("title"),
       spaceText({u"Aktivitätsprotokoll", u"Audit log", u"Activiteitenlogboek", u"Journal d'activité",
                  u"Registro de actividad", u"Registro attività", u"Registo de atividade"})},
      {QStringLiteral("empty"),
       spaceText({u"Alle Änderungen an Rollen, Einstellungen und Mitgliedern",
                  u"All changes to roles, settings, and members", u"Alle wijzigingen aan rollen, instellingen en leden",
                  u"Toutes les modifications des rôles, paramètres et membres",
                  u"Todos los cambios de roles, ajustes y miembros",
                  u"Tutte le modifiche a ruoli, impostazioni e membri",
                  u"Todas as alterações a funções, definições e membros"})},
  };
}

}  // namespace diz::spacenav

#include "moc_audit_log_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
