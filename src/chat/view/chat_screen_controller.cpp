/*
 * Drives the page of one chat from the first room id to disposal. Opening reads the room, builds a
 * provider, watches the rooms for changes and loads the full state; an unknown room leaves the
 * page waiting for the mirror instead. Switching drops the old provider, raises a generation
 * counter and goes the same way for the new room. Coroutines that touch the page after a wait
 * first check the lifetime guard, and those tied to a room then compare the generation they
 * started with. The getters read the stored room or the live backend, and the page reads them
 * again when a signal such as changed() is emitted.
 */
#include "chat/view/chat_screen_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/chat_provider.h"
#include "chat/screen/chat_screen_rules.h"
#include "chat/view/chat_provider_factory.h"
#include "chat/view/chat_screen_hooks.h"
#include "chat/view/chat_screen_texts.h"
#include "chats/account_chat_list.h"
#include "log/dev_log.h"
#include "people/block_service.h"
#include "people/direct_chat_service.h"
#include "people/member_contact_rule.h"
#include "people/rooms/room_names.h"
#include "people/verification_badge_service.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/modules/module_tabs.h"
#include "ui/navigation.h"

#include <QUrl>

namespace diz::chatview {

namespace {

using backend::DizBackend;

const QString kTag = QStringLiteral("ChatScreen");
const QString kMessageType = QStringLiteral("m.room.message");

// The texts of the member contact rule, through the translation table.
const QString kContactSwitchedOff = QStringLiteral("In diesem Space ist das Anschreiben abgeschaltet.");
const QString kMemberOptedOut =
    QStringLiteral("Dieses Mitglied möchte aus dem Space heraus nicht angeschrieben werden.");

const ChatScreenHooks& hooks() { return ChatScreenHooks::current(); }

// A room id is the server's text: one path segment, every character that could end or split it
// encoded.
QString chatPath(const QString& roomId) {
  // For example "!abc:host" becomes "/chat/%21abc%3Ahost", so a slash inside an id cannot open a
  // further segment.
  return QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(roomId));
}

// The fields of the room whose change redraws the header.
bool headerDiffers(const backend::DizRoom& a, const backend::DizRoom& b) {
  // onRoomsChanged() replaces the stored room only when this says true or no room is stored. A
  // header field newly drawn from the room has to be compared here too, or its change alone will
  // not redraw the page.
  return a.name != b.name || a.isDirect != b.isDirect || a.directPartnerId != b.directPartnerId || a.avatar != b.avatar;
}

std::optional<QString> ownUserId() {
  if (!DizBackend::isInstalled()) return std::nullopt;
  return DizBackend::instance().graph().mirrorService().userId();
}

}  // namespace

QString ChatScreenController::ownUserIdText() const { return ownUserId().value_or(QString()); }

// The texts are fetched once here, which fits the texts property being CONSTANT. A change of the
// settings redraws the background and the whole page, since getters such as sendOnEnter() read the
// hooks at each call.
ChatScreenController::ChatScreenController(QObject* parent) : QObject(parent), m_texts(chatScreenTexts()) {
  if (hooks().followSettings) {
    m_settingsSubscription = hooks().followSettings(this, [this] {
      emit backgroundChanged();
      emit changed();
    });
  }
}

ChatScreenController::~ChatScreenController() {
  // dispose() leaves this connection alone, so it is cut here, before the page is torn down.
  QObject::disconnect(m_settingsSubscription);
  dispose();
}

void ChatScreenController::setRoomId(const QString& roomId) {
  // A binding may pass the empty default before the route's id.
  if (roomId.isEmpty() || m_disposed) return;
  if (!m_opened) {
    // Both members are set before the signal and before open(): open() reads m_roomId, and a
    // binding that answers roomIdChanged() by setting the id again must land in switchRoom(),
    // which ignores an equal id.
    m_opened = true;
    m_roomId = roomId;
    emit roomIdChanged();
    open();
    return;
  }
  switchRoom(roomId);
}

