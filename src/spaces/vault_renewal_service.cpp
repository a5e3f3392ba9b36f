/*
 * Gives the key ring of a protected section a new epoch after someone lost access, and keeps the
 * rings still waiting for it in a due set. onAccessLost and renewAfterRoleRemoval put their rings
 * into that set and store it before the first renewal is awaited, and take a ring off again only
 * when its renewal succeeded. A failed ring therefore stays due, and checkDue brings it back after
 * a restart. The set is replaced as a whole through publish, which announces it; writing it to the
 * preferences is a separate step that must follow. Each finished attempt is reported by a notice,
 * worded by accessLossNoticeText.
 */
#include "spaces/vault_renewal_service.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "spaces/channel_visibility.h"
#include "spaces/space_backend.h"
#include "ui/i18n.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace diz::rooms {

namespace {

// One set of texts for each of the four flag combinations. The placeholders {name} and {bereich}
// must stay exactly so in every language, because accessLossNoticeText replaces them literally; a
// changed one would be shown to the user as it stands.
QVariantMap noticeTexts(bool renewed, bool named) {
  if (named && renewed) {
    return {
        {QStringLiteral("de"),
         QStringLiteral("{name} hat den Zugang zu {bereich} verloren — der Schlüssel wurde erneuert.")},
        {QStringLiteral("en"), QStringLiteral("{name} lost access to {bereich} — the key was renewed.")},
        {QStringLiteral("nl"),
         QStringLiteral("{name} heeft geen toegang meer tot {bereich} — de sleutel is vernieuwd.")},
        {QStringLiteral("fr"), QStringLiteral("{name} a perdu l’accès à {bereich} — la clé a été renouvelée.")},
        {QStringLiteral("es"), QStringLiteral("{name} perdió el acceso a {bereich}: la clave se ha renovado.")},
        {QStringLiteral("it"), QStringLiteral("{name} ha perso l’accesso a {bereich}: la chiave è stata rinnovata.")},
        {QStringLiteral("pt"), QStringLiteral("{name} perdeu o acesso a {bereich} — a chave foi renovada.")}};
  }
  if (named) {
    return {
        {QStringLiteral("de"),
         QStringLiteral("{name} hat den Zugang zu {bereich} verloren — der Schlüssel muss noch erneuert werden.")},
        {QStringLiteral("en"), QStringLiteral("{name} lost access to {bereich} — the key still has to be renewed.")},
        {QStringLiteral("nl"),
         QStringLiteral("{name} heeft geen toegang meer tot {bereich} — de sleutel moet nog worden vernieuwd.")},
        {QStringLiteral("fr"),
         QStringLiteral("{name} a perdu l’accès à {bereich} — la clé doit encore être renouvelée.")},
        {QStringLiteral("es"), QStringLiteral("{name} perdió el acceso a {bereich}: la clave aún debe renovarse.")},
        {QStringLiteral("it"), QStringLiteral("{name} ha perso l’accesso a {bereich}: la chiave va ancora rinnovata.")},
        {QStringLiteral("pt"),
         QStringLiteral("{name} perdeu o acesso a {bereich} — a chave ainda tem de ser renovada.")}};
  }
  if (renewed) {
    return {{QStringLiteral("de"), QStringLiteral("Zugang zu {bereich} entzogen — der Schlüssel wurde erneuert.")},
            {QStringLiteral("en"), QStringLiteral("Access to {bereich} removed — the key was renewed.")},
            {QStringLiteral("nl"), QStringLiteral("Toegang tot {bereich} ingetrokken — de sleutel is vernieuwd.")},
            {QStringLiteral("fr"), QStringLiteral("Accès à {bereich} retiré — la clé a été renouvelée.")},
            {QStringLiteral("es"), QStringLiteral("Acceso a {bereich} retirado: la clave se ha renovado.")},
            {QStringLiteral("it"), QStringLiteral("Accesso a {bereich} revocato: la chiave è stata rinnovata.")},
            {QStringLiteral("pt"), QStringLiteral("Acesso a {bereich} retirado — a chave foi renovada.")}};
  }
  return {
      {QStringLiteral("de"), QStringLiteral("Zugang zu {bereich} entzogen — der Schlüssel muss noch erneuert werden.")},
      {QStringLiteral("en"), QStringLiteral("Access to {bereich} removed — the key still has to be renewed.")},
      {QStringLiteral("nl"),
       QStringLiteral("Toegang tot {bereich} ingetrokken — de sleutel moet nog worden vernieuwd.")},
      {QStringLiteral("fr"), QStringLiteral("Accès à {bereich} retiré — la clé doit encore être renouvelée.")},
      {QStringLiteral("es"), QStringLiteral("Acceso a {bereich} retirado: la clave aún debe renovarse.")},
      {QStringLiteral("it"), QStringLiteral("Accesso a {bereich} revocato: la chiave va ancora rinnovata.")},
      {QStringLiteral("pt"), QStringLiteral("Acesso a {bereich} retirado — a chave ainda tem de ser renovada.")}};
}

// The member's display name from the space's member list, else the id's local part.
QString sectionNameIn(const QList<SpaceSection>& sections, const QString& id) {
  for (const SpaceSection& section : sections) {
    if (section.id == id) return section.name;
  }
  // A section that is not in the list is named by its id, so the log line and the notice still say
  // which one is meant.
  return id;
}

}  // namespace

