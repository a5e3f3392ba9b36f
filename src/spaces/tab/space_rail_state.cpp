/*
 * Holds the account's space rail: its arrangement, the selected space with its sections, and the
 * actions that change them. Edits are applied in memory first and written in detached tasks, so
 * the view reacts before the server answers. Most paths end in scheduleRebuild, which folds bursts
 * of changes into one `changed` signal. Selecting a space shows cached sections at once, then
 * loads the full state and joins channels in the background. Coroutines take a lifetime guard
 * before they wait and check it before touching members again, because the rail can go away in
 * between.
 */
#include "spaces/tab/space_rail_state.h"

#include "backend/account_data/account_data_store.h"
#include "backend/account_data/account_data_watch.h"
#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "log/dev_log.h"
#include "people/invites/account_invites.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/channel_visibility.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "spaces/tab/space_channel_join.h"
#include "ui/i18n.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace diz::spacenav {

namespace {

// One set for the whole process, shared by all rail states: a space stays marked when a rail state
// is destroyed and another is created.
QSet<QString>& reconciledSpaces() {
  static QSet<QString> spaces;
  return spaces;
}

// Rethrows to find out the type. DizError comes first for its own message; an exception of neither
// type leaves this function. `failure` must not be null.
QString failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const DizError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

}  // namespace

namespace {

// Either function may be empty, which openSpace takes as a device that cannot check its owner.
struct OwnerCheckSlot {
  std::function<QCoro::Task<bool>()> canAuthenticate;
  std::function<QCoro::Task<bool>(QString)> authenticate;
};

OwnerCheckSlot& ownerCheckSlot() {
  static OwnerCheckSlot slot;
  return slot;
}

}  // namespace

// Both functions are replaced together. A rail state's own options, where set, win over this slot.
void setSpaceOwnerCheck(std::function<QCoro::Task<bool>()> canAuthenticate,
                        std::function<QCoro::Task<bool>(QString reason)> authenticate) {
  ownerCheckSlot() = {std::move(canAuthenticate), std::move(authenticate)};
}

// `rail` may be null, and the result may be an empty function, so test it before calling.
std::function<QCoro::Task<bool>()> spaceOwnerCanAuthenticate(const SpaceRailState* rail) {
  if (rail && rail->options().canAuthenticate) return rail->options().canAuthenticate;
  return ownerCheckSlot().canAuthenticate;
}

// The texts are told apart by position: German, English, Dutch, French, Spanish, Italian,
// Portuguese. The two functions below use the same order.
QString biometricReasonText() {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(
      {u"Dieser Space erfordert biometrische Authentifizierung", u"This space requires biometric authentication",
       u"Deze space vereist biometrische verificatie", u"Cet espace exige une authentification biométrique",
       u"Este espacio requiere autenticación biométrica", u"Questo spazio richiede l’autenticazione biometrica",
       u"Este espaço requer autenticação biométrica"}));
}

QString selectSectionText() {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(
      {u"Bitte einen Bereich auswählen", u"Please select a section", u"Kies een sectie", u"Choisis une section",
       u"Elige una sección", u"Seleziona una sezione", u"Escolha uma secção"}));
}

QString authenticationFailedText() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Authentifizierung fehlgeschlagen", u"Authentication failed", u"Verificatie mislukt",
                             u"Échec de l’authentification", u"Error de autenticación", u"Autenticazione non riuscita",
                             u"Falha na autenticação"}));
}

// `options` has been moved from by the time m_collapsed is set, so that reads m_options. Members
// are initialised in the order the class declares them, so m_options has to be declared before
// m_collapsed. The arrangement is not loaded here; startAccountSpaceRail does that.
SpaceRailState::SpaceRailState(backend::AccountGraph& graph, Options options, QObject* parent)
    : QObject(parent),
      m_graph(graph),
      m_options(std::move(options)),
      m_collapsed(m_options.preferences),
      m_facts(graph) {
  connect(&graph.roomMirror(), &backend::RoomMirror::roomChanged, this, &SpaceRailState::onRoomChange);
  connect(&graph.roomsFacade().changes(), &backend::RoomsChanges::changed, this, &SpaceRailState::scheduleRebuild);
  // A read before the mirror opened failed; the opened mirror reads the arrangement again.
  connect(&graph.mirrorService(), &backend::MirrorService::handleChanged, this, [this] {
    if (!m_layoutLoaded && m_graph.mirrorService().handle()) backend::startDetached(loadLayout());
  });
}