// Reached from the first room id and again from awaitRoom() once the room has appeared, so it has
// to work as a second attempt with m_room still empty.
void ChatScreenController::open() {
  // A page shown without a signed-in account shows the not-found view.
  if (DizBackend::isInstalled()) m_room = DizBackend::instance().roomsFacade().room(m_roomId);
  if (!m_room) {
    awaitRoom();
    emit changed();
    return;
  }
  replaceProvider();
  watchPlugins();
  backend::startDetached(postLoad());
  requestPartnerBadge();
  emit changed();
}

void ChatScreenController::awaitRoom() {
  // A chat just made reaches the mirror with the next sync round: the page opens it then, so the
  // screen a creation leads to becomes the chat instead of staying "not found".
  QObject::disconnect(m_roomSubscription);
  if (!DizBackend::isInstalled()) return;
  // m_roomSubscription holds one connection at a time: this waiting one while the room is unknown,
  // or the one of watchPlugins() afterwards. Each of the two functions cuts the previous
  // connection before it stores its own.
  m_roomSubscription =
      QObject::connect(&DizBackend::instance().roomsFacade().changes(), &backend::RoomsChanges::changed, this, [this] {
        if (m_disposed || m_room || !DizBackend::isInstalled()) return;
        // Still unknown: the connection stays and the next change of the rooms tries again.
        if (!DizBackend::instance().roomsFacade().room(m_roomId)) return;
        // Cut before open(), so that later changes do not open the page a second time.
        QObject::disconnect(m_roomSubscription);
        open();
      });
}

void ChatScreenController::switchRoom(const QString& roomId) {
  if (roomId == m_roomId || m_disposed) return;
  // Dropped before the new room is looked up, because an unknown room takes the branch below that
  // builds no provider, and the old room's messages must not stay on the page.
  dropProvider();
  // Steps still waiting for the old room hold the earlier number. A postLoad() started at 0 finds
  // 1 here when it resumes, and stops without touching the new room.
  ++m_generation;
  m_roomId = roomId;
  emit roomIdChanged();
  m_search.close();
  emit searchStateChanged();
  // The result replaces the old room even when it is empty, so found() turns false until
  // awaitRoom() succeeds.
  m_room = DizBackend::isInstalled() ? DizBackend::instance().roomsFacade().room(roomId) : std::nullopt;
  if (!m_room) {
    m_enabledPluginIds.clear();
    awaitRoom();
  } else {
    replaceProvider();
    watchPlugins();
    backend::startDetached(postLoad());
  }
  emit changed();
}

void ChatScreenController::toggleSearch() {
  m_search.toggle();
  emit searchStateChanged();
}

void ChatScreenController::onSearchChanged(const QString& query) {
  // An empty query counts as no hits rather than as a match for every message.
  m_search.setHits(query.isEmpty() ? QStringList() : chat::messageSearchHits(m_provider.get(), query));
  emit searchStateChanged();
  showCurrentSearchHit();
}

// Without hits there is nowhere to step, so no signal goes out and the list does not jump.
void ChatScreenController::nextSearchHit() {
  if (m_search.hits().isEmpty()) return;
  m_search.next();
  emit searchStateChanged();
  showCurrentSearchHit();
}

void ChatScreenController::previousSearchHit() {
  if (m_search.hits().isEmpty()) return;
  m_search.previous();
  emit searchStateChanged();
  showCurrentSearchHit();
}

void ChatScreenController::closeSearch() {
  m_search.close();
  emit searchStateChanged();
}

// Shared by typing and by stepping, so both jump the same way. An empty id means there is no
// current hit, and the list stays where it is.
void ChatScreenController::showCurrentSearchHit() {
  const QString hit = m_search.currentHit();
  if (!hit.isEmpty()) emit jumpRequested(hit);
}

