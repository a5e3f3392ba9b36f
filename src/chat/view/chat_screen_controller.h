#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "chat/screen/message_search.h"
#include "plugins/modules/module_tabs.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace diz::chat {
class ChatProvider;
}
namespace diz::people {
class VerificationBadgeService;
}

namespace diz::chatview {

// The page of one open chat, "/chat/:roomId": the room read at opening, the open chat's state
// it owns for as long as it shows that room, the header's name, badge, buttons and module
// tabs, the read-only decision, the composer's inputs, the chat background, the block of a
// direct partner and the calls. Every step after a wait checks that the page still shows the
// room it started for.
class ChatScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(QString partnerId READ partnerId NOTIFY changed)
  // The signed-in user, whose messages the list shows as own.
  Q_PROPERTY(QString ownUserId READ ownUserIdText NOTIFY changed)
  Q_PROPERTY(bool isDirect READ isDirect NOTIFY changed)
  Q_PROPERTY(bool isEncrypted READ isEncrypted NOTIFY changed)
  Q_PROPERTY(bool isChannel READ isChannel NOTIFY changed)
  Q_PROPERTY(QString spaceId READ spaceId NOTIFY changed)
  // The room as the presence line reads it: "roomId", "isEncrypted", "directPartnerId".
  Q_PROPERTY(QVariantMap roomInfo READ roomInfo NOTIFY changed)
  Q_PROPERTY(bool showVerifiedBadge READ showVerifiedBadge NOTIFY changed)
  Q_PROPERTY(bool showEncryptionLine READ showEncryptionLine NOTIFY changed)
  Q_PROPERTY(bool hasLowerBar READ hasLowerBar NOTIFY changed)
  Q_PROPERTY(QVariantList modules READ modules NOTIFY changed)
  Q_PROPERTY(QVariantList appBarTabs READ appBarTabs NOTIFY changed)
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY changed)
  Q_PROPERTY(bool linkPreviewsAllowed READ linkPreviewsAllowed NOTIFY changed)
  Q_PROPERTY(QVariantList members READ members NOTIFY changed)
  Q_PROPERTY(bool sendOnEnter READ sendOnEnter NOTIFY changed)
  Q_PROPERTY(QUrl chatBackgroundUrl READ chatBackgroundUrl NOTIFY backgroundChanged)
  Q_PROPERTY(bool hasChatBackgroundImage READ hasChatBackgroundImage NOTIFY backgroundChanged)
  // The theme's chat background picture: its address (the page hands in the theme's), and its
  // file once it is on disk (empty meanwhile and when it cannot be had).
  Q_PROPERTY(QString themeBackgroundAddress READ themeBackgroundAddress WRITE setThemeBackgroundAddress NOTIFY
                 themeBackgroundChanged)
  Q_PROPERTY(QUrl themeBackgroundFile READ themeBackgroundFile NOTIFY themeBackgroundChanged)
  Q_PROPERTY(QObject* provider READ providerObject NOTIFY providerChanged)
  Q_PROPERTY(QVariantList typingUsers READ typingUsers NOTIFY providerNotified)
  Q_PROPERTY(int slowModeSecondsLeft READ slowModeSecondsLeft NOTIFY providerNotified)
  Q_PROPERTY(QString blockPartnerName READ blockPartnerName NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // The in-chat search: its bar, the number of hits of the query and the current one (-1: none).
  Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY searchStateChanged)
  Q_PROPERTY(int searchHitCount READ searchHitCount NOTIFY searchStateChanged)
  Q_PROPERTY(int searchIndex READ searchIndex NOTIFY searchStateChanged)

 public:
  explicit ChatScreenController(QObject* parent = nullptr);
  ~ChatScreenController() override;

  QString roomId() const { return m_roomId; }
  // The first id opens the page; a later other id switches it to that room.
  void setRoomId(const QString& roomId);

  // The steps of the page, public for the tests.
  void open();
  // Opens the page once the mirror knows its room.
  void awaitRoom();
  void switchRoom(const QString& roomId);
  void watchPlugins();
  QCoro::Task<void> postLoad();
  void dispose();

  const std::optional<backend::DizRoom>& room() const { return m_room; }
  bool found() const { return m_room.has_value(); }
  QString title() const;
  QString avatarUrl() const;
  QString partnerId() const;
  QString ownUserIdText() const;
  bool isDirect() const { return m_room && m_room->isDirect; }
  bool isEncrypted() const { return m_room && m_room->isEncrypted; }
  bool isChannel() const { return m_room && !m_room->parentSpaceIds.isEmpty(); }
  QString spaceId() const { return isChannel() ? m_room->parentSpaceIds.first() : QString(); }
  QVariantMap roomInfo() const;
  bool showVerifiedBadge() const { return isDirect() && !partnerId().isEmpty(); }
  bool showEncryptionLine() const { return !isDirect() && isEncrypted(); }
  bool hasLowerBar() const;
  // The module descriptors switched on in the room: "id", "name", "codePoint".
  QVariantList modules() const;
  const QStringList& enabledPluginIds() const { return m_enabledPluginIds; }
  // The app bar's module buttons: the modules the chat's space offers to it, then its own tools
  // ("name", "codePoint", "mirrored"), rebuilt with every change of the rooms that alters them.
  QVariantList appBarTabs() const;
  const QList<plugins::ModuleTab>& moduleTabList() const { return m_appBarTabs; }
  // Made again at every read: the room is known and its own user may not send messages.
  bool readOnly() const;
  bool linkPreviewsAllowed() const;
  // The joined members of a group for the composer ("userId", "displayName", "avatarUrl"); none
  // in a direct chat.
  QVariantList members() const;
  bool sendOnEnter() const;
  // The app setting "chatBackgroundUrl" as a file URL; empty: the theme's chat background.
  QUrl chatBackgroundUrl() const;
  bool hasChatBackgroundImage() const { return !chatBackgroundUrl().isEmpty(); }
  QString themeBackgroundAddress() const { return m_themeBackgroundAddress; }
  void setThemeBackgroundAddress(const QString& address);
  QUrl themeBackgroundFile() const { return m_themeBackgroundFile; }
  chat::ChatProvider* provider() const { return m_provider.get(); }
  QObject* providerObject() const;
  QVariantList typingUsers() const;
  int slowModeSecondsLeft() const;
  QString blockPartnerName() const;
  QVariantMap texts() const { return m_texts; }
  bool searchOpen() const { return m_search.isOpen(); }
  int searchHitCount() const { return static_cast<int>(m_search.hits().size()); }
  int searchIndex() const { return m_search.index(); }
  const chat::MessageSearch& search() const { return m_search; }

  // The module tabs of a lower bar of the given width: "shown" and "inMenu" counts.
  Q_INVOKABLE QVariantMap moduleTabs(double width, int moduleCount) const;

  Q_INVOKABLE void openDetails();
  // A room tool's page, for a tool switched on in the room.
  Q_INVOKABLE void openPlugin(const QString& pluginId);
  // The app bar's module button at the index opens its module.
  Q_INVOKABLE void openAppBarTab(int index);
  // The chat's module page ("+N").
  Q_INVOKABLE void openModulePage();
  // The answer yes of the block dialog.
  Q_INVOKABLE void blockPartner();
  Q_INVOKABLE void startAudioCall();
  Q_INVOKABLE void startVideoCall();
  // A calendar notice's join button: the room's call as a voice call, joined when one runs or
  // rings, else started; a failure only reaches the developer log.
  Q_INVOKABLE void joinCalendarCall();
  // A tap on a sender or a mention.
  Q_INVOKABLE void openDirectChatWithSender(const QString& userId);
  // The chat menu's "Suchen...": shows or hides the search bar, keeping the hits.
  Q_INVOKABLE void toggleSearch();
  // Every change of the search bar's text: the hits of the open timeline, the newest shown.
  Q_INVOKABLE void onSearchChanged(const QString& query);
  Q_INVOKABLE void nextSearchHit();
  Q_INVOKABLE void previousSearchHit();
  Q_INVOKABLE void closeSearch();
  // Asks the list to jump to the current hit.
  void showCurrentSearchHit();
  // A file dropped on the page, by its local path.
  Q_INVOKABLE void sendDroppedFile(const QString& path);

  // The same steps, awaitable, for the tests and the invokables above.
  QCoro::Task<void> runBlockPartner();
  QCoro::Task<void> runStartGroupCall(bool audioOnly);
  QCoro::Task<void> runStartDirectCall(bool video,
                                       QString failurePrefix = QStringLiteral("ChatScreen: _startCall failed: "));
  QCoro::Task<void> runOpenDirectChatWithSender(QString userId);
  QCoro::Task<void> runSendFile(QString path);

 signals:
  void roomIdChanged();
  // A redraw of the page.
  void changed();
  void providerChanged();
  // A notification of the open chat's state.
  void providerNotified();
  void backgroundChanged();
  void themeBackgroundChanged();
  void searchStateChanged();
  // The list scrolls to the message and highlights it.
  void jumpRequested(const QString& eventId);

 private:
  // A fresh open chat for the current room; the old one disposed.
  void replaceProvider();
  void dropProvider();
  void onRoomsChanged();
  void requestPartnerBadge();
  QCoro::Task<void> awaitPartnerBadge(people::VerificationBadgeService* badges, QString partner);
  QCoro::Task<void> loadThemeBackground(QString address);
  // Whether a step that started with this generation may still redraw.
  bool stillShows(quint64 generation) const { return !m_disposed && generation == m_generation; }

  QString m_roomId;
  std::optional<backend::DizRoom> m_room;
  std::unique_ptr<chat::ChatProvider> m_provider;
  QStringList m_enabledPluginIds;
  QList<plugins::ModuleTab> m_appBarTabs;
  QMetaObject::Connection m_roomSubscription;
  QMetaObject::Connection m_providerSubscription;
  QMetaObject::Connection m_lifecycleSubscription;
  QMetaObject::Connection m_settingsSubscription;
  // Raised at every switch and at dispose: what a step started before belongs to another room.
  quint64 m_generation = 0;
  bool m_opened = false;
  bool m_disposed = false;
  QVariantMap m_texts;
  QString m_themeBackgroundAddress;
  QUrl m_themeBackgroundFile;
  chat::MessageSearch m_search;
  backend::LifetimeToken m_lifetime{"ChatScreenController"};
};

}  // namespace diz::chatview
