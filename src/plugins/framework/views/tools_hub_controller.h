#pragma once

#include "plugins/framework/favorites/tool_favorites_notifier.h"
#include "plugins/framework/views/personal_tools_hub.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace diz::backend {
class RoomsChanges;
}  // namespace diz::backend

namespace diz::plugins {

class PluginFavorites;

// What the hub and the rail read and change: the registered personal tools, the account's
// favourites and the notices they redraw on. Over the installed account unless a test gives its
// own.
struct PersonalToolsParts {
  std::function<QList<PersonalTool>()> tools;
  // None while no account is signed in: no favourites, nothing to change.
  PluginFavorites* favorites = nullptr;
  // Where the favourites are found once the account's plugin services have started (they may
  // start after the screen); asked at each rebuild while `favorites` is none.
  std::function<PluginFavorites*()> findFavorites;
  // The rooms' change notices (RoomsFacade::changes); none: only the favourites redraw.
  backend::RoomsChanges* roomChanges = nullptr;

  static PersonalToolsParts installed();
  // Fills `favorites` from `findFavorites` while it is none; true when it was found just now.
  bool resolveFavorites();
  // `favorites` while they live; none (and forgotten, so that the next account's are found) once
  // the account's plugin services ended with them.
  PluginFavorites* liveFavorites();

 private:
  // The favourites' notifier ends with them: it tells that `favorites` is gone.
  QPointer<ToolFavoritesNotifier> m_favoritesNotifier;
  bool m_favoritesWatched = false;
};

// A tool as the hub's tiles and the rail's buttons show it: "id", "title", "description",
// "icon", "mirrored", "favorite".
QVariantMap toolRow(const PersonalTool& tool, bool favorite);

// The personal tools hub: its sections (rebuilt on every room notice and favourite change while
// shown), opening a tool, and the favourite choice of a long press.
class ToolsHubController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Per section: "key", "title", "icon", "expanded" (its initial state, else as the user left
  // it), "count", "tools".
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  // The favourite choice while its sheet is open: "toolId", "title", "favorite", "actionLabel",
  // "actionIcon"; empty while closed.
  Q_PROPERTY(QVariantMap choice READ choice NOTIFY choiceChanged)
  Q_PROPERTY(QString title READ title CONSTANT)

 public:
  explicit ToolsHubController(QObject* parent = nullptr);
  ToolsHubController(PersonalToolsParts parts, QObject* parent = nullptr);
  ~ToolsHubController() override;

  QVariantList sections() const { return m_sections; }
  QVariantMap choice() const { return m_choice; }
  static QString title();

  Q_INVOKABLE void rebuild();
  // A section opened or closed by its header keeps that state through later rebuilds while the
  // hub is shown.
  Q_INVOKABLE void keepExpanded(const QString& sectionKey, bool expanded);
  // Pushes the tool's page.
  Q_INVOKABLE void open(const QString& toolId);
  // The long press: notes whether the tool is a favourite now and opens the sheet.
  Q_INVOKABLE void askFavorite(const QString& toolId);
  // The sheet closed: yes (its action tapped) marks or unmarks the tool, then the hub rebuilds
  // while it is still shown; any other close changes nothing.
  Q_INVOKABLE void answerFavorite(bool yes);

 signals:
  void changed();
  void choiceChanged();
  // A favourite change reached the server (or failed) and the hub drew again.
  void favoriteSettled();

 private:
  void followFavorites();

  PersonalToolsParts m_parts;
  QVariantList m_sections;
  QVariantMap m_choice;
  QHash<QString, bool> m_expanded;
  QList<QMetaObject::Connection> m_connections;
};

}  // namespace diz::plugins