// Takes over m_roomSubscription from awaitRoom(). The ids and tabs stored here are the base that
// onRoomsChanged() compares with, so they are read before the connection is made.
void ChatScreenController::watchPlugins() {
  QObject::disconnect(m_roomSubscription);
  if (!DizBackend::isInstalled()) return;
  backend::DizBackend& installed = DizBackend::instance();
  m_enabledPluginIds = plugins::enabledRoomPlugins(m_roomId);
  m_appBarTabs = plugins::chatModuleTabs(plugins::installedModuleSources(), m_roomId);
  m_roomSubscription = QObject::connect(&installed.roomsFacade().changes(), &backend::RoomsChanges::changed, this,
                                        &ChatScreenController::onRoomsChanged);
}

// The slot is not told which room changed. It therefore compares room, plugins and tabs with what
// is stored, and redraws only when one of them differs for this page.
void ChatScreenController::onRoomsChanged() {
  if (m_disposed || !DizBackend::isInstalled()) return;
  backend::DizBackend& installed = DizBackend::instance();
  // A room that vanished from the mirror keeps its last shown data.
  const std::optional<backend::DizRoom> newRoom = installed.roomsFacade().room(m_roomId);
  // False for a vanished room, which is why m_room is never overwritten with nothing here.
  const bool roomChanged = newRoom && (!m_room || headerDiffers(*newRoom, *m_room));
  const QStringList ids = plugins::enabledRoomPlugins(m_roomId);
  const bool pluginsChanged = ids != m_enabledPluginIds;
  QList<plugins::ModuleTab> tabs =
      newRoom ? plugins::chatModuleTabs(plugins::installedModuleSources(), m_roomId) : m_appBarTabs;
  // The form with both end iterators also compares the lengths: two new tabs against three old
  // ones count as changed, without reading past the shorter list.
  const bool tabsChanged = !std::equal(tabs.cbegin(), tabs.cend(), m_appBarTabs.cbegin(), m_appBarTabs.cend(),
                                       [](const plugins::ModuleTab& a, const plugins::ModuleTab& b) {
                                         return a.name == b.name && a.icon == b.icon && a.open == b.open;
                                       });
  if (!roomChanged && !pluginsChanged && !tabsChanged) return;
  if (roomChanged) m_room = newRoom;
  m_enabledPluginIds = ids;
  // Replaced just before changed(), so the page rebuilds its buttons from the same list that
  // openAppBarTab() indexes.
  m_appBarTabs = std::move(tabs);
  emit changed();
}

