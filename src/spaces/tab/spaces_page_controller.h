#pragma once

// The Communities tab: the space rail with its sheets and the opened space's section blocks,
// over the signed-in account's rail state. Validation, decisions and calls live here; the QML
// holds layout only.

#include "backend/base/lifetime_token.h"
#include "spaces/tab/space_overview_model.h"
#include "spaces/tab/space_rail_model.h"
#include "spaces/tab/space_rail_state.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace diz::spacenav {

// The pane's view by the gate: no joined space, none selected, rules still to accept, else the
// panel of the selected space.
enum class PaneView { noCommunities, selectHint, rules, panel };
PaneView paneViewOf(bool hasSpaces, const std::optional<QString>& selectedSpaceId, bool rulesToAccept);
QString paneViewName(PaneView view);

class SpacesPageController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* rail READ rail CONSTANT)
  Q_PROPERTY(QAbstractItemModel* overview READ overview CONSTANT)
  Q_PROPERTY(bool available READ available NOTIFY changed)
  Q_PROPERTY(QString selectedSpaceId READ selectedSpaceId NOTIFY changed)
  Q_PROPERTY(QString selectedSpaceName READ selectedSpaceName NOTIFY changed)
  Q_PROPERTY(bool mayManageChildren READ mayManageChildren NOTIFY changed)
  Q_PROPERTY(QVariantList folders READ folders NOTIFY changed)
  // The opened space's administration for those who may edit it: {"id", "label", "route"} of
  // "Rollen verwalten", "Mitglieder-Rollen" and "Einladungslinks"; empty for other members.
  Q_PROPERTY(QVariantList adminEntries READ adminEntries NOTIFY changed)
  Q_PROPERTY(QString selectedChannelId READ selectedChannelId WRITE setSelectedChannelId NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // The empty tab's "Vynora beitreten": the room list is loaded, a community space is configured
  // and the own membership in it is not join.
  Q_PROPERTY(bool joinDefaultOffered READ joinDefaultOffered NOTIFY changed)
  Q_PROPERTY(bool hasSpaces READ hasSpaces NOTIFY changed)
  // The open space's add menu (addMenuEntries).
  Q_PROPERTY(QVariantList addEntries READ addMenuEntries NOTIFY changed)
  // What the pane beside the rail shows (paneViewOf): "noCommunities", "selectHint", "rules" or
  // "panel"; decided again on every notice of the rail, the rules or the acceptances.
  Q_PROPERTY(QString paneView READ paneView NOTIFY changed)
  // The account's first room list is stored (NoCommunitiesView leaves its loading form).
  Q_PROPERTY(bool roomListLoaded READ roomListLoaded NOTIFY changed)
  // The opened space shows neither a visible section nor a visible channel (EmptyCommunityPanel).
  Q_PROPERTY(bool panelEmpty READ panelEmpty NOTIFY changed)
  // The width the tab's body has; from kChatBesideFrom on the chosen channel's chat stands beside
  // the pane of kPaneWidth.
  Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool wideLayout READ wideLayout NOTIFY layoutChanged)
  Q_PROPERTY(qreal paneWidth READ paneWidth CONSTANT)
  // The chat beside the pane: the chosen channel in the wide layout; empty otherwise.
  Q_PROPERTY(QString shownChatId READ shownChatId NOTIFY changed)

 public:
  static constexpr qreal kChatBesideFrom = 840;
  static constexpr qreal kPaneWidth = 280;

  explicit SpacesPageController(QObject* parent = nullptr);
  // A given state instead of the installed account's (tests).
  explicit SpacesPageController(SpaceRailState* state, QObject* parent = nullptr);

  QAbstractItemModel* rail() { return &m_rail; }
  QAbstractItemModel* overview() { return &m_overview; }
  SpaceRailModel& railModel() { return m_rail; }
  SpaceOverviewModel& overviewModel() { return m_overview; }
  bool available() const { return m_state != nullptr; }
  QString selectedSpaceId() const;
  QString selectedSpaceName() const;
  bool mayManageChildren() const;
  QVariantList folders() const;
  QVariantList adminEntries() const;
  QString selectedChannelId() const { return m_selectedChannel; }
  void setSelectedChannelId(const QString& roomId);
  QVariantMap texts() const;
  bool joinDefaultOffered() const;
  bool hasSpaces() const;
  PaneView pane() const;
  QString paneView() const { return paneViewName(pane()); }
  // The selected space has rules (a non-empty text) that the account has not accepted in their
  // current wording; a miss of the acceptances in the cache counts as not accepted.
  bool rulesToAccept() const;
  bool roomListLoaded() const;
  bool panelEmpty() const;
  qreal availableWidth() const { return m_availableWidth; }
  void setAvailableWidth(qreal width);
  bool wideLayout() const { return m_availableWidth >= kChatBesideFrom; }
  qreal paneWidth() const { return kPaneWidth; }
  QString shownChatId() const { return wideLayout() ? m_selectedChannel : QString(); }

  // The rail.
  Q_INVOKABLE void openSpace(const QString& spaceId);
  Q_INVOKABLE void toggleFolder(const QString& folderId);
  Q_INVOKABLE void dropRow(int oldIndex, int newIndex);
  Q_INVOKABLE void createSpace();
  // What the space sheet offers: "canLeave", "hasChannels", "loud" (the switch makes loud),
  // "notificationTitle", "notificationSubtitle", "moveToFolder", "removeFromFolder".
  Q_INVOKABLE QVariantMap spaceSheet(const QString& spaceId) const;
  // The same as the sheet's entries {"id", "label", "subtitle", "danger", "divider"}: "edit",
  // "notifications", "moveToFolder", "removeFromFolder", "createFolder", "leave", and "delete"
  // for an owner of a space other than the community space.
  Q_INVOKABLE QVariantList spaceSheetEntries(const QString& spaceId) const;
  // "renameFolder", "deleteFolder".
  Q_INVOKABLE QVariantList folderSheetEntries() const;
  Q_INVOKABLE QString folderName(const QString& folderId) const;
  Q_INVOKABLE void editSpace(const QString& spaceId);
  Q_INVOKABLE void switchNotifications(const QString& spaceId);
  Q_INVOKABLE void moveToFolder(const QString& spaceId, const QString& folderId);
  Q_INVOKABLE void removeFromFolders(const QString& spaceId);
  // A trimmed, non-empty name makes the folder and files the space in it.
  Q_INVOKABLE void createFolderFor(const QString& spaceId, const QString& name);
  Q_INVOKABLE void renameFolder(const QString& folderId, const QString& name);
  Q_INVOKABLE void deleteFolder(const QString& folderId);
  Q_INVOKABLE void leaveSpace(const QString& spaceId);
  // Joins the community space and then its service channels, without waiting; reports nothing.
  Q_INVOKABLE void joinDefaultSpace();

  // The panel's header: the settings page and the module page of the opened space.
  Q_INVOKABLE void openSpaceSettings();
  Q_INVOKABLE void openSpaceModules();
  // The gate is decided again (the rules panel's acceptance).
  Q_INVOKABLE void reevaluate();

  // The overview.
  Q_INVOKABLE void toggleSection(const QString& sectionId);
  // A channel's tap: in the wide layout it becomes the chat beside the pane; otherwise its chat
  // opens on top ("/chat/:roomId") and the choice of the wide layout stays.
  Q_INVOKABLE void openChannel(const QString& roomId);
  Q_INVOKABLE void addChannel(const QString& sectionId);
  Q_INVOKABLE void openRoute(const QString& route);
  // A channel entry's tap: its route, or the boards of its plugin in the channel — one opens at
  // once, several are offered in the choice dialog (`boardChoiceAsked`), none does nothing.
  Q_INVOKABLE void openModuleEntry(const QString& route, const QString& pluginId, const QString& spaceId,
                                   const QString& channelId);
  // The choice dialog's board; a board gone meanwhile opens nothing.
  Q_INVOKABLE void openChosenBoard(const QString& pluginId, const QString& spaceId, const QString& channelId,
                                   const QString& boardId);
  // The section menu's entries: {"id", "label", "subtitle", "divider"}; empty: it does not open.
  Q_INVOKABLE QVariantList sectionMenu(const QString& sectionId) const;
  Q_INVOKABLE void sectionMenuAction(const QString& sectionId, const QString& entryId);
  // The open space's add menu by rights: "createChannel" (may add children), "createSection" and
  // "manageSections" (own level 50 or more); empty: no plus button.
  Q_INVOKABLE QVariantList addMenuEntries() const;
  // "createChannel" and "manageSections" open their screens; the sheet of "createSection" is
  // the page's.
  Q_INVOKABLE void addMenuAction(const QString& entryId);

 signals:
  void changed();
  void layoutChanged();
  // The sheet's or dialog's action ended (tests wait for it).
  void actionDone();
  // Rows: "id", "name", "subtitle".
  void boardChoiceAsked(const QString& pluginId, const QString& spaceId, const QString& channelId, const QString& title,
                        int icon, const QVariantList& boards);

 private:
  void attach(SpaceRailState* state);
  QStringList visibleChannelIds(const QString& spaceId) const;
  void push(const QString& target);
  void snack(const QString& text);

  QPointer<SpaceRailState> m_state;
  SpaceRailModel m_rail;
  SpaceOverviewModel m_overview;
  QString m_selectedChannel;
  qreal m_availableWidth = 0;
  backend::LifetimeToken m_lifetime{"SpacesPageController"};
};

}  // namespace diz::spacenav