// Several changes in one turn of the event loop lead to one `changed`. With `this` as the timer's
// context, a pending call is dropped when the state is destroyed.
void SpaceRailState::scheduleRebuild() {
  if (m_rebuildPending) return;
  m_rebuildPending = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the signal, so a change made by a listener schedules a further rebuild
    // instead of being swallowed.
    m_rebuildPending = false;
    emit changed();
    openIfListed();
  });
}

// Remembers one id; a later call replaces an earlier one still waiting. If the space is not
// mirrored yet, each rebuild tries again.
void SpaceRailState::openOnceListed(const QString& spaceId) {
  m_openOnceListed = spaceId;
  openIfListed();
}

void SpaceRailState::openIfListed() {
  if (m_openOnceListed.isEmpty()) return;
  bool listed = false;
  for (const backend::DizRoom& space : spacesOfMirror()) listed = listed || space.roomId == m_openOnceListed;
  if (!listed) return;
  // The id is cleared before the opening starts, so the rebuilds that the opening causes do not
  // open the space a second time.
  const QString spaceId = std::exchange(m_openOnceListed, QString());
  // State and id are passed as parameters, not captured: the lambda object is a temporary and its
  // captures would be gone when the coroutine resumes, while parameters live in the coroutine's
  // frame.
  backend::startDetached([](QPointer<SpaceRailState> self, QString id) -> QCoro::Task<void> {
    if (self) co_await self->openSpace(id);
  }(QPointer<SpaceRailState>(this), spaceId));
}

// A mirror that is not loaded reads as no spaces.
QList<backend::DizRoom> SpaceRailState::spacesOfMirror() const {
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  return mirror.isLoaded() ? mirror.spaces() : QList<backend::DizRoom>();
}

QList<backend::DizRoom> SpaceRailState::mirroredRooms() const {
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  return mirror.isLoaded() ? mirror.rooms() : QList<backend::DizRoom>();
}

QStringList SpaceRailState::orderedSpaceIds() const {
  QStringList ids;
  for (const backend::DizRoom& space : spacesOfMirror()) ids.append(space.roomId);
  return applySavedSpaceOrder(ids, m_layout.order, m_options.communitySpaceId);
}

// Copies the rooms, so the result stays usable when the mirror changes. The order is the same as
// orderedSpaceIds gives.
QList<backend::DizRoom> SpaceRailState::orderedSpaces() const {
  QHash<QString, backend::DizRoom> byId;
  QStringList ids;
  for (const backend::DizRoom& space : spacesOfMirror()) {
    byId.insert(space.roomId, space);
    ids.append(space.roomId);
  }
  QList<backend::DizRoom> ordered;
  for (const QString& id : applySavedSpaceOrder(ids, m_layout.order, m_options.communitySpaceId)) {
    if (const auto it = byId.constFind(id); it != byId.constEnd()) ordered.append(*it);
  }
  return ordered;
}

// Writes the merged order back: a saved [A] with the mirror's A, B, C becomes [A, B, C].
// Reordering needs this first, because moveBefore refuses an id that is missing from the list.
void SpaceRailState::refreshOrder() {
  QStringList ids;
  for (const backend::DizRoom& space : spacesOfMirror()) ids.append(space.roomId);
  m_layout.order = applySavedSpaceOrder(ids, m_layout.order, m_options.communitySpaceId);
}

// Signals at once and in every case, without waiting for the scheduled rebuild, so listeners run
// inside this call.
void SpaceRailState::dropStaleSelection() {
  if (m_selected && !orderedSpaceIds().contains(m_selected->roomId)) {
    m_selected.reset();
    m_sections.clear();
    m_channelSections.clear();
  }
  emit changed();
}

std::optional<SpaceFolder> SpaceRailState::folderOf(const QString& spaceId) const {
  const std::optional<qsizetype> at = folderIndexOf(m_layout.folders, spaceId);
  if (!at) return std::nullopt;
  return m_layout.folders.at(*at);
}

// The system clock gives milliseconds here, so the last three digits are zero: 1700000000123
// becomes 1700000000123000.
qint64 SpaceRailState::nowMicros() const {
  if (m_options.nowMicros) return m_options.nowMicros();
  return QDateTime::currentMSecsSinceEpoch() * 1000;
}

// `change` edits the live arrangement in place and returns whether it did. It must return false
// only when it left the arrangement alone, since false skips both the rebuild and the save.
void SpaceRailState::storeAndSave(const std::function<bool(SpaceLayout&)>& change) {
  if (!change(m_layout)) return;
  scheduleRebuild();
  backend::startDetached(saveLayout());
}

void SpaceRailState::reorderSpace(const QString& spaceId, const std::optional<QString>& beforeId) {
  refreshOrder();
  storeAndSave([&](SpaceLayout& layout) {
    const std::optional<QStringList> moved = moveBefore(layout.order, spaceId, communitySpaceId(), beforeId);
    if (!moved) return false;
    layout.order = *moved;
    return true;
  });
}