// Loads the room's full state, then reads the enabled plugins again, because the ids taken in
// watchPlugins() came from whatever state was there at opening.
QCoro::Task<void> ChatScreenController::postLoad() {
  if (!DizBackend::isInstalled()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const quint64 generation = m_generation;
  std::exception_ptr failure;
  try {
    // ObjectGone is passed on rather than logged as a failed load. Other failures are kept, so the
    // guard is checked before any outcome is handled.
    co_await DizBackend::instance().roomsFacade().loadFullState(m_roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    log::devLog(kTag, QStringLiteral("postLoad failed: ") + backend::errorText(failure));
    co_return;
  }
  // The page may have switched rooms during the wait. Only with an equal generation is m_roomId
  // still the room this load was started for.
  if (!stillShows(generation) || !DizBackend::isInstalled()) co_return;
  m_enabledPluginIds = plugins::enabledRoomPlugins(m_roomId);
  emit changed();
}

// May run more than once, by a caller and again from the destructor: cut connections and an absent
// provider are simply passed over. Afterwards setRoomId() and switchRoom() do nothing, and waiting
// steps fail stillShows().
void ChatScreenController::dispose() {
  QObject::disconnect(m_roomSubscription);
  dropProvider();
  m_disposed = true;
  ++m_generation;
}

void ChatScreenController::replaceProvider() {
  dropProvider();
  // Null without an installed backend; the page then stays without a provider, and the getters
  // that need one answer with empty lists or 0.
  m_provider = makeChatProvider(m_roomId);
  if (!m_provider) return;
  m_providerSubscription =
      QObject::connect(m_provider.get(), &chat::ChatProvider::changed, this, &ChatScreenController::providerNotified);
  // The provider marks messages read only while the app is in front.
  if (hooks().appResumed) m_provider->setAppResumed(hooks().appResumed());
  if (hooks().followAppResumed) {
    m_lifecycleSubscription = hooks().followAppResumed(this, [this](bool resumed) {
      if (m_provider) m_provider->setAppResumed(resumed);
    });
  }
  // Announced before open() starts, so the page can bind to the new provider first.
  emit providerChanged();
  backend::startDetached(m_provider->open());
}

// The connections go first, so nothing the provider emits while it is disposed reaches the page.
// The signal comes last, when providerObject() already returns null.
void ChatScreenController::dropProvider() {
  QObject::disconnect(m_providerSubscription);
  QObject::disconnect(m_lifecycleSubscription);
  if (!m_provider) return;
  m_provider->dispose();
  m_provider.reset();
  emit providerChanged();
}

// showVerifiedBadge() is true only for a known direct room with a partner, so partnerId() is not
// empty below.
void ChatScreenController::requestPartnerBadge() {
  if (!showVerifiedBadge()) return;
  people::VerificationBadgeService* badges = chatlist::badgeServiceOf(DizBackend::instance().graph());
  if (badges) backend::startDetached(awaitPartnerBadge(badges, partnerId()));
}

// The partner is taken by value because the coroutine runs on after its caller has returned, when
// a reference could dangle.
QCoro::Task<void> ChatScreenController::awaitPartnerBadge(people::VerificationBadgeService* badges, QString partner) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const quint64 generation = m_generation;
  const QStringList users{std::move(partner)};
  co_await badges->requestBadges(users);
  guard.check();
  // From now on the header's badge shows.
  if (stillShows(generation)) emit changed();
}

QString ChatScreenController::title() const { return m_room ? rooms::roomDisplayName(*m_room) : QString(); }

QString ChatScreenController::avatarUrl() const {
  return m_room && m_room->avatar ? m_room->avatar->toString() : QString();
}

// Empty both for an unknown room and for a room without a direct partner; callers test only for
// empty.
QString ChatScreenController::partnerId() const {
  return m_room ? m_room->directPartnerId.value_or(QString()) : QString();
}

QVariantMap ChatScreenController::roomInfo() const {
  if (!m_room) return {};
  return {{QStringLiteral("roomId"), m_roomId},
          {QStringLiteral("isEncrypted"), m_room->isEncrypted},
          {QStringLiteral("directPartnerId"), partnerId()}};
}

// A direct chat has the bar in any case; a group needs encryption or at least one module that can
// be shown.
bool ChatScreenController::hasLowerBar() const {
  if (!m_room) return false;
  return isDirect() || showEncryptionLine() || !modules().isEmpty();
}

QVariantList ChatScreenController::modules() const {
  QVariantList out;
  const plugins::RoomToolRegistry& registry = plugins::installedCatalog().roomTools;
  for (const QString& id : m_enabledPluginIds) {
    const std::shared_ptr<const plugins::RoomToolDescriptor> tool = registry.byId(id);
    // An enabled id without a descriptor in the catalog is skipped, so this list can be shorter
    // than enabledPluginIds().
    if (!tool) continue;
    out.append(QVariantMap{{QStringLiteral("id"), tool->id},
                           {QStringLiteral("name"), plugins::displayName(*tool)},
                           {QStringLiteral("codePoint"), plugins::coreToolIcon(tool->iconName)}});
  }
  return out;
}

// Asks the live rooms and state instead of the stored m_room. Without a backend, or with a room
// the mirror does not know, the answer is false: read-only is claimed only when the room's state
// denies sending.
bool ChatScreenController::readOnly() const {
  if (!DizBackend::isInstalled()) return false;
  backend::DizBackend& installed = DizBackend::instance();
  if (!installed.roomsFacade().room(m_roomId)) return false;
  return !installed.roomStateAccess().canSendEvent(m_roomId, kMessageType);
}

// Only an owning space can switch previews off. Without a backend, a known room or such a space
// they stay allowed.
bool ChatScreenController::linkPreviewsAllowed() const {
  if (!DizBackend::isInstalled()) return true;
  backend::DizBackend& installed = DizBackend::instance();
  const std::optional<backend::DizRoom> current = installed.roomsFacade().room(m_roomId);
  if (!current) return true;
  const std::optional<QString> space = people::owningSpaceOf(*current);
  if (!space) return true;
  return !chat::isLinkPreviewDisabled(installed.roomStateAccess(), *space);
}

QVariantList ChatScreenController::members() const {
  QVariantList out;
  if (!m_room || m_room->isDirect || !DizBackend::isInstalled()) return out;
  for (const backend::DizUser& member : DizBackend::instance().roomsFacade().members(m_roomId)) {
    // Users listed with another membership, such as invited or departed ones, are left out.
    if (member.membership != backend::DizMembership::join) continue;
    out.append(QVariantMap{{QStringLiteral("userId"), member.userId},
                           {QStringLiteral("displayName"), member.displayName.value_or(QString())},
                           {QStringLiteral("avatarUrl"), member.avatarUrl ? member.avatarUrl->toString() : QString()}});
  }
  return out;
}

bool ChatScreenController::sendOnEnter() const { return hooks().sendOnEnter ? hooks().sendOnEnter() : false; }

QUrl ChatScreenController::chatBackgroundUrl() const {
  const QString path = hooks().chatBackgroundUrl ? hooks().chatBackgroundUrl() : QString();
  if (path.isEmpty()) return {};
  const QUrl asUrl(path);
  return asUrl.isLocalFile() ? asUrl : QUrl::fromLocalFile(path);
}

void ChatScreenController::setThemeBackgroundAddress(const QString& address) {
  if (address == m_themeBackgroundAddress) return;
  m_themeBackgroundAddress = address;
  // Cleared at once, so the previous theme's picture does not stand under the new address while
  // the new one loads, or for good when there is none.
  m_themeBackgroundFile.clear();
  emit themeBackgroundChanged();
  if (!address.isEmpty() && hooks().themeBackgroundImage) backend::startDetached(loadThemeBackground(address));
}

// Compares the address instead of the generation, because the theme's picture does not depend on
// the room and a load should survive a switch.
QCoro::Task<void> ChatScreenController::loadThemeBackground(QString address) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> file = co_await hooks().themeBackgroundImage(address);
  guard.check();
  // Another theme meanwhile: its own load answers.
  if (m_disposed || address != m_themeBackgroundAddress || !file) co_return;
  m_themeBackgroundFile = QUrl::fromLocalFile(*file);
  emit themeBackgroundChanged();
}

