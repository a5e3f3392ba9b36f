#pragma once

#include "plugins/framework/views/tools_hub_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace diz::plugins {

// The favourites rail beside the chat list: the favourite tools in their stored order, opening
// one, and the new order after a drag, which goes to the account without waiting. Redrawn on
// every room notice and favourite change.
class FavoritesRailController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Per entry: "id", "title", "icon", "mirrored", "favorite".
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)

 public:
  explicit FavoritesRailController(QObject* parent = nullptr);
  FavoritesRailController(PersonalToolsParts parts, QObject* parent = nullptr);
  ~FavoritesRailController() override;

  QVariantList entries() const { return m_entries; }
  QStringList shownIds() const;

  Q_INVOKABLE void rebuild();
  Q_INVOKABLE void open(const QString& toolId);
  // The entry at `from` was dropped at `to` (positions before the move).
  Q_INVOKABLE void move(int from, int to);

 signals:
  void changed();
  // The dragged order reached the account (or failed).
  void orderSettled();

 private:
  void followFavorites();

  PersonalToolsParts m_parts;
  QVariantList m_entries;
  // The dragged order, shown until the account holds it.
  std::optional<QStringList> m_dragged;
  QList<QMetaObject::Connection> m_connections;
};

}  // namespace diz::plugins
