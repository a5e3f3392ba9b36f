/*
 * Gathers the installed account graph, its room mirror and its chat list model into the state the
 * main screen shows. A session notice runs reload(), which updates the connection banner and hands
 * the graph to followGraph(); that binds to the mirror and the model, and readListState() then
 * derives the loading and empty states. The graph is held weakly and the model through a QPointer,
 * so neither is kept alive from here. Tab choices are reported to HomeTabRequest, which lets a
 * rebuilt screen start on the same tab.
 */
#include "chats/home/home_controller.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "chats/account_chat_list.h"
#include "chats/chat_list_model.h"
#include "chats/home/home_tab_request.h"
#include "chats/home/home_texts.h"

#include <QUrl>

namespace diz::home {

namespace {

struct Tab {
  LanguageTexts label;
  const char* helpTopic;
  int icon;
  int selectedIcon;
};

// Indexed by tab number, so the order has to match the numbers HomeTabRequest passes around, 0 to
// 4. A missing row would still compile and leave null label pointers at the end.
const std::array<Tab, HomeTabRequest::kTabCount> kTabs{{
    {{u"Chats", u"Chats", u"Chats", u"Discussions", u"Chats", u"Chat", u"Conversas"}, "chats", 0xE0CB, 0xE0CA},
    {{u"Communities", u"Communities", u"Community's", u"Communautés", u"Comunidades", u"Community", u"Comunidades"},
     "spaces",
     0xE7FC,
     0xE7FB},
    {{u"Feed", u"Feed", u"Feed", u"Fil", u"Feed", u"Feed", u"Feed"}, "feed", 0xE0E5, 0xE0E5},
    {{u"Profil", u"Profile", u"Profiel", u"Profil", u"Perfil", u"Profilo", u"Perfil"}, "profil", 0xE7FF, 0xE7FD},
    {{u"Einstellungen", u"Settings", u"Instellingen", u"Paramètres", u"Ajustes", u"Impostazioni", u"Definições"},
     "einstellungen",
     0xE8B8,
     0xE8B8},
}};

// The backend is asked whether it is installed before instance() is touched. Null means no account
// to followGraph(), which then lets go of the mirror and the model.
backend::AccountGraph* installedGraph() {
  return backend::DizBackend::isInstalled() ? &backend::DizBackend::instance().graph() : nullptr;
}

}  // namespace

HomeController::HomeController(QObject* parent) : QObject(parent) {
  const HomeServices& services = HomeServices::current();
  if (services.watchSession) {
    // A copy, so the callable outlives the call even if the services are replaced while it runs.
    const std::function<QMetaObject::Connection(QObject*, std::function<void()>)> watch = services.watchSession;
    m_session = watch(this, [this] { reload(); });
  }
  if (HomeTabRequest* tabs = services.tabRequest) {
    connect(tabs, &HomeTabRequest::changed, this, &HomeController::takeTabRequest);
  }
  // Both run after the subscriptions above, so that a change between the first read and the first
  // notice is not missed. A tab asked for before this screen existed is picked up here.
  reload();
  takeTabRequest();
}

HomeController::~HomeController() {
  // Only ends the memory if it still belongs to this screen: when a rebuilt screen has already
  // called remember(), forget() leaves its entry alone.
  if (HomeTabRequest* tabs = HomeServices::current().tabRequest) tabs->forget(this);
  disconnect(m_session);
  disconnect(m_mirrorChanged);
  disconnect(m_countsChanged);
}

HomeController::Connection HomeController::connectionOf(SyncStatus status) {
  switch (status) {
    case SyncStatus::syncing: return Connection::Syncing;
    case SyncStatus::error: return Connection::Lost;
    // Before the first sync there is no connection to report as lost, so initial hides the banner
    // just as synced does.
    case SyncStatus::initial:
    case SyncStatus::synced: break;
  }
  return Connection::Hidden;
}

QString HomeController::connectionTextOf(Connection connection) {
  switch (connection) {
    case Connection::Syncing:
      return inlineText({u"Verbindung wird wiederhergestellt...", u"Reconnecting...", u"Verbinding wordt hersteld...",
                         u"Reconnexion...", u"Reconectando...", u"Riconnessione...", u"A restabelecer a ligação..."});
    case Connection::Lost:
      return inlineText({u"Verbindung verloren", u"Connection lost", u"Verbinding verbroken", u"Connexion perdue",
                         u"Conexión perdida", u"Connessione persa", u"Ligação perdida"});
    case Connection::Hidden: break;
  }
  return {};
}

// Encoding keeps a room id within one path segment: "!a:b" becomes "/chat/%21a%3Ab", and a "/" in
// an id cannot split the route.
QString HomeController::chatRoute(const QString& roomId) {
  return QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(roomId));
}