void SpaceRailState::reorderInFolder(const QString& folderId, const QString& spaceId,
                                     const std::optional<QString>& beforeId) {
  storeAndSave([&](SpaceLayout& layout) {
    for (SpaceFolder& folder : layout.folders) {
      if (folder.id != folderId) continue;
      // An empty pinned id matches no space, so any member may lead a folder.
      const std::optional<QStringList> moved = moveBefore(folder.spaceIds, spaceId, QString(), beforeId);
      if (!moved) return false;
      folder.spaceIds = *moved;
      return true;
    }
    return false;
  });
}

// Both indexes refer to the rows as they are at this moment, with `newIndex` counted before the
// dragged row is removed. The drop becomes a move in the space order or in the folder the row came
// from.
void SpaceRailState::dropRow(int oldIndex, int newIndex) {
  const QList<RailRow> current = rows();
  // The community space's top-level row stays where it is. As a member of a folder it can still be
  // moved within that folder.
  if (oldIndex >= 0 && oldIndex < current.size() && current.at(oldIndex).spaceId == communitySpaceId() &&
      current.at(oldIndex).parentFolderId.isEmpty() && !communitySpaceId().isEmpty())
    return;
  const std::optional<DropTarget> target = dropTargetOf(current, oldIndex, newIndex);
  if (!target) return;
  if (target->parentFolderId.isEmpty()) {
    reorderSpace(target->spaceId, target->beforeId);
  } else {
    reorderInFolder(target->parentFolderId, target->spaceId, target->beforeId);
  }
}

// The returned copy already has its final id, so the caller can use the folder without waiting for
// the save.
SpaceFolder SpaceRailState::createFolder(const QString& name) {
  SpaceFolder folder = SpaceFolder::create(name, nowMicros());
  storeAndSave([&](SpaceLayout& layout) {
    layout.folders.append(folder);
    return true;
  });
  return folder;
}

void SpaceRailState::moveToFolder(const QString& spaceId, const QString& folderId) {
  // Taken out of all folders first, so the space ends up in one folder and folderIndexOf, which
  // stops at the first match, finds that one. Moving a space to the folder it is already in
  // therefore puts it at the end.
  for (SpaceFolder& folder : m_layout.folders) folder.spaceIds.removeAll(spaceId);
  storeAndSave([&](SpaceLayout& layout) {
    for (SpaceFolder& folder : layout.folders) {
      if (folder.id == folderId) {
        folder.spaceIds.append(spaceId);
        return true;
      }
    }
    return false;
  });
}

void SpaceRailState::removeFromFolders(const QString& spaceId) {
  storeAndSave([&](SpaceLayout& layout) {
    for (SpaceFolder& folder : layout.folders) folder.spaceIds.removeOne(spaceId);
    return true;
  });
}

// An unknown folder id changes nothing and saves nothing; the same holds for toggleFolder.
void SpaceRailState::renameFolder(const QString& folderId, const QString& name) {
  storeAndSave([&](SpaceLayout& layout) {
    bool found = false;
    for (SpaceFolder& folder : layout.folders) {
      if (folder.id == folderId) {
        folder.name = name;
        found = true;
      }
    }
    return found;
  });
}

// The open or closed state is part of the stored arrangement, so each toggle is also written to
// the account data.
void SpaceRailState::toggleFolder(const QString& folderId) {
  storeAndSave([&](SpaceLayout& layout) {
    bool found = false;
    for (SpaceFolder& folder : layout.folders) {
      if (folder.id == folderId) {
        folder.expanded = !folder.expanded;
        found = true;
      }
    }
    return found;
  });
}

// The folder's spaces are not lost: they keep their places in the layout's order, and railEntries
// lists them at top level once no folder holds them.
void SpaceRailState::removeFolder(const QString& folderId) {
  storeAndSave([&](SpaceLayout& layout) {
    layout.folders.removeIf([&](const SpaceFolder& folder) { return folder.id == folderId; });
    return true;
  });
}

