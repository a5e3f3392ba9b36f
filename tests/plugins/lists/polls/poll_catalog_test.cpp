// The catalog entries of the polls and date polls name the stores their screens take: the chat
// tools "poll" and "doodle" their per-room stores, which the start registers under these keys,
// and the room plugins "doodle" and "polls" their room-state stores.

#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/history/room_store_families.h"
#include "plugins/lists/date_polls/doodle_room_store.h"
#include "plugins/lists/lists_family.h"
#include "plugins/lists/polls/poll_room_store.h"

#include <gtest/gtest.h>

namespace diz::plugins::lists::poll_catalog_test {
namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

TEST(PollCatalog, TheEntriesNameTheirStores) {
  PluginCatalog catalog;
  registerBuiltins(catalog, nullptr);
  FamilyRegistry registry(catalog);
  registerFamily(registry);
  const std::shared_ptr<const RoomStoreFamilies> stores = registry.roomStores();
  for (const char* id : {"poll", "doodle"}) {
    const auto tool = catalog.roomTools.byId(q(id));
    ASSERT_TRUE(tool) << id;
    EXPECT_EQ(tool->roomStore, q(id));
    ASSERT_TRUE(stores->maker(tool->roomStore)) << "registered under the key the tool names";
  }
  TimelineStoreParts parts;
  const std::shared_ptr<RoomStore> poll = stores->maker(q("poll"))(q("!r"), parts);
  const std::shared_ptr<RoomStore> doodle = stores->maker(q("doodle"))(q("!r"), parts);
  EXPECT_TRUE(std::dynamic_pointer_cast<PollRoomStore>(poll));
  EXPECT_TRUE(std::dynamic_pointer_cast<DoodleRoomStore>(doodle));
  EXPECT_EQ(catalog.roomPlugins.byId(q("doodle"))->stateStore, q("doodle"));
  EXPECT_EQ(catalog.roomPlugins.byId(q("polls"))->stateStore, q("polls"));
  EXPECT_TRUE(catalog.roomPlugins.byId(q("starter_kit"))->stateStore.isEmpty());
}

}  // namespace
}  // namespace diz::plugins::lists::poll_catalog_test
