#pragma once

// The space rail of one signed-in account and the space it has opened: the saved order and the
// folders (account data "com.diz.space_layout"), the selected space with its sections and
// channel sections, the spaces unlocked in this run, and the rebuild that tells the screens to
// read again once per turn of the event loop. Kept by the account graph and gone with it.

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "backend/mirror/room_change.h"
#include "spaces/space_structure.h"
#include "spaces/tab/collapsed_sections_store.h"
#include "spaces/tab/space_rail_facts.h"
#include "spaces/tab/space_rail_layout.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::invites {
class JoinMemory;
}

namespace diz::spacenav {

class SpaceRailState : public QObject {
  Q_OBJECT

 public:
  struct Options {
    // The configured community space: first, never dragged, never left from the rail.
    std::optional<QString> communitySpaceId;
    // The device owner's check (DeviceAuth); empty: this device cannot check.
    std::function<QCoro::Task<bool>()> canAuthenticate;
    std::function<QCoro::Task<bool>(QString reason)> authenticate;
    // Microseconds since the epoch, for new folder ids; unset: the system clock.
    std::function<qint64()> nowMicros;
    // Where the collapsed section blocks are kept; none: only for this run.
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The screen protection's space requirement, set and applied (ScreenProtection); empty: none.
    std::function<void(bool required)> requireScreenProtection;
    // The space's requests channel (SupportService); empty: none.
    std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf;
    // The account's remembered sets (JoinMemory); unset: the account's invitation services'.
    std::function<invites::JoinMemory*()> joinMemory;
  };

  SpaceRailState(backend::AccountGraph& graph, Options options, QObject* parent = nullptr);

  const Options& options() const { return m_options; }
  QString communitySpaceId() const { return m_options.communitySpaceId.value_or(QString()); }

  // The rail's model.
  const std::optional<backend::DizRoom>& selectedSpace() const { return m_selected; }
  QString selectedSpaceId() const { return m_selected ? m_selected->roomId : QString(); }
  const QList<rooms::SpaceSection>& sections() const { return m_sections; }
  // Channel id → section id of the selected space.
  const QMap<QString, QString>& channelSections() const { return m_channelSections; }
  const QStringList& order() const { return m_layout.order; }
  const QList<SpaceFolder>& folders() const { return m_layout.folders; }
  bool layoutLoaded() const { return m_layoutLoaded; }
  bool rebuildPending() const { return m_rebuildPending; }
  CollapsedSectionsStore& collapsedSections() { return m_collapsed; }
  // The spaces' badges, quiet dots and muted markers, kept until their rooms change.
  SpaceRailFacts& facts() { return m_facts; }
  backend::AccountGraph& graph() const { return m_graph; }

  // One `changed` at the next turn of the event loop; a second request meanwhile does nothing.
  void scheduleRebuild();

  // Every mirrored space, whatever its membership, in mirror order; empty while not loaded.
  QList<backend::DizRoom> spacesOfMirror() const;
  // Every mirrored room; empty while the mirror is not loaded.
  QList<backend::DizRoom> mirroredRooms() const;
  QList<backend::DizRoom> orderedSpaces() const;
  QStringList orderedSpaceIds() const;
  void refreshOrder();
  void dropStaleSelection();
  // Opens the space as soon as the mirror lists it (at once when it does already): a space just
  // made is opened once the sync brought it. A later call replaces the wish.
  void openOnceListed(const QString& spaceId);
  QList<RailRow> rows() const { return railRows(orderedSpaceIds(), m_layout.folders); }
  std::optional<SpaceFolder> folderOf(const QString& spaceId) const;

  // Drag results; each stores a change, rebuilds and saves.
  void reorderSpace(const QString& spaceId, const std::optional<QString>& beforeId);
  void reorderInFolder(const QString& folderId, const QString& spaceId, const std::optional<QString>& beforeId);
  // The drag of the row at `oldIndex` to `newIndex` of `rows()`.
  void dropRow(int oldIndex, int newIndex);

  SpaceFolder createFolder(const QString& name);
  void moveToFolder(const QString& spaceId, const QString& folderId);
  void removeFromFolders(const QString& spaceId);
  void renameFolder(const QString& folderId, const QString& name);
  void toggleFolder(const QString& folderId);
  void removeFolder(const QString& folderId);

  void markUnlocked(const QString& spaceId) { m_unlocked.insert(spaceId); }
  bool isUnlocked(const QString& spaceId) const { return m_unlocked.contains(spaceId); }

  // Once per state object; a failure ends it silently.
  QCoro::Task<void> loadLayout();
  // Failures are ignored.
  QCoro::Task<void> saveLayout();

  // The structure watcher.
  void onRoomChange(const backend::RoomChange& change);
  // Once per space and run: the section locks of the restricted sections' channels.
  void reconcileSectionLocksOnce(const QString& spaceId, const QList<rooms::SpaceSection>& sections,
                                 const QMap<QString, QString>& channelSections);
  // Whether the space was considered in this run already.
  static bool wasReconciled(const QString& spaceId);