QString userDisplayName(const QString& userId) {
  const backend::RoomMirror& mirror = spaceGraph().roomMirror();
  // The first non-empty display name in the mirror's room order wins, so someone with different
  // names in two rooms gets the one found first. An id without a name costs a pass over the
  // members of all rooms.
  for (const backend::DizRoom& room : mirror.rooms()) {
    for (const backend::DizUser& member : mirror.membersOf(room.roomId)) {
      if (member.userId == userId && member.displayName && !member.displayName->isEmpty()) return *member.displayName;
    }
  }
  // "@anna:host" loses its first character and is cut at the first colon, which gives "anna"; an
  // id without the "@" is read from its first character.
  return userId.mid(userId.startsWith(QLatin1Char('@')) ? 1 : 0).section(QLatin1Char(':'), 0, 0);
}

QString accessLossNoticeText(const AccessLossNotice& notice) {
  // An empty member name selects the texts without {name}, so the second replacement below then
  // finds nothing to fill.
  QString text = ui::I18n::pickLocalized(noticeTexts(notice.renewed, !notice.memberName.isEmpty()));
  text.replace(QStringLiteral("{bereich}"), notice.sectionName);
  text.replace(QStringLiteral("{name}"), notice.memberName);
  return text;
}

QCoro::Task<bool> openSectionRingForRenewal(QString sectionId, QString spaceId) {
  const QString ring = backend::composeRingId(spaceId, sectionId);
  backend::AccountGraph& graph = spaceGraph();
  // Holds the graph across the two awaits; the reference alone would not keep it alive while this
  // coroutine is suspended.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  std::optional<QString> failure;
  try {
    const auto opened = co_await graph.vaultRingStore().openProtectedRing(
        ring, ui::I18n::translate(QStringLiteral("Geschützter Bereich")));
    // A ring that was not opened is not rotated. The caller gets false, as for an error, and
    // leaves the ring due.
    if (!opened) {
      log::devLog(QStringLiteral("Bereichsring: ") + ring + QStringLiteral(" nicht offen — nicht erneuert"));
      co_return false;
    }
    co_await graph.vaultRingStore().rotate(ring);
  } catch (const backend::ObjectGone&) {
    // Passed on rather than turned into false, so that the end of the object is not reported as a
    // failed renewal.
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (failure) {
    log::devLog(QStringLiteral("Bereichsring: ") + ring + QStringLiteral(" nicht erneuerbar: ") + *failure);
    co_return false;
  }
  log::DebugLog::instance().note(QStringLiteral("Tresor: neue Epoche für ") + ring);
  co_return true;
}

VaultRenewalService::VaultRenewalService(std::shared_ptr<backend::PreferencesStore> preferences)
    : m_preferences(std::move(preferences)) {}

void VaultRenewalService::publish(QSet<QString> due) {
  // The new set is in place before the signal goes out, so a slot that calls due() or isDue()
  // already reads it. The signal is sent even when the set is the same as before.
  m_due = std::move(due);
  emit dueChanged();
}

void VaultRenewalService::clearDue(const QString& ringId) {
  // A ring that is not due causes neither a signal nor a write.
  if (!m_due.contains(ringId)) return;
  QSet<QString> next = m_due;
  next.remove(ringId);
  publish(std::move(next));
  saveDue();
}

void VaultRenewalService::saveDue() {
  if (!m_preferences) return;
  try {
    // An empty set removes the key instead of storing an empty list; checkDue treats both alike.
    if (m_due.isEmpty()) {
      m_preferences->remove(kDueKey);
    } else {
      QStringList list(m_due.cbegin(), m_due.cend());
      // A QSet has no fixed order; sorted, the same rings give the same stored list.
      list.sort();
      m_preferences->setStringList(kDueKey, list);
    }
  } catch (...) {
    // A failed write is only noted: the set in memory stays as it is and the caller goes on with
    // the renewal.
    log::DebugLog::instance().note(QStringLiteral("Erneuerung: Vermerk nicht gesichert: ") +
                                   backend::errorText(std::current_exception()));
  }
}

void VaultRenewalService::checkDue() {
  if (m_dueLoaded) return;
  // Set before anything is read, so a later call does nothing even when the first one found no
  // preferences or the read threw.
  m_dueLoaded = true;
  if (!m_preferences) return;
  const std::optional<QStringList> stored = m_preferences->getStringList(kDueKey);
  if (!stored || stored->isEmpty()) return;
  // The stored rings are added to those already due in memory, which must not be dropped by
  // loading.
  QSet<QString> next = m_due;
  for (const QString& ring : *stored) next.insert(ring);
  publish(std::move(next));
}

namespace {

// A renewal that fails is noted and stays due; only the service's own end goes on up.
QCoro::Task<bool> renewRingNoting(QString sectionId, QString spaceId) {
  bool renewed = false;
  try {
    renewed = co_await openSectionRingForRenewal(std::move(sectionId), std::move(spaceId));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Errors while opening or rotating are already turned into false by openSectionRingForRenewal.
    // What arrives here was thrown outside its try block, for instance by shared_from_this;
    // renewed then stays false.
    log::DebugLog::instance().recordFallback(QStringLiteral("tresor:erneuern"),
                                             backend::errorText(std::current_exception()));
  }
  co_return renewed;
}

}  // namespace

QCoro::Task<void> VaultRenewalService::onAccessLost(QString spaceId, QString memberId, QStringList sectionIds,
                                                    QList<SpaceSection> sections) {
  // The service can be destroyed while a renewal is awaited. The pointer is then null, and it has
  // to be asked after each co_await before a member is touched.
  const QPointer<VaultRenewalService> self(this);
  // All rings are marked in one step before the first await, so an end midway leaves the rest
  // marked. With three sections of which only the second fails, the set shrinks from three rings
  // to that one.
  QSet<QString> next = m_due;
  for (const QString& id : sectionIds) next.insert(backend::composeRingId(spaceId, id));
  publish(std::move(next));
  saveDue();
  for (const QString& id : sectionIds) {
    const QString name = sectionNameIn(sections, id);
    const QString ring = backend::composeRingId(spaceId, id);
    const bool renewed = co_await renewRingNoting(id, spaceId);
    if (!self) co_return;
    // Cleared before the notice is sent, so a receiver that asks isDue for this ring gets the
    // answer that fits the notice.
    if (renewed) clearDue(ring);
    log::DebugLog::instance().note(
        QStringLiteral("Bereichsring: ") + memberId + QStringLiteral(" hat den Zugang zu ") + name +
        QStringLiteral(" verloren — ") +
        (renewed ? QStringLiteral("Schlüssel erneuert") : QStringLiteral("Erneuerung FÄLLIG, nicht gelungen")));
    emit notice(AccessLossNotice{name, renewed, userDisplayName(memberId)});
  }
}

QCoro::Task<void> VaultRenewalService::renewAfterRoleRemoval(QString sectionId, QStringList newRoles,
                                                             QStringList previousRoles, QString spaceId) {
  const QPointer<VaultRenewalService> self(this);
  const QString ring = backend::composeRingId(spaceId, sectionId);
  if (!spaceGraph().vaultRingStore().isVaultEnabled(ring)) co_return;
  QStringList removed;
  // Only roles that were taken away count: from a, b to b, c the removed list is a. When roles
  // were merely added it is empty, and the ring keeps its epoch.
  for (const QString& role : previousRoles) {
    if (!newRoles.contains(role)) removed.append(role);
  }
  if (removed.isEmpty()) co_return;
  // Looked up before the await, so the log line and the notice carry the name the section had when
  // the roles were changed.
  const QString label = sectionNameIn(cachedSections(spaceId), sectionId);
  QSet<QString> next = m_due;
  next.insert(ring);
  publish(std::move(next));
  saveDue();
  const bool renewed = co_await renewRingNoting(sectionId, spaceId);
  if (!self) co_return;
  if (renewed) clearDue(ring);
  log::DebugLog::instance().note(
      QStringLiteral("Bereichsring: Rolle(n) ") + removed.join(QStringLiteral(", ")) + QStringLiteral(" aus ") + label +
      QStringLiteral(" entfernt — ") +
      (renewed ? QStringLiteral("Schlüssel erneuert") : QStringLiteral("Erneuerung FÄLLIG")));
  // No member is named, since the change concerns roles and not one person; accessLossNoticeText
  // then takes the wording without a name.
  emit notice(AccessLossNotice{label, renewed, QString()});
}

QStringList sectionsLostByRoleChange(const QList<SpaceSection>& sections, const QStringList& before,
                                     const QStringList& after, const std::function<bool(const QString&)>& hasOwnKey) {
  QStringList lost;
  for (const SpaceSection& section : sections) {
    // hasOwnKey is asked last, only for restricted sections with allowed roles. It must be a
    // callable function, as calling an empty std::function throws.
    if (!section.isRestricted || section.allowedRoles.isEmpty() || !hasOwnKey(section.id)) continue;
    // Losing one role is not enough: the section is listed when the old roles gave access and the
    // new ones do not. A member who swaps one allowed role for another keeps access, and no
    // renewal is needed for him.
    if (sectionAllows(true, section.allowedRoles, before) && !sectionAllows(true, section.allowedRoles, after)) {
      lost.append(section.id);
    }
  }
  return lost;
}

}  // namespace diz::rooms

#include "moc_vault_renewal_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
