#pragma once

#include "backend/base/json_fwd.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace diz::shared {

// One platform's entry of the update manifest.
struct UpdateOffer {
  qint64 build = 0;
  QString version;
  // Always https.
  QUrl url;
  std::optional<QString> note;

  bool operator==(const UpdateOffer&) const = default;

  // An object with an integer "build" above 0, a non-empty text "version" and a text "url" that
  // is an https address; "hinweis" when it is a text. Anything else is no offer.
  static std::optional<UpdateOffer> fromJson(const diz::Json& entry);
};

}  // namespace diz::shared