QCoro::Task<void> SpaceRailState::loadLayout() {
  if (m_layoutLoaded) co_return;
  // Set before the first wait, so a second call while the read is running returns at once. An
  // ordinary failure clears it again, and the mirror's handleChanged signal then starts another
  // read.
  m_layoutLoaded = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Has its own flag because a retry after a failed read runs through here again; a second
  // connection would apply each change twice.
  if (!m_layoutWatched) {
    m_layoutWatched = true;
    // Another device's arrangement, and the one a sync brings after an empty read.
    backend::AccountDataWatch& watch = m_graph.accountDataStore().watchType(kSpaceLayoutType);
    connect(&watch, &backend::AccountDataWatch::contentChanged, this, [this](const Json& content) {
      m_layout = readSpaceLayout(content, m_layout);
      scheduleRebuild();
    });
  }
  try {
    const std::optional<Json> content = co_await m_graph.accountDataStore().load(kSpaceLayoutType);
    guard.check();
    if (content) {
      // The current arrangement is the base, so whatever the content lacks or holds malformed
      // stays as it is in memory.
      m_layout = readSpaceLayout(*content, m_layout);
      scheduleRebuild();
    }
  } catch (const backend::ObjectGone&) {
    // Passed on, not handled like a failed read: the state is gone, and the handler below writes
    // to a member.
    throw;
  } catch (...) {
    // The rail shows the mirror's order; the opened mirror reads again.
    m_layoutLoaded = false;
  }
}

QCoro::Task<void> SpaceRailState::saveLayout() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Taken before the first wait, so edits made while the write is running do not get into it; each
  // of them starts its own save.
  const Json content = spaceLayoutJson(m_layout);
  try {
    co_await m_graph.accountDataStore().write(kSpaceLayoutType, content);
  } catch (...) {
    // The arrangement stays in memory.
  }
}

// Handles just the selected space. Rebuilds for changes elsewhere come from the facade's `changed`
// signal connected in the constructor.
void SpaceRailState::onRoomChange(const backend::RoomChange& change) {
  if (!m_selected || change.roomId != m_selected->roomId) return;
  // The open space's screenshot rule follows its state as it arrives or changes.
  if (change.types.contains(QStringLiteral("com.diz.space_security"))) applyScreenRule(false);
  // loadSections schedules a rebuild itself once it succeeds, hence the child entry case is an
  // alternative and not a further step.
  if (change.types.contains(QStringLiteral("com.diz.section")) ||
      change.types.contains(QStringLiteral("com.diz.channel_section"))) {
    backend::startDetached(loadSections(*m_selected));
  } else if (change.types.contains(QStringLiteral("m.space.child"))) {
    scheduleRebuild();
  }
}

bool SpaceRailState::wasReconciled(const QString& spaceId) { return reconciledSpaces().contains(spaceId); }

// Syncs the locks of channels that lie in restricted sections, at most once per space and process.
// With section S1 restricted to a role, S2 open, and the channels c1 in S1 and c2 in S2, just c1
// is handed on.
void SpaceRailState::reconcileSectionLocksOnce(const QString& spaceId, const QList<rooms::SpaceSection>& sections,
                                               const QMap<QString, QString>& channelSections) {
  if (reconciledSpaces().contains(spaceId)) return;
  // Marked before the checks below, so a space that ends at one of them is not looked at again by
  // a later load.
  reconciledSpaces().insert(spaceId);
  // An own level of 49 stops here, 50 goes on.
  if (m_graph.roomsFacade().ownPowerLevel(spaceId) <= 49) return;
  QMap<QString, rooms::SpaceSection> restricted;
  for (const rooms::SpaceSection& section : sections) {
    // A restricted section that names no role is left out, so its channels are not part of the
    // sync.
    if (section.isRestricted && !section.allowedRoles.isEmpty()) restricted.insert(section.id, section);
  }
  if (restricted.isEmpty()) return;
  rooms::ChannelSectionMap locked;
  for (auto it = channelSections.constBegin(); it != channelSections.constEnd(); ++it) {
    if (const auto section = restricted.constFind(it.value()); section != restricted.constEnd())
      locked.insert(it.key(), *section);
  }
  if (locked.isEmpty()) return;
  backend::startDetached(rooms::syncSectionLocks(spaceId, locked));
}

// Accepts none to clear the selection. Listeners hear of the new space, with what is cached of its
// sections, before anything is loaded; the call itself finishes after the section load.
QCoro::Task<void> SpaceRailState::selectSpace(std::optional<backend::DizRoom> space) {
  const bool changedSpace = (space ? space->roomId : QString()) != selectedSpaceId();
  m_selected = space;
  // Selecting the open space again keeps the sections on screen and just refreshes them below.
  if (changedSpace) {
    m_sections.clear();
    m_channelSections.clear();
    if (space) {
      m_sections = rooms::cachedSections(space->roomId);
      for (const auto& [channel, section] : rooms::spaceChannelSectionMap(space->roomId))
        m_channelSections.insert(channel, section);
    }
  }
  // Comes before the signal, so the screen rule for the new space is in place when listeners start
  // to show it. With nothing selected the rule is off.
  applyScreenRule(true);
  emit changed();
  if (!space) co_return;
  // This and the channel join run on their own; neither delays the sections awaited below, and a
  // failure there does not reach the caller.
  backend::startDetached(reloadSpaceState(space->roomId));
  backend::startDetached(autoJoinChannels(space->roomId));
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await loadSections(*space);
  guard.check();
}

