#pragma once

#include "chats/chat_list_model.h"
#include "chats/home/home_services.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace diz::backend {
class AccountGraph;
}

namespace diz::home {

// The main screen's state: the signed-in account's chat list and its counts, whether the list
// is still loading, the connection banner, the selected tab and the chat opened beside the list
// in the two-pane layout. Follows sign-in and sign-out through the session's notices.
class HomeController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* chatList READ chatListObject NOTIFY accountChanged)
  Q_PROPERTY(bool mirrorLoaded READ mirrorLoaded NOTIFY listStateChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY listStateChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY listStateChanged)
  Q_PROPERTY(int chatsUnreadCount READ chatsUnreadCount NOTIFY countsChanged)
  Q_PROPERTY(int communitiesUnreadCount READ communitiesUnreadCount NOTIFY countsChanged)
  Q_PROPERTY(bool hasQuietSpaces READ hasQuietSpaces NOTIFY countsChanged)
  Q_PROPERTY(Connection connection READ connection NOTIFY connectionChanged)
  Q_PROPERTY(QString connectionText READ connectionText NOTIFY connectionChanged)
  Q_PROPERTY(int selectedTab READ selectedTab NOTIFY tabChanged)
  Q_PROPERTY(QString openedChatId READ openedChatId NOTIFY tabChanged)
  Q_PROPERTY(QString helpTopic READ helpTopic NOTIFY tabChanged)
  // The window's width decides the layout; the width beside the rail decides the two panes.
  Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal contentWidth READ contentWidth WRITE setContentWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool wideLayout READ wideLayout NOTIFY layoutChanged)
  Q_PROPERTY(bool twoPanes READ twoPanes NOTIFY layoutChanged)
  // Per tab: "label", "helpTopic", "icon" and "selectedIcon" (code points).
  Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
  // The screen's texts by name, in the current language.
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  enum class Connection { Hidden, Syncing, Lost };
  Q_ENUM(Connection)

  static constexpr qreal kWideFrom = 600;
  static constexpr qreal kTwoPanesFrom = 840;

  explicit HomeController(QObject* parent = nullptr);
  ~HomeController() override;

  static bool isWideLayout(qreal windowWidth) { return windowWidth >= kWideFrom; }
  static bool showsTwoPanes(qreal contentWidth) { return contentWidth >= kTwoPanesFrom; }
  static Connection connectionOf(SyncStatus status);
  // The banner's text in the current language; empty while hidden.
  static QString connectionTextOf(Connection connection);
  // "/chat/" and the room id, its reserved characters encoded.
  Q_INVOKABLE static QString chatRoute(const QString& roomId);

  QAbstractItemModel* chatList() const;
  QObject* chatListObject() const { return chatList(); }
  chatlist::ChatListModel* model() const { return m_model.data(); }
  bool mirrorLoaded() const { return m_mirrorLoaded; }
  bool loading() const;
  bool empty() const;
  int chatsUnreadCount() const;
  int communitiesUnreadCount() const;
  bool hasQuietSpaces() const;
  Connection connection() const { return m_connection; }
  QString connectionText() const { return connectionTextOf(m_connection); }
  int selectedTab() const { return m_selectedTab; }
  QString openedChatId() const { return m_openedChatId; }
  QString helpTopic() const;
  qreal windowWidth() const { return m_windowWidth; }
  void setWindowWidth(qreal width);
  qreal contentWidth() const { return m_contentWidth; }
  void setContentWidth(qreal width);
  bool wideLayout() const { return isWideLayout(m_windowWidth); }
  bool twoPanes() const { return wideLayout() && showsTwoPanes(m_contentWidth); }
  QVariantList tabs() const;
  QVariantMap texts() const;

  // Any other tab clears the opened chat; switching tabs always does.
  Q_INVOKABLE void selectTab(int index);
  // A row's tap: beside the list in the two-pane layout, else the chat page pushed.
  Q_INVOKABLE void openRow(const QString& roomId);
  Q_INVOKABLE void newChat();
  Q_INVOKABLE void openFeedSettings();
  // Reads the account again (the session's notices call it).
  Q_INVOKABLE void reload();

 signals:
  void accountChanged();
  void listStateChanged();
  void countsChanged();
  void connectionChanged();
  void tabChanged();
  void layoutChanged();

 private:
  void takeTabRequest();
  void followGraph(backend::AccountGraph* graph);
  void readListState();

  QPointer<chatlist::ChatListModel> m_model;
  std::weak_ptr<backend::AccountGraph> m_graph;
  QMetaObject::Connection m_mirrorChanged;
  QMetaObject::Connection m_countsChanged;
  QMetaObject::Connection m_session;
  bool m_mirrorLoaded = false;
  int m_rowCount = 0;
  Connection m_connection = Connection::Hidden;
  int m_selectedTab = 0;
  QString m_openedChatId;
  qreal m_windowWidth = 0;
  qreal m_contentWidth = 0;
};

}  // namespace diz::home