QAbstractItemModel* HomeController::chatList() const { return m_model.data(); }

// Rows rule out both this and empty(): once the list has a row it is shown, even while the mirror
// is still loading. With no rows, exactly one of the two is true, depending on m_mirrorLoaded.
bool HomeController::loading() const { return m_rowCount == 0 && !m_mirrorLoaded; }

bool HomeController::empty() const { return m_rowCount == 0 && m_mirrorLoaded; }

int HomeController::chatsUnreadCount() const { return m_model ? int(m_model->chatsUnreadCount()) : 0; }

int HomeController::communitiesUnreadCount() const { return m_model ? int(m_model->communitiesUnreadCount()) : 0; }

bool HomeController::hasQuietSpaces() const { return m_model && m_model->hasQuietSpaces(); }

QString HomeController::helpTopic() const {
  // at() throws on an index outside the table; selectTab() and HomeTabRequest::request() turn such
  // indexes away before they reach m_selectedTab.
  return QString::fromLatin1(kTabs.at(std::size_t(m_selectedTab)).helpTopic);
}

void HomeController::setWindowWidth(qreal width) {
  // The comparison is relative, so against the initial width of 0 any other width counts as a
  // change.
  if (qFuzzyCompare(width, m_windowWidth)) return;
  m_windowWidth = width;
  emit layoutChanged();
}

void HomeController::setContentWidth(qreal width) {
  if (qFuzzyCompare(width, m_contentWidth)) return;
  m_contentWidth = width;
  emit layoutChanged();
}

QVariantList HomeController::tabs() const {
  QVariantList list;
  for (const Tab& tab : kTabs) {
    // The label is resolved at the time of the call. The property is CONSTANT, so a new language
    // shows once the screens are built again.
    list.append(QVariantMap{{QStringLiteral("label"), inlineText(tab.label)},
                            {QStringLiteral("helpTopic"), QString::fromLatin1(tab.helpTopic)},
                            {QStringLiteral("icon"), tab.icon},
                            {QStringLiteral("selectedIcon"), tab.selectedIcon}});
  }
  return list;
}

QVariantMap HomeController::texts() const {
  // Texts come in two ways: translated() looks up the German source, so its wording is the key and
  // must match the translations, while inlineText() carries all seven languages itself.
  return {
      {QStringLiteral("appTitle"), QStringLiteral("Vynora")},
      {QStringLiteral("newChat"), translated(QStringLiteral("Neuer Chat"))},
      {QStringLiteral("feedSettings"), translated(QStringLiteral("Feed-Einstellungen"))},
      {QStringLiteral("loadingTitle"),
       inlineText({u"Konto wird eingerichtet …", u"Setting up your account …", u"Account wordt ingericht …",
                   u"Configuration du compte …", u"Configurando la cuenta …", u"Configurazione dell'account …",
                   u"A configurar a conta …"})},
      {QStringLiteral("loadingText"),
       inlineText({u"Chats und Communities werden geladen. Das kann einen Moment dauern.",
                   u"Chats and communities are loading. This may take a moment.",
                   u"Chats en community's worden geladen. Dit kan even duren.",
                   u"Chargement des discussions et des communautés. Cela peut prendre un moment.",
                   u"Cargando chats y comunidades. Esto puede tardar un momento.",
                   u"Caricamento di chat e community. Potrebbe volerci un momento.",
                   u"A carregar conversas e comunidades. Isto pode demorar um momento."})},
      {QStringLiteral("emptyTitle"), inlineText({u"Keine Chats", u"No chats", u"Geen chats", u"Aucune discussion",
                                                 u"No hay chats", u"Nessuna chat", u"Sem conversas"})},
      {QStringLiteral("emptyText"),
       inlineText({u"Starte einen neuen Chat über Kontakte", u"Start a new chat from your contacts",
                   u"Start een nieuwe chat via contacten", u"Démarre une nouvelle discussion depuis les contacts",
                   u"Inicia un chat nuevo desde Contactos", u"Avvia una nuova chat dai contatti",
                   u"Inicia uma nova conversa a partir dos contactos"})},
      {QStringLiteral("leaveTitle"), translated(QStringLiteral("Chat verlassen"))},
      {QStringLiteral("leaveText"), translated(QStringLiteral("Möchtest du diesen Chat wirklich verlassen?"))},
      {QStringLiteral("leaveCancel"), translated(QStringLiteral("Abbrechen"))},
      {QStringLiteral("leaveConfirm"), translated(QStringLiteral("Verlassen"))},
  };
}