QCoro::Task<void> SpaceRailState::reloadSpaceState(QString spaceId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await m_graph.roomsFacade().loadFullState(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A failed load leaves the rule and the rows as they were.
    co_return;
  }
  guard.check();
  // The rule read at the selection may have come before the space's state did.
  if (selectedSpaceId() == spaceId) applyScreenRule(false);
  scheduleRebuild();
}

// Reports the rule to the host when it differs from the last one reported. `always` reports it
// regardless, as selectSpace wants for each selection.
void SpaceRailState::applyScreenRule(bool always) {
  const bool required = m_selected && preventsScreenshots(m_selected->roomId);
  if (!always && m_screenRule == required) return;
  m_screenRule = required;
  if (m_options.requireScreenProtection) m_options.requireScreenProtection(required);
}

// Joins first, then sees to the parent entries, then rebuilds once for both. The option's memory
// is used when its function is set, even if that returns null; otherwise the account's invites
// supply it.
QCoro::Task<void> SpaceRailState::autoJoinChannels(QString spaceId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  invites::JoinMemory* memory = nullptr;
  if (m_options.joinMemory) {
    memory = m_options.joinMemory();
  } else if (invites::AccountInvites* invites = invites::AccountInvites::find(m_graph)) {
    memory = &invites->joinMemory();
  }
  // Without what the account remembers, nothing is joined: a room left would come back.
  if (!memory) co_return;
  co_await joinSpaceChannels(ChannelJoinParts{m_graph, *memory, m_options.requestsChannelOf}, spaceId);
  guard.check();
  co_await ensureParentEntries(spaceId);
  guard.check();
  scheduleRebuild();
}

QCoro::Task<void> SpaceRailState::ensureParentEntries(QString spaceId) {
  co_await ensureSpaceParentEntries(m_graph, std::move(spaceId));
}

// The result is an object in every case: missing content, content of another type and a failed
// read all give {}, the last with a log line. Callers can search it without checking.
Json SpaceRailState::readSpaceSetting(const QString& type, const QString& roomId) const {
  try {
    const std::optional<Json> content = m_graph.roomStateAccess().readState(roomId, type, QString());
    if (content && content->is_object()) return *content;
  } catch (...) {
    log::devLog(QStringLiteral("Space"), type + QStringLiteral(" in ") + roomId + QStringLiteral(" nicht lesbar: ") +
                                             failureText(std::current_exception()));
  }
  return Json::object();
}

bool SpaceRailState::preventsScreenshots(const QString& roomId) const {
  const Json security = readSpaceSecurity(roomId);
  const auto flag = security.find("prevent_screenshots");
  // Just a boolean true counts; a missing flag, the text "true" or the number 1 reads as false.
  return flag != security.end() && flag->is_boolean() && flag->get<bool>();
}

// Narrows the space's visible channels to those the own user's roles may enter.
QList<backend::DizRoom> SpaceRailState::visibleChannels() const {
  if (!m_selected) return {};
  const QString spaceId = m_selected->roomId;
  QList<backend::DizRoom> channels = chatlist::visibleChannelsOfSpace(spaceId);
  const std::optional<QString> ownUserId = m_graph.mirrorService().userId();
  // Without a known user, or in a space with neither roles nor a default role, there is nothing to
  // judge by and the list is returned unfiltered.
  if (!ownUserId || (rooms::spaceRoles(spaceId).isEmpty() && rooms::defaultRoleId(spaceId).isEmpty())) return channels;
  // The role table and the section map are read once and reused for all channels in the loop.
  const rooms::MemberRoleTable table = rooms::memberRoleAssignments(spaceId);
  const rooms::ChannelSectionMap sections = rooms::channelSections(spaceId);
  QList<backend::DizRoom> visible;
  for (const backend::DizRoom& channel : channels) {
    if (rooms::canAccessChannel(spaceId, *ownUserId, channel.roomId, table, sections)) visible.append(channel);
  }
  return visible;
}

