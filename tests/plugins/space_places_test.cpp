// The places a board's target choice offers, from sources the tests give: the loaded sections,
// else the cached ones, roles only where asked for, nothing for an unknown space or a closed
// screen; and the card editor's estimate text.

#include "plugins/framework/places/space_places.h"
#include "plugins/framework/loaders/screen_loaders.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace diz::plugins {
namespace {

using diz::testing::runTask;

rooms::SpaceSection section(const char* id, const char* name, qint64 order) {
  rooms::SpaceSection s;
  s.id = QString::fromLatin1(id);
  s.name = QString::fromLatin1(name);
  s.order = order;
  return s;
}

rooms::SpaceRole role(const char* id, const char* name) {
  rooms::SpaceRole r;
  r.id = QString::fromLatin1(id);
  r.name = QString::fromLatin1(name);
  return r;
}

// Gives the loader one known space, "!space:x", with one channel and three roles; the two section
// lists are what a case varies. The lambdas take those lists by value, so the sources stay usable
// after the arguments are gone.
SpacePlacesSources sourcesWith(QList<rooms::SpaceSection> loaded, QList<rooms::SpaceSection> cached) {
  SpacePlacesSources sources;
  sources.space = [](const QString& id) -> std::optional<backend::DizRoom> {
    if (id != QStringLiteral("!space:x")) return std::nullopt;
    backend::DizRoom space;
    space.roomId = id;
    space.isSpace = true;
    return space;
  };
  sources.channels = [](const QString&) {
    backend::DizRoom channel;
    channel.roomId = QStringLiteral("!kanal:x");
    return QList<backend::DizRoom>{channel};
  };
  // The id comes by value and so lives in the coroutine frame. The captured list stays in the
  // lambda object, so the sources must live until the task is done.
  sources.loadSections = [loaded](QString) -> QCoro::Task<QList<rooms::SpaceSection>> { co_return loaded; };
  sources.cachedSections = [cached](const QString&) { return cached; };
  sources.roles = [](const QString&) {
    // By id the names run Vorstand, Kasse, Mitglied, which is not their alphabetical order; that
    // difference is what RolesByName needs to see a sort at work.
    return QMap<QString, rooms::SpaceRole>{{QStringLiteral("r1"), role("r1", "Vorstand")},
                                           {QStringLiteral("r2"), role("r2", "Kasse")},
                                           {QStringLiteral("r3"), role("r3", "Mitglied")}};
  };
  return sources;
}

// Plays an open screen: the update is tied to the controller's life, and deliveries are appended
// rather than overwritten, so none, one and several can be told apart.
struct PlacesScreen {
  std::unique_ptr<QObject> controller = std::make_unique<QObject>();
  QList<SpacePlaces> delivered;
  ScreenUpdate<SpacePlaces> update() {
    // The callback holds this, so the struct must stay in place and outlive the updates taken from
    // it.
    return ScreenUpdate<SpacePlaces>{controller.get(), [this](SpacePlaces p) { delivered.append(std::move(p)); }};
  }
};

QStringList sectionIds(const QList<rooms::SpaceSection>& sections) {
  QStringList ids;
  for (const rooms::SpaceSection& s : sections) ids.append(s.id);
  return ids;
}

TEST(SpacePlacesLoader, SectionsRolesAndTheUnknownSpace) {
  struct Case {
    const char* name;
    QList<rooms::SpaceSection> loaded;
    QList<rooms::SpaceSection> cached;
    bool withRoles;
    QStringList sections;
    // Only the count is compared: the source gives three roles, so 0 means that they were not
    // handed on.
    int roles;
  };
  const Case cases[] = {
      {"the loaded sections", {section("a", "A", 0)}, {section("c", "C", 0)}, false, {QStringLiteral("a")}, 0},
      {"none loaded: the cached ones",
       {},
       {section("c", "C", 0), section("d", "D", 1)},
       false,
       {QStringLiteral("c"), QStringLiteral("d")},
       0},
      {"none at all", {}, {}, true, {}, 3},
      {"with roles", {section("a", "A", 0)}, {}, true, {QStringLiteral("a")}, 3},
  };
  for (const Case& c : cases) {
    PlacesScreen screen;
    runTask(loadSpacePlaces(sourcesWith(c.loaded, c.cached), QStringLiteral("!space:x"), c.withRoles, screen.update()));
    // Stops the test here on a wrong count, because the checks below call first(), which needs a
    // non-empty list.
    ASSERT_EQ(screen.delivered.size(), 1) << c.name;
    EXPECT_EQ(sectionIds(screen.delivered.first().sections), c.sections) << c.name;
    EXPECT_EQ(screen.delivered.first().roles.size(), c.roles) << c.name;
    // The channel is expected in each case, also where the space has no sections at all.
    ASSERT_EQ(screen.delivered.first().channels.size(), 1) << c.name;
  }

  PlacesScreen unknown;
  // The space source answers nullopt for this id, although the sections, channels and roles
  // sources would answer for it.
  runTask(loadSpacePlaces(sourcesWith({}, {}), QStringLiteral("!fremd:x"), true, unknown.update()));
  EXPECT_TRUE(unknown.delivered.isEmpty()) << "the screen keeps its loading state";

  PlacesScreen closed;
  // The update is taken while the controller lives, and the controller goes before the load runs.
  // In the other order the update would be built on a null pointer and would not show a screen
  // that closed.
  ScreenUpdate<SpacePlaces> update = closed.update();
  closed.controller.reset();
  runTask(loadSpacePlaces(sourcesWith({section("a", "A", 0)}, {}), QStringLiteral("!space:x"), false, update));
  EXPECT_TRUE(closed.delivered.isEmpty());
}

TEST(SpacePlacesLoader, RolesByName) {
  QStringList names;
  // The roles source ignores the space id, so an empty one does here.
  for (const rooms::SpaceRole& r : rolesByName(sourcesWith({}, {}).roles(QString()))) names.append(r.name);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Kasse"), QStringLiteral("Mitglied"), QStringLiteral("Vorstand")}));
}

}  // namespace
}  // namespace diz::plugins
