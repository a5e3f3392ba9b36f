// The way back from every screen of a space.

#include "back_navigation_table.h"

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"

namespace diz::app::back_navigation {
namespace {

// Runs leaveEachWay() for each pushed screen whose case name starts with routespace; the test
// parameter is an index into this list, which is built once on first use.
const QList<Pushed>& spaceScreens() {
  static const QList<Pushed> group = pushedGroup(isSpaceScreen);
  return group;
}

class BackFromSpaceScreens : public RoutedBack, public ::testing::WithParamInterface<qsizetype> {};

TEST_P(BackFromSpaceScreens, EscTheBackArrowAndTheMouseButtonLeadToTheMainScreen) {
  leaveEachWay(spaceScreens().at(GetParam()));
}

// The range follows the list's size, so a new space route gets its case without a change here.
INSTANTIATE_TEST_SUITE_P(Table, BackFromSpaceScreens, ::testing::Range<qsizetype>(0, spaceScreens().size()),
                         [](const ::testing::TestParamInfo<qsizetype>& info) {
                           return spaceScreens().at(info.param).name;
                         });

}  // namespace
}  // namespace diz::app::back_navigation