QObject* ChatScreenController::providerObject() const { return m_provider.get(); }

QVariantList ChatScreenController::typingUsers() const {
  QVariantList out;
  if (!m_provider) return out;
  for (const backend::DizUser& user : m_provider->typingUsers()) {
    out.append(QVariantMap{{QStringLiteral("userId"), user.userId},
                           {QStringLiteral("displayName"), user.displayName.value_or(QString())}});
  }
  return out;
}

int ChatScreenController::slowModeSecondsLeft() const { return m_provider ? m_provider->slowModeSecondsLeft() : 0; }

QString ChatScreenController::blockPartnerName() const {
  return partnerId().isEmpty() ? QString() : rooms::shortUserName(partnerId());
}

QVariantMap ChatScreenController::moduleTabs(double width, int moduleCount) const {
  // The width first gives the number of slots, then the count is divided between the bar and the
  // menu.
  const chat::ModuleTabSplit split = chat::splitModuleTabs(chat::moduleTabSlots(width), moduleCount);
  return {{QStringLiteral("shown"), split.shown}, {QStringLiteral("inMenu"), split.inMenu}};
}

void ChatScreenController::openDetails() {
  if (m_room && hooks().push) hooks().push(chatPath(m_roomId) + QStringLiteral("/details"));
}

void ChatScreenController::openPlugin(const QString& pluginId) {
  if (!m_room) return;
  const std::shared_ptr<const plugins::RoomToolDescriptor> tool = plugins::installedCatalog().roomTools.byId(pluginId);
  // Both are needed: a tool may be in the catalog yet switched off in this room, or enabled here
  // without a descriptor to build its page from.
  if (!tool || !m_enabledPluginIds.contains(pluginId)) return;
  plugins::openPluginPage(this, tool->builder(m_roomId));
}

