#pragma once

// What a page's head says about it: its title, description and picture address.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace diz::chat {

struct PageSummary {
  QString title;
  std::optional<QString> description{};
  std::optional<QUrl> imageUrl{};
  bool operator==(const PageSummary&) const = default;
};

// Latin-1 for "iso-8859-1", "latin1" and "windows-1252"; else UTF-8 with bad sequences replaced.
QString decodePageText(const QByteArray& bytes, const std::optional<QString>& charset);

// The meta tags (Open Graph, Twitter, description) and the title tag; none without a title.
std::optional<PageSummary> parseHtmlPreview(const QString& text, const QUrl& baseUrl);

}  // namespace diz::chat
