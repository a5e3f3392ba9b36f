#pragma once

#include "backend/base/json_fwd.h"
#include "shared/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::education {

// The video service's tidy-up on the account's home server: POST "/videokurse/abgleich" with the
// space and the videos to keep; the service removes the space's other videos. Only this
// account's home server is asked, with the account's bearer token.
class VideoCourseSyncClient {
 public:
  // Sends the JSON body and answers the response.
  using Sender = std::function<QCoro::Task<shared::HttpResponse>(QByteArray body)>;

  explicit VideoCourseSyncClient(Sender sender) : m_sender(std::move(sender)) {}
  static VideoCourseSyncClient forAccount(backend::AccountGraph& graph);

  // How many videos the service removed; another status than 200 fails with its "fehler" text.
  QCoro::Task<int> sync(QStringList videoIds, QString spaceId) const;

 private:
  Sender m_sender;
};

}  // namespace diz::education
