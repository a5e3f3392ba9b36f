/*
 * Stores a space's rules text as room state and ties acceptance to the hash of that text, so an
 * edited text stops matching earlier acceptances. Saving runs in a fixed order: the rules state,
 * then the saver's own acceptance in account data, then a detached post into the rules channel.
 * The checks work on cached data and return at once; the saving functions are coroutines that hold
 * the account graph through a shared pointer while they wait.
 */
#include "spaces/space_rules.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <array>

namespace diz::rooms {

namespace {

QString nowText(const backend::AccountGraph& graph) { return graph.clock().now().toUTC().toString(Qt::ISODateWithMs); }

}  // namespace

QString sha256Hex(const QString& rulesText) {
  return QString::fromLatin1(QCryptographicHash::hash(rulesText.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// An empty text counts as no rules, which is how a cleared rules state reads back. The type check
// comes before get_ref because that call throws on a value of another type.
std::optional<QString> rulesTextOf(const std::optional<Json>& content) {
  if (!content || !content->is_object()) return std::nullopt;
  const auto rules = content->find("rules");
  if (rules == content->end() || !rules->is_string()) return std::nullopt;
  QString text = toQString(rules->get_ref<const std::string&>());
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::optional<QString> readSpaceRules(const QString& spaceId) {
  return rulesTextOf(backend::DizBackend::instance().roomStateAccess().readState(spaceId, kSpaceRulesType, QString()));
}

bool rulesAccepted(const std::optional<QString>& rulesText, const std::optional<Json>& acceptedContent,
                   const QString& spaceId) {
  // The early returns differ on purpose in their answer: no rules means accepted, while missing or
  // malformed acceptance data means not accepted, so the member is asked again.
  if (!rulesText || rulesText->isEmpty()) return true;
  if (!acceptedContent || !acceptedContent->is_object()) return false;
  const auto spaces = acceptedContent->find("spaces");
  if (spaces == acceptedContent->end() || !spaces->is_object()) return false;
  const auto entry = spaces->find(toStdString(spaceId));
  if (entry == spaces->end() || !entry->is_object()) return false;
  const auto hash = entry->find("version_hash");
  // The hash covers the exact text, so even one added space makes a stored acceptance lapse.
  return hash != entry->end() && hash->is_string() &&
         toQString(hash->get_ref<const std::string&>()) == sha256Hex(*rulesText);
}

bool hasAcceptedSpaceRules(const QString& spaceId) {
  const std::optional<QString> rules = readSpaceRules(spaceId);
  // Without rules there is nothing to accept and no account data to ask for.
  if (!rules) return true;
  return rulesAccepted(rules, backend::DizBackend::instance().accountDataStore().read(kRulesAcceptedType), spaceId);
}

// Starts from the old "spaces" object, or an empty one when it is missing or malformed. With
// entries for A and B, accepting B again replaces only B's hash and time and leaves A's as they
// were.
Json withAcceptance(const std::optional<Json>& previous, const QString& spaceId, const QString& hash,
                    const QString& acceptedAt) {
  Json spaces = Json::object();
  if (previous && previous->is_object()) {
    const auto old = previous->find("spaces");
    if (old != previous->end() && old->is_object()) spaces = *old;
  }
  spaces[toStdString(spaceId)] = Json{{"version_hash", toStdString(hash)}, {"accepted_at", toStdString(acceptedAt)}};
  return Json{{"spaces", std::move(spaces)}};
}

bool isRulesChannelName(const QString& name) {
  static const std::array<QString, 7> names = {
      QStringLiteral("serverregeln"),      QStringLiteral("server rules"),        QStringLiteral("serverregels"),
      QStringLiteral("règles du serveur"), QStringLiteral("reglas del servidor"), QStringLiteral("regole del server"),
      QStringLiteral("regras do servidor")};
  // The whole name must match: " Serverregeln " becomes "serverregeln" and is found, "serverregeln
  // 2" is not.
  const QString key = name.trimmed().toLower();
  return std::find(names.begin(), names.end(), key) != names.end();
}

QCoro::Task<void> saveSpaceRules(QString spaceId, QString rulesText) {
  backend::DizBackend& backend = backend::DizBackend::instance();
  backend::AccountGraph& graph = backend.graph();
  // Keeps the graph alive until the coroutine ends; the plain reference alone would not survive
  // its release during a co_await.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const std::optional<QString> own = graph.mirrorService().userId();
  if (!own || own->isEmpty()) throw StateError(QStringLiteral("not logged in"));
  const Json content{{"rules", toStdString(rulesText)},
                     {"updated_at", toStdString(nowText(graph))},
                     {"updated_by", toStdString(*own)}};
  // Written first, so a failure throws here before an acceptance is recorded for rules that were
  // not stored.
  co_await graph.roomStateAccess().writeState(spaceId, kSpaceRulesType, QString(), content);
  if (rulesText.isEmpty()) co_return;
  co_await acceptSpaceRules(spaceId, sha256Hex(rulesText));
  // The task takes its texts by value and catches its own exceptions, so it can outlive this
  // coroutine without a caller to report to.
  backend::startDetached(postRulesToRulesChannel(spaceId, rulesText));
}

QCoro::Task<void> acceptSpaceRules(QString spaceId, QString versionHash) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  // Loaded before writing because the write carries the complete content: without the previous
  // entries, the acceptances of other spaces would be lost. If loading throws, nothing is written.
  const std::optional<Json> previous = co_await graph.accountDataStore().load(kRulesAcceptedType);
  co_await graph.accountDataStore().write(kRulesAcceptedType,
                                          withAcceptance(previous, spaceId, versionHash, nowText(graph)));
}

QCoro::Task<void> postRulesToRulesChannel(QString spaceId, QString rulesText) {
  try {
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
    for (const QString& roomId : graph.roomsFacade().roomsInSpace(spaceId)) {
      const backend::RoomMirror& mirror = graph.roomMirror();
      if (!mirror.isLoaded()) continue;
      const std::optional<backend::DizRoom> room = mirror.room(roomId);
      // Nested spaces and unknown rooms are passed over. The first match gets the text and ends
      // the search, so a second rules channel receives nothing.
      if (!room || room->isSpace || !isRulesChannelName(room->name)) continue;
      co_await graph.roomsFacade().sendTextMessage(roomId, rulesText);
      co_return;
    }
  } catch (...) {
    // A failed post is silent: the rules are saved all the same.
  }
}

}  // namespace diz::rooms