// Groups appear in the order their first channel does; channels without a section share the group
// with no key. With c1 in S1, c2 in none and c3 in S1 the result is S1: [c1, c3], then none: [c2].
// A section without visible channels gets no group.
QList<QPair<std::optional<QString>, QList<backend::DizRoom>>> SpaceRailState::channelsBySection() const {
  QList<QPair<std::optional<QString>, QList<backend::DizRoom>>> groups;
  if (!m_selected) {
    // Without a selection there is one empty group; a selected space without visible channels
    // gives an empty list.
    groups.append({std::nullopt, {}});
    return groups;
  }
  for (const backend::DizRoom& channel : visibleChannels()) {
    const auto section = m_channelSections.constFind(channel.roomId);
    const std::optional<QString> key =
        section != m_channelSections.constEnd() ? std::optional<QString>(*section) : std::nullopt;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == key; });
    if (group == groups.end()) {
      groups.append({key, {}});
      // Appending may move the list's storage, so the iterator is taken anew.
      group = groups.end() - 1;
    }
    group->second.append(channel);
  }
  return groups;
}

// Takes the room by value, since it has to outlive the wait even when the selection it was copied
// from changes. An ordinary failure is logged and leaves the sections shown so far.
QCoro::Task<void> SpaceRailState::loadSections(backend::DizRoom space) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString spaceId = space.roomId;
  try {
    co_await m_graph.roomsFacade().loadFullState(spaceId);
    guard.check();
    // Read after the full state has arrived, so the result reflects the load and not what was
    // cached before it.
    const QList<rooms::SpaceSection> sections = rooms::cachedSections(spaceId);
    QMap<QString, QString> map;
    for (const auto& [channel, section] : rooms::spaceChannelSectionMap(spaceId)) map.insert(channel, section);
    // The user may have moved on during the load; without this test the old space's sections would
    // appear under the new one.
    if (selectedSpaceId() != spaceId) co_return;
    m_sections = sections;
    m_channelSections = map;
    scheduleRebuild();
    reconcileSectionLocksOnce(spaceId, sections, map);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("Space"), QStringLiteral("Bereiche für ") + spaceId +
                                             QStringLiteral(" nicht geladen: ") +
                                             failureText(std::current_exception()));
  }
}

QCoro::Task<void> SpaceRailState::reloadSections() {
  if (!m_selected) co_return;
  co_await loadSections(*m_selected);
}

// Shows the change at once and takes it back if saving fails. An id that is not among the loaded
// sections is ignored.
void SpaceRailState::updateSection(const rooms::SpaceSection& section) {
  if (!m_selected) return;
  const auto at = std::find_if(m_sections.begin(), m_sections.end(),
                               [&](const rooms::SpaceSection& known) { return known.id == section.id; });
  if (at == m_sections.end()) return;
  // Copied before the entry is overwritten; this is what a failed save restores.
  const rooms::SpaceSection previous = *at;
  *at = section;
  scheduleRebuild();
  backend::startDetached([](SpaceRailState* self, backend::LifetimeGuard guard, QString spaceId,
                            rooms::SpaceSection section, rooms::SpaceSection previous) -> QCoro::Task<void> {
    bool saved = true;
    try {
      co_await rooms::saveSection(spaceId, section);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      saved = false;
    }
    // `self` is a plain pointer and may be dangling after the wait, so it is used only once the
    // guard says the state is alive.
    if (saved || !guard.alive()) co_return;
    // Searched again by id, because the list may have been replaced or reordered meanwhile. If the
    // section is no longer there, nothing is restored.
    for (rooms::SpaceSection& known : self->m_sections) {
      if (known.id == previous.id) known = previous;
    }
    self->scheduleRebuild();
  }(this, m_lifetime.guard(), m_selected->roomId, section, previous));
}