QVariantList ChatScreenController::appBarTabs() const {
  QVariantList out;
  for (const plugins::ModuleTab& tab : m_appBarTabs) {
    out.append(QVariantMap{{QStringLiteral("name"), tab.name},
                           {QStringLiteral("codePoint"), tab.icon},
                           {QStringLiteral("mirrored"), tab.mirrored}});
  }
  return out;
}

void ChatScreenController::openAppBarTab(int index) {
  // The index comes from the page, so it is checked against the current list before at(), which
  // requires a valid one.
  if (!m_room || index < 0 || index >= m_appBarTabs.size()) return;
  plugins::openModule(this, m_appBarTabs.at(index).open);
}

void ChatScreenController::openModulePage() {
  if (!m_room) return;
  if (ui::Navigation* navigation = ui::Navigation::of(this)) {
    navigation->pushPage(QUrl(plugins::kModulesPageSource), {{QStringLiteral("roomId"), m_roomId}});
  }
}

void ChatScreenController::blockPartner() { backend::startDetached(runBlockPartner()); }
// The two flags mean opposite things: the direct call takes "video", the group call takes
// "audioOnly". A voice call is therefore false for the one and true for the other.
void ChatScreenController::startAudioCall() {
  if (isDirect()) {
    backend::startDetached(runStartDirectCall(false));
  } else {
    backend::startDetached(runStartGroupCall(true));
  }
}
void ChatScreenController::startVideoCall() {
  if (isDirect()) {
    backend::startDetached(runStartDirectCall(true));
  } else {
    backend::startDetached(runStartGroupCall(false));
  }
}
void ChatScreenController::openDirectChatWithSender(const QString& userId) {
  backend::startDetached(runOpenDirectChatWithSender(userId));
}
void ChatScreenController::sendDroppedFile(const QString& path) { backend::startDetached(runSendFile(path)); }

