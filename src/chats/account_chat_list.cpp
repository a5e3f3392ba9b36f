/*
 * Builds an account's chat list and ties its parts together: the badge service, the list model
 * that asks it, the preferences and the contact changes. of() makes the list once and gives it to
 * the account graph, which keeps it until endAccountChatList() releases it; the free functions at
 * the end find it there. Changed badges or contacts make the model evaluate its rooms again, and a
 * changed switch is read anew from the preferences.
 */
#include "chats/account_chat_list.h"

#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/backend_access.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/preferences_store.h"
#include "log/dev_log.h"
#include "people/contact_request.h"
#include "people/contact_service.h"
#include "shared/user_prefs.h"

#include <QUrl>

namespace diz::chatlist {

namespace {

accounts::AccountServer badgeServerOf(backend::AccountGraph& graph, const AccountChatList::Options& options) {
  if (options.badgeServer) return *options.badgeServer;
  return accounts::AccountServer::ofAccountOverSessionRoots(graph);
}

// The callbacks hold the badge service and the rooms facade by reference, so both must outlive the
// model that gets these options.
ChatListModel::Options modelOptions(backend::AccountGraph& graph, people::VerificationBadgeService& badges,
                                    std::function<QString()> languageCode) {
  ChatListModel::Options options;
  options.languageCode = std::move(languageCode);
  options.contactRequest = [](const backend::DizRoom& room) { return people::isContactRequest(room); };
  options.clock = graph.clock();
  options.directInviter = [&rooms = graph.roomsFacade()](const QString& roomId) -> std::optional<QString> {
    if (std::optional<QString> fromState = rooms.inviterOf(roomId)) return fromState;
    // An invitation's member state is seldom in the cache; the summary names its inviter too.
    const std::optional<backend::DizRoom> known = rooms.room(roomId);
    // The summary's inviter counts just for an open invitation to a direct chat; a joined room or
    // a group invitation gives none, so a name left in the summary is not taken for a direct
    // partner.
    if (!known || known->membership != backend::DizMembership::invite || !known->isDirect) return std::nullopt;
    if (!known->inviterId || known->inviterId->isEmpty()) return std::nullopt;
    return known->inviterId;
  };
  options.isKnownUnverified = [&badges](const QString& userId) { return badges.isKnownUnverified(userId); };
  options.requestBadges = [&badges](QStringList userIds) { return badges.requestBadges(std::move(userIds)); };
  options.decryptedPreview = [&rooms = graph.roomsFacade()](QString roomId) {
    return rooms.decryptedPreview(std::move(roomId));
  };
  return options;
}

// Without a cache key nothing is read and no save function is set, so the badges last for this run
// alone.
void restoreBadges(people::VerificationBadgeService& badges, backend::PreferencesStore& preferences) {
  const std::optional<QString> key = backend::badgeCacheKey();
  if (!key) return;
  const std::optional<QString> stored = preferences.getString(*key);
  if (stored && !stored->isEmpty()) {
    // The last argument turns exceptions off: broken text gives a discarded value, which is
    // logged, and the badges start empty.
    const Json cache = Json::parse(stored->toStdString(), nullptr, false);
    if (cache.is_discarded()) {
      log::devLog(QStringLiteral("Abzeichen"), QStringLiteral("Zwischenspeicher nicht lesbar"));
    } else {
      badges.restore(cache);
    }
  }
  // Set after the restore, so reading the cache back cannot write it again through this function.
  // The key is copied, as the local one ends with this call; the preferences are held by reference
  // and kept alive by the list's shared pointer.
  badges.setSave([&preferences, key = *key](const Json& cache) {
    try {
      // A failed write is logged and dropped, since the cache only spares asking for badges again.
      preferences.setString(key, QString::fromStdString(cache.dump()));
    } catch (const DizError& e) {
      log::devLog(QStringLiteral("Abzeichen"), QStringLiteral("Zwischenspeicher nicht geschrieben: ") + e.message());
    }
  });
}

}  // namespace

// The members' declaration order matters: the model's options refer to m_badges, so the badges
// must be built before the model and destroyed after it. The own user id is read once here, while
// the badge service asks the mirror each time.
AccountChatList::AccountChatList(backend::AccountGraph& graph, const Options& options)
    : m_preferences(options.preferences),
      m_ownUserId(graph.mirrorService().userId()),
      m_badges(
          badgeServerOf(graph, options), [&mirror = graph.mirrorService()] { return mirror.userId(); }, {},
          graph.clock()),
      m_model(graph.roomMirror(), graph.roomStateAccess(), modelOptions(graph, m_badges, options.languageCode)) {
  ChatListModel& model = m_model;
  QObject::connect(&m_badges, &people::VerificationBadgeService::changed, &model, &ChatListModel::reevaluateAll);
  // The sender is shared rather than owned by this list, so the connection is kept for the
  // destructor to cut before the members go.
  m_contacts = QObject::connect(&people::ContactService::changes(), &people::ContactChanges::changed, &model,
                                &ChatListModel::reevaluateAll);
  if (m_preferences) {
    const QString accountKey = m_ownUserId ? shared::perAccountKey(kContactVerifiedOnlyKey, *m_ownUserId) : QString();
    QObject::connect(m_preferences.get(), &backend::PreferencesStore::changed, &model,
                     [this, accountKey](const QString& key) {
                       // Both the account's key and the bare key count, and the value is read
                       // again through contactVerifiedOnly() instead of being taken from the
                       // signal. Without a user id the account key is empty and the bare one
                       // remains.
                       if (key == accountKey || key == kContactVerifiedOnlyKey)
                         m_model.setVerifiedOnly(contactVerifiedOnly());
                     });
  }
  // The badges known from earlier runs count before the switch narrows the list.
  if (m_preferences) restoreBadges(m_badges, *m_preferences);
  // Also runs without preferences, where the switch reads as off.
  m_model.setVerifiedOnly(contactVerifiedOnly());
}

AccountChatList::~AccountChatList() { QObject::disconnect(m_contacts); }

bool AccountChatList::contactVerifiedOnly() const {
  if (!m_preferences) return false;
  return shared::readUserPref(*m_preferences, kContactVerifiedOnlyKey, m_ownUserId, false);
}

AccountChatList& AccountChatList::of(backend::AccountGraph& graph, const Options& options) {
  // A second call returns the existing list, so its models and connections are not made twice.
  if (AccountChatList* made = find(graph)) return *made;
  // Anchored like the graph's own objects: a call under way holds the account.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AccountChatList>(graph, options));
}

AccountChatList* AccountChatList::find(backend::AccountGraph& graph) { return graph.kept<AccountChatList>(); }

void startAccountChatList(backend::AccountGraph& graph, const AccountChatList::Options& options) {
  AccountChatList::of(graph, options);
}

void endAccountChatList(backend::AccountGraph& graph) { graph.release<AccountChatList>(); }

// Looks the list up without making one, so asking before the start or after sign-out gives null
// and callers must check.
ChatListModel* chatListModelOf(backend::AccountGraph& graph) {
  AccountChatList* list = AccountChatList::find(graph);
  return list ? &list->model() : nullptr;
}

people::VerificationBadgeService* badgeServiceOf(backend::AccountGraph& graph) {
  AccountChatList* list = AccountChatList::find(graph);
  return list ? &list->badges() : nullptr;
}

}  // namespace diz::chatlist