  // Stores the selection (none clears it), applies the space's screenshot rule and notifies at
  // once; for a space it then starts its state reload and the joining of its channels without
  // waiting, and loads its sections (the task ends with that load).
  QCoro::Task<void> selectSpace(std::optional<backend::DizRoom> space);
  // The space's full state loaded, then a rebuild; a failure ends it without one.
  QCoro::Task<void> reloadSpaceState(QString spaceId);
  // The space's channels joined once on the user's behalf (see space_channel_join.h), their
  // parent entries repaired, then a rebuild. Nothing without the account's join memory.
  QCoro::Task<void> autoJoinChannels(QString spaceId);
  QCoro::Task<void> ensureParentEntries(QString spaceId);
  // The content of the room's state of that type under the empty key; empty when absent or
  // unreadable (logged).
  Json readSpaceSetting(const QString& type, const QString& roomId) const;
  Json readSpaceSecurity(const QString& roomId) const {
    return readSpaceSetting(QStringLiteral("com.diz.space_security"), roomId);
  }
  bool preventsScreenshots(const QString& roomId) const;
  // The selected space's channels the own user may see, and the same grouped by section id
  // (none: no section) in the order the sections first appear.
  QList<backend::DizRoom> visibleChannels() const;
  QList<QPair<std::optional<QString>, QList<backend::DizRoom>>> channelsBySection() const;
  QCoro::Task<void> loadSections(backend::DizRoom space);
  // The selected space's sections loaded again; nothing without a selection.
  QCoro::Task<void> reloadSections();
  // Replaces a section of the open space at once and saves it without waiting; a failed save
  // puts the previous one back (found again by id). Nothing without that section.
  void updateSection(const rooms::SpaceSection& section);
  // Files the channel under the section in the open space at once, then writes the channel's
  // section entry and applies the section's access; a failed write is ignored (the channel stays
  // where it was moved until the space is read again). Nothing without a selection.
  void setChannelSection(const QString& channelId, const QString& sectionId);
  // Takes the section out of the open space at once (its channels show without a section) and
  // deletes it in the space's state; a failed deletion puts the section back, in order, while its
  // channels stay without one. Nothing without a selection.
  void removeSection(const QString& sectionId);

  // The device check of a space that asks for it ("require_biometric" of
  // "com.diz.space_security"); then the selection. False when the space stays closed.
  QCoro::Task<bool> openSpace(QString spaceId);
  bool requiresBiometricUnlock(const QString& spaceId) const;

  // The sections of the open space the own user sees, in the rail's order.
  QList<rooms::SpaceSection> visibleSections() const;

  // A channel in the given space (a mirrored space, else it fails and nothing is made), in the
  // section's final id; with a section, its entry is set at once and written without waiting.
  QCoro::Task<QString> createChannel(QString spaceId, std::optional<rooms::ChannelAccess> access, QString name,
                                     bool encrypted, bool isPrivate, std::optional<QString> sectionId);
  // A new section of the selected space, shown at once under a provisional id ("local_" + the
  // time in microseconds) until the created one replaces it; removed when the creation fails.
  // None without an open space.
  std::optional<rooms::SpaceSection> addSection(const QString& name, bool restricted = false,
                                                const QStringList& allowedRoles = {});
  // The section's id once it exists on the server: a provisional one is waited for; none when
  // its creation failed.
  QCoro::Task<std::optional<QString>> finalSectionId(QString sectionId);
  static bool isProvisionalSection(const QString& sectionId) { return sectionId.startsWith(QStringLiteral("local_")); }

 signals:
  void changed();
  // A provisional section was replaced or removed.
  void provisionalSectionSettled(const QString& localId);

 private:
  void storeAndSave(const std::function<bool(SpaceLayout&)>& change);
  // The selected space's screenshot rule handed to the screen protection (off without one);
  // unless `always`, only when it differs from the rule handed over last.
  void applyScreenRule(bool always);
  QCoro::Task<void> createProvisionalSection(QString spaceId, rooms::SpaceSection local);
  qint64 nowMicros() const;

  backend::AccountGraph& m_graph;
  Options m_options;
  std::optional<backend::DizRoom> m_selected;
  QList<rooms::SpaceSection> m_sections;
  QMap<QString, QString> m_channelSections;
  SpaceLayout m_layout;
  QSet<QString> m_unlocked;
  CollapsedSectionsStore m_collapsed;
  SpaceRailFacts m_facts;
  // Provisional id → the final id (empty: the creation failed), once settled.
  QHash<QString, QString> m_settledSections;
  QSet<QString> m_pendingSections;
  std::optional<bool> m_screenRule;
  void openIfListed();
  bool m_rebuildPending = false;
  QString m_openOnceListed;
  bool m_layoutLoaded = false;
  bool m_layoutWatched = false;
  backend::LifetimeToken m_lifetime{"SpaceRailState"};
};

// The app's device owner check, filled once by the start (DeviceAuth); a rail whose options bring
// none uses it. Empty: this device cannot check.
void setSpaceOwnerCheck(std::function<QCoro::Task<bool>()> canAuthenticate,
                        std::function<QCoro::Task<bool>(QString reason)> authenticate);

// Whether this device can check its owner at all: the rail's own question, else the app's (set
// above); empty when neither is there.
std::function<QCoro::Task<bool>()> spaceOwnerCanAuthenticate(const SpaceRailState* rail);

// The device check's reason and its failure, in the current language.
QString biometricReasonText();
QString authenticationFailedText();
// "Bitte einen Bereich auswählen" in the current language.
QString selectSectionText();

// After sign-in: the account's rail made (its layout read); at sign-out it goes.
void startAccountSpaceRail(backend::AccountGraph& graph, SpaceRailState::Options options);
void endAccountSpaceRail(backend::AccountGraph& graph);
SpaceRailState* spaceRailStateOf(backend::AccountGraph& graph);
// The rail of the installed backend's account; none while signed out.
SpaceRailState* installedSpaceRailState();

}  // namespace diz::spacenav