void HomeController::selectTab(int index) {
  if (index < 0 || index >= HomeTabRequest::kTabCount) return;
  // The current tab still counts as a choice while a chat is open beside the list: with tab 0 and
  // an open chat, selectTab(0) closes the chat.
  if (index == m_selectedTab && m_openedChatId.isEmpty()) return;
  m_selectedTab = index;
  m_openedChatId.clear();
  if (HomeTabRequest* tabs = HomeServices::current().tabRequest) tabs->remember(this, m_selectedTab);
  emit tabChanged();
}

void HomeController::openRow(const QString& roomId) {
  if (roomId.isEmpty()) return;
  // Needs a window of at least 600 and content of at least 840: at 1000 and 839 the chat is pushed
  // as a page instead.
  if (twoPanes() && m_selectedTab == 0) {
    if (m_openedChatId == roomId) return;
    m_openedChatId = roomId;
    emit tabChanged();
    return;
  }
  pushRoute(chatRoute(roomId));
}

void HomeController::newChat() { pushRoute(QStringLiteral("/create-group")); }

void HomeController::openFeedSettings() { pushRoute(QStringLiteral("/feed/settings")); }

void HomeController::takeTabRequest() {
  HomeTabRequest* tabs = HomeServices::current().tabRequest;
  // take() emits changed, which leads straight back into this method; the request is already
  // cleared by then, so the inner call finds nothing and ends.
  if (const std::optional<int> tab = tabs ? tabs->take() : std::nullopt) {
    m_selectedTab = *tab;
    m_openedChatId.clear();
    tabs->remember(this, m_selectedTab);
    emit tabChanged();
  }
}

void HomeController::reload() {
  const Connection connection = connectionOf(currentSyncStatus());
  if (connection != m_connection) {
    m_connection = connection;
    emit connectionChanged();
  }
  followGraph(installedGraph());
}

void HomeController::followGraph(backend::AccountGraph* graph) {
  // Compared through the weak pointer, not a kept raw address: a new graph made at the address of
  // a destroyed one still counts as new and gets its own mirror connection.
  const std::shared_ptr<backend::AccountGraph> known = m_graph.lock();
  if (known.get() != graph) {
    disconnect(m_mirrorChanged);
    m_graph = graph ? graph->weak_from_this() : std::weak_ptr<backend::AccountGraph>();
    if (graph) {
      // The chat list is made once the account's services start, which may follow the first
      // notice of the mirror; each notice looks for it again.
      m_mirrorChanged = connect(&graph->roomMirror(), &backend::RoomMirror::changed, this, [this] {
        // For the same graph this skips the reconnecting above and only looks up the model and
        // reads the list state again.
        if (const std::shared_ptr<backend::AccountGraph> current = m_graph.lock()) followGraph(current.get());
      });
    }
  }
  chatlist::ChatListModel* model = graph ? chatlist::chatListModelOf(*graph) : nullptr;
  if (model != m_model.data()) {
    disconnect(m_countsChanged);
    // Drops the row and reset connections made below, whose handles are not stored. Without it,
    // changes in the former model would go on triggering readListState().
    if (m_model) disconnect(m_model.data(), nullptr, this, nullptr);
    m_model = model;
    if (model) {
      m_countsChanged = connect(model, &chatlist::ChatListModel::countsChanged, this, &HomeController::countsChanged);
      // These two signals share one signature and fit in one list; modelReset has another and is
      // connected on its own.
      for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(model, signal, this, &HomeController::readListState);
      }
      connect(model, &QAbstractItemModel::modelReset, this, &HomeController::readListState);
    }
    emit accountChanged();
    emit countsChanged();
  }
  readListState();
}

// Emits only if the loaded flag or the row count differs from the last read, so the frequent
// mirror notices cause no needless redraw. Without a graph or model the values are false and 0,
// which loading() reports as true.
void HomeController::readListState() {
  const std::shared_ptr<backend::AccountGraph> graph = m_graph.lock();
  const bool loaded = graph && graph->roomMirror().isLoaded();
  const int rows = m_model ? m_model->rowCount() : 0;
  if (loaded == m_mirrorLoaded && rows == m_rowCount) return;
  m_mirrorLoaded = loaded;
  m_rowCount = rows;
  emit listStateChanged();
}

}  // namespace diz::home

#include "moc_home_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