// An empty channel or section id is ignored, so this cannot take a channel out of its section. The
// detached part works on copies and touches no member, hence it needs no guard.
void SpaceRailState::setChannelSection(const QString& channelId, const QString& sectionId) {
  if (!m_selected || channelId.isEmpty() || sectionId.isEmpty()) return;
  m_channelSections.insert(channelId, sectionId);
  scheduleRebuild();
  backend::startDetached([](QString spaceId, QString channelId, QString sectionId) -> QCoro::Task<void> {
    try {
      co_await rooms::assignChannelToSection(spaceId, channelId, sectionId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // The screen keeps the move until the space is read again.
    }
  }(m_selected->roomId, channelId, sectionId));
}

void SpaceRailState::removeSection(const QString& sectionId) {
  if (!m_selected) return;
  // Keeps the removed section so that it can be put back if the deletion fails.
  QList<rooms::SpaceSection> kept;
  for (const rooms::SpaceSection& section : std::as_const(m_sections))
    if (section.id == sectionId) kept.append(section);
  m_sections.removeIf([&](const rooms::SpaceSection& section) { return section.id == sectionId; });
  // Channels of the section lose their assignment at once, and channelsBySection then lists them
  // in the group without a section.
  m_channelSections.removeIf([&](QMap<QString, QString>::iterator entry) { return entry.value() == sectionId; });
  scheduleRebuild();
  backend::startDetached([](SpaceRailState* self, backend::LifetimeGuard guard, QString spaceId, QString sectionId,
                            QList<rooms::SpaceSection> kept) -> QCoro::Task<void> {
    bool deleted = true;
    try {
      co_await rooms::deleteSection(spaceId, sectionId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      deleted = false;
    }
    if (deleted || !guard.alive()) co_return;
    self->m_sections.append(kept);
    // Appending puts the section last, so the list is sorted back: orders 1, 3 and the returned 2
    // become 1, 2, 3. Equal orders keep their sequence.
    std::stable_sort(self->m_sections.begin(), self->m_sections.end(),
                     [](const rooms::SpaceSection& a, const rooms::SpaceSection& b) { return a.order < b.order; });
    self->scheduleRebuild();
  }(this, m_lifetime.guard(), m_selected->roomId, sectionId, kept));
}

// Reads the state directly instead of through readSpaceSetting, which turns a failure into {}.
// Here a failed read throws, so openSpace ends before it selects the space; as {} it would pass
// for a space without the requirement.
bool SpaceRailState::requiresBiometricUnlock(const QString& spaceId) const {
  const std::optional<Json> security =
      m_graph.roomStateAccess().readState(spaceId, QStringLiteral("com.diz.space_security"), QString());
  if (!security || !security->is_object()) return false;
  const auto flag = security->find("require_biometric");
  return flag != security->end() && flag->is_boolean() && flag->get<bool>();
}

// Gives false for a space that is not mirrored or whose owner check was not confirmed, and leaves
// the selection alone in both cases. True means selected; sections that failed to load do not
// change that.
QCoro::Task<bool> SpaceRailState::openSpace(QString spaceId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<backend::DizRoom> space;
  for (const backend::DizRoom& candidate : spacesOfMirror()) {
    if (candidate.roomId == spaceId) space = candidate;
  }
  if (!space) co_return false;
  // A space unlocked earlier skips the question.
  if (requiresBiometricUnlock(spaceId) && !isUnlocked(spaceId)) {
    // A device that cannot check its owner keeps such a space closed.
    bool confirmed = false;
    // Each function falls back to the shared slot on its own. They are copied so that they stay
    // valid through the waits even if the slot is replaced.
    const std::function<QCoro::Task<bool>()> can =
        m_options.canAuthenticate ? m_options.canAuthenticate : ownerCheckSlot().canAuthenticate;
    const std::function<QCoro::Task<bool>(QString)> authenticate =
        m_options.authenticate ? m_options.authenticate : ownerCheckSlot().authenticate;
    if (can && authenticate) {
      const bool able = co_await can();
      guard.check();
      if (able) {
        confirmed = co_await authenticate(biometricReasonText());
        guard.check();
      }
    }
    if (!confirmed) co_return false;
    // Recorded only after a confirmation, so a cancelled or failed check is asked again next time.
    markUnlocked(spaceId);
  }
  co_await selectSpace(space);
  guard.check();
  co_return true;
}

// The selected space's sections the own user may see. A level of 99 or more sees all of them,
// while 98 is still judged by roles; with no known user nothing is filtered.
QList<rooms::SpaceSection> SpaceRailState::visibleSections() const {
  if (!m_selected) return {};
  const std::optional<QString> ownUserId = m_graph.mirrorService().userId();
  if (!ownUserId) return m_sections;
  if (m_graph.roomsFacade().ownPowerLevel(m_selected->roomId) >= 99) return m_sections;
  const QStringList roles = rooms::rolesOfUser(m_selected->roomId, *ownUserId);
  QList<rooms::SpaceSection> visible;
  for (const rooms::SpaceSection& section : m_sections) {
    if (rooms::sectionAllows(section.isRestricted, section.allowedRoles, roles)) visible.append(section);
  }
  return visible;
}

// Creates a channel and, if asked, places it in a section, which may be one that addSection has
// just made. An unknown space or a section that could not be created throws a message for the
// user.
QCoro::Task<QString> SpaceRailState::createChannel(QString spaceId, std::optional<rooms::ChannelAccess> access,
                                                   QString name, bool encrypted, bool isPrivate,
                                                   std::optional<QString> sectionId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  bool known = false;
  for (const backend::DizRoom& space : spacesOfMirror()) known = known || space.roomId == spaceId;
  if (spaceId.isEmpty() || !known)
    throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Kein Space geöffnet")));
  std::optional<QString> section;
  if (sectionId && !sectionId->isEmpty()) {
    // Resolved before the channel is created: if the section's creation failed, the call ends here
    // and leaves no channel without its intended section.
    section = co_await finalSectionId(*sectionId);
    guard.check();
    if (!section) throw backend::UserMessageError(selectSectionText());
  }
  const QString channelId = co_await rooms::createChannel(name, spaceId, access, isPrivate, encrypted);
  guard.check();
  if (section) {
    // The map belongs to the selected space, which may have changed during the waits; the
    // assignment below is sent either way.
    if (selectedSpaceId() == spaceId) m_channelSections.insert(channelId, *section);
    // Not awaited, so the caller gets the channel id before the assignment is stored.
    backend::startDetached(rooms::assignChannelToSection(spaceId, channelId, *section));
  }
  scheduleRebuild();
  co_return channelId;
}

// Returns a provisional section that can be shown and chosen immediately. Its "local_" id is
// replaced later, so code that needs the lasting id passes it through finalSectionId.
std::optional<rooms::SpaceSection> SpaceRailState::addSection(const QString& name, bool restricted,
                                                              const QStringList& allowedRoles) {
  if (!m_selected) return std::nullopt;
  rooms::SpaceSection local;
  local.id = QStringLiteral("local_") + QString::number(nowMicros());
  local.name = name;
  // One above the last section's order: after 4 comes 5, and the first section gets 1.
  local.order = m_sections.isEmpty() ? 1 : m_sections.last().order + 1;
  local.isRestricted = restricted;
  local.allowedRoles = allowedRoles;
  m_sections.append(local);
  // Must precede the start of the task, which removes the id when it settles. Inserted afterwards,
  // an id that settled at once would stay pending and finalSectionId would wait on it without end.
  m_pendingSections.insert(local.id);
  scheduleRebuild();
  backend::startDetached(createProvisionalSection(m_selected->roomId, local));
  return local;
}

// Swaps the provisional section for the created one, or removes it when the creation failed.
QCoro::Task<void> SpaceRailState::createProvisionalSection(QString spaceId, rooms::SpaceSection local) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<rooms::SpaceSection> created;
  try {
    created = co_await rooms::createSection(spaceId, local.name, local.isRestricted, local.allowedRoles);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("Space"),
                QStringLiteral("Bereich nicht angelegt: ") + failureText(std::current_exception()));
  }
  guard.check();
  // After a change of space the provisional section is no longer in the list, and the loop finds
  // nothing. The outcome is still recorded below for those waiting on it.
  for (qsizetype i = 0; i < m_sections.size(); ++i) {
    if (m_sections.at(i).id != local.id) continue;
    if (created) {
      // Replaced in place, so the section keeps its position on screen.
      m_sections[i] = *created;
    } else {
      m_sections.removeAt(i);
    }
    break;
  }
  m_pendingSections.remove(local.id);
  // An empty id stands for a failed creation. Both records are updated before the signal, because
  // waiting coroutines read them as soon as they resume.
  m_settledSections.insert(local.id, created ? created->id : QString());
  scheduleRebuild();
  emit provisionalSectionSettled(local.id);
}