QCoro::Task<void> ChatScreenController::runBlockPartner() {
  // Copied before the wait, so the block applies to the partner shown when the user confirmed.
  const QString partner = partnerId();
  if (partner.isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const quint64 generation = m_generation;
  std::exception_ptr failure;
  try {
    co_await people::BlockService::block(partner);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // After a switch neither the error nor the success is shown, and the page is not sent away from
  // the new room.
  if (!stillShows(generation)) co_return;
  if (failure) {
    hooks().showError(failure);
    co_return;
  }
  hooks().showSnackBar(chatScreenText("blocked"));
  if (hooks().go) hooks().go(QStringLiteral("/"));
}

QCoro::Task<void> ChatScreenController::runStartGroupCall(bool audioOnly) {
  if (!m_room || !DizBackend::isInstalled()) co_return;
  // Room id and title are copied because the members may belong to another room after the waits
  // below.
  const QString roomId = m_roomId;
  const QString roomName = title();
  // Joining the call of this room again only shows it.
  if (hooks().groupCallRoom && hooks().groupCallRoom() == roomId) {
    if (hooks().connectGroupCall) hooks().connectGroupCall(roomId, audioOnly, roomName);
    co_return;
  }
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const quint64 generation = m_generation;
  backend::DizBackend& installed = DizBackend::instance();
  backend::RoomStateAccess& state = installed.roomStateAccess();
  // One time serves both the test for a running call and the content written for a new one.
  const QDateTime now = installed.graph().clock().now();
  bool audio = audioOnly;
  const std::optional<chat::RunningGroupCall> running =
      chat::runningGroupCall(state.readState(roomId, chat::kActiveCallType, QString()), now);
  if (running) {
    // The running call decides the kind: a tap on video (audioOnly false) that meets a voice call
    // joins with audio true. Nothing is written then, as the call is already announced.
    audio = running->audioOnly;
  } else {
    const QString own = ownUserId().value_or(QString());
    try {
      // The state is written before the notice is sent, so a failed write also skips the notice.
      // The failure is only logged, and the call is still connected below.
      co_await state.writeState(roomId, chat::kActiveCallType, QString(), chat::activeCallContent(audioOnly, own, now));
      co_await state.sendEvent(roomId, chat::callStartedContent(audioOnly, rooms::shortUserName(own), own),
                               chat::kCallStartedType);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      log::devLog(QStringLiteral("active_call state event: ") + backend::errorText(std::current_exception()));
    }
    guard.check();
  }
  if (!stillShows(generation)) co_return;
  if (hooks().connectGroupCall) {
    hooks().connectGroupCall(roomId, audio, roomName);
  } else {
    log::devLog(kTag, QStringLiteral("Gruppenanruf in ") + roomId + QStringLiteral(" ohne Medien in diesem Build"));
  }
}

void ChatScreenController::joinCalendarCall() {
  backend::startDetached(runStartDirectCall(false, QStringLiteral("CalendarEventBubble: _joinCall failed: ")));
}

QCoro::Task<void> ChatScreenController::runStartDirectCall(bool video, QString failurePrefix) {
  if (!m_room || !DizBackend::isInstalled()) co_return;
  // The account's call manager invites, rings the partner and joins the media room; a call that
  // runs already is the one it answers.
  backend::AccountGraph& graph = DizBackend::instance().graph();
  // Holds the graph across the wait, since the reference alone would not keep it alive if the
  // account went away meanwhile. No generation check follows, because nothing of the page is
  // touched after the wait.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  try {
    // Runs before the call starts, and inside the try, so a failure here is logged like one of the
    // call itself.
    if (hooks().ensureCallRenderers) hooks().ensureCallRenderers();
    co_await graph.callManager().startCall(m_roomId, video ? backend::DizCallKind::video : backend::DizCallKind::voice);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(failurePrefix + backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> ChatScreenController::runOpenDirectChatWithSender(QString userId) {
  // Only outside spaces, and never for the own user.
  if (!m_room || isChannel() || userId.isEmpty() || userId == ownUserId()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const quint64 generation = m_generation;
  const QString roomId = m_roomId;
  // Asked before any chat is opened or created, so a refusal leaves no new room behind. The text
  // then tells a space that switched contact off from a member who opted out.
  const bool allowed = co_await people::DirectChatService::mayContactMember(roomId, userId);
  guard.check();
  if (!stillShows(generation)) co_return;
  if (!allowed) {
    hooks().showSnackBar(
        hooks().translated(people::isMemberContactBlocked(roomId) ? kContactSwitchedOff : kMemberOptedOut));
    co_return;
  }
  QString chatId;
  try {
    chatId = co_await people::DirectChatService::openOrCreateDirectChat(userId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The opening fails silently.
    co_return;
  }
  guard.check();
  // A user who has moved to another room during the waits is not pulled into the new chat.
  if (stillShows(generation) && hooks().push) hooks().push(chatPath(chatId));
}

QCoro::Task<void> ChatScreenController::runSendFile(QString path) {
  if (!m_room || !m_provider) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const quint64 generation = m_generation;
  std::exception_ptr failure;
  try {
    // The provider's way, as a picked file goes: its size limit, upload row and picture encoding.
    co_await m_provider->sendPickedFile(std::move(path));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // Success shows nothing here. A failure is told only while the page still shows the room the
  // file was meant for.
  if (failure && stillShows(generation)) hooks().showSnackBar(hooks().textOf(failure));
}

}  // namespace diz::chatview

#include "moc_chat_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
