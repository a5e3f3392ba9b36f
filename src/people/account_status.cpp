/*
 * Asks an account server which of the given user ids are deleted and gathers the answers of all
 * batches into one set. The free function finds the installed backend's graph, of() supplies the
 * lookup kept there, and the member function sends the requests. Failures shrink the result
 * instead of reaching the caller, so an id missing from the set is not proof that the account
 * exists.
 */
#include "people/account_status.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/session/native_session_provider.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <QUrl>

#include <exception>
#include <memory>

namespace diz::people {

namespace {

const QString kTag = QStringLiteral("Kontostand");

}  // namespace

AccountStatusLookup::AccountStatusLookup(accounts::AccountServer server, TokenFunction accessToken)
    : m_server(std::move(server)), m_accessToken(std::move(accessToken)) {}

QCoro::Task<QSet<QString>> AccountStatusLookup::fetchDeletedAccounts(QStringList ids) const {
  QSet<QString> deleted;
  if (ids.isEmpty()) co_return deleted;
  std::optional<QString> token;
  try {
    token = m_accessToken ? m_accessToken() : accounts::currentAccessToken();
  } catch (const std::exception&) {
    // A token source that throws is treated like one without a token: the result is empty and no
    // request goes out.
    token.reset();
  }
  if (!token || token->isEmpty()) co_return deleted;
  // Copies: the lookup may go with its account while the request runs.
  const accounts::AccountServer server = m_server;
  ids.removeDuplicates();
  // 1,200 distinct ids make three requests of 500, 500 and 200; mid() shortens the last one.
  for (qsizetype first = 0; first < ids.size(); first += kMaxIdsPerRequest) {
    Json list = Json::array();
    for (const QString& id : ids.mid(first, kMaxIdsPerRequest)) list.push_back(toStdString(id));
    // Each batch has its own set, so an error halfway through an answer discards that batch alone
    // and keeps the earlier ones.
    QSet<QString> found;
    try {
      QCoro::Task<shared::HttpResponse> request =
          accounts::postAccountRequest(server, kPath, *token, Json{{"user_ids", std::move(list)}});
      const shared::HttpResponse response = co_await std::move(request);
      const Json body = accounts::parseBody(response.body);
      if (!body.is_object()) throw DizError(QStringLiteral("Antwort ist kein JSON-Objekt"));
      const auto listed = body.find("deleted");
      if (listed != body.end() && listed->is_array()) {
        for (const Json& id : *listed) {
          if (id.is_string()) found.insert(toQString(id.get<std::string>()));
        }
      }
    } catch (const std::exception& error) {
      log::devLog(kTag, QStringLiteral("nicht abrufbar: ") + backend::errorText(error));
      found.clear();
    }
    deleted.unite(found);
  }
  co_return deleted;
}

AccountStatusLookup& AccountStatusLookup::of(backend::AccountGraph& graph) {
  if (AccountStatusLookup* made = graph.kept<AccountStatusLookup>()) return *made;
  // The token goes only to the account's own home server, where the maker's endpoints live.
  return graph.keep(std::make_shared<AccountStatusLookup>(accounts::AccountServer::ofAccount(graph)));
}

void AccountStatusLookup::installFor(backend::AccountGraph& graph, std::shared_ptr<AccountStatusLookup> lookup) {
  graph.keep(std::move(lookup));
}

QCoro::Task<QSet<QString>> fetchDeletedAccounts(QStringList ids) {
  // Holding the graph by shared pointer keeps it alive until the awaited task is done, even if the
  // backend lets go of it meanwhile.
  const std::shared_ptr<backend::AccountGraph> graph = backend::DizBackend::instance().graph().shared_from_this();
  QCoro::Task<QSet<QString>> fetch = AccountStatusLookup::of(*graph).fetchDeletedAccounts(std::move(ids));
  QSet<QString> deleted = co_await std::move(fetch);
  co_return deleted;
}

}  // namespace diz::people