// Turns a provisional id into the lasting one, waiting while its creation is running; other ids
// come back unchanged. None means the creation failed or the id is not known here.
QCoro::Task<std::optional<QString>> SpaceRailState::finalSectionId(QString sectionId) {
  if (!isProvisionalSection(sectionId)) co_return sectionId;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A loop, since the signal is sent for any provisional section: while waiting for local_5, the
  // settling of local_3 also wakes this coroutine.
  while (m_pendingSections.contains(sectionId)) {
    co_await qCoro(this, &SpaceRailState::provisionalSectionSettled);
    guard.check();
  }
  const QString settled = m_settledSections.value(sectionId);
  if (settled.isEmpty()) co_return std::nullopt;
  co_return settled;
}

void startAccountSpaceRail(backend::AccountGraph& graph, SpaceRailState::Options options) {
  // One rail state per account graph. A second call keeps the existing one and ignores the options
  // it was given.
  if (!graph.kept<SpaceRailState>()) {
    const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
    graph.keep(std::make_shared<SpaceRailState>(graph, std::move(options)));
  }
  // Does nothing when the arrangement is loaded or being read, so repeated calls do not read it
  // twice.
  backend::startDetached(graph.kept<SpaceRailState>()->loadLayout());
}

void endAccountSpaceRail(backend::AccountGraph& graph) { graph.release<SpaceRailState>(); }

SpaceRailState* spaceRailStateOf(backend::AccountGraph& graph) { return graph.kept<SpaceRailState>(); }

// Null when no backend is installed; instance() is asked only after that test.
SpaceRailState* installedSpaceRailState() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return spaceRailStateOf(backend::DizBackend::instance().graph());
}

}  // namespace diz::spacenav

#include "moc_space_rail_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
