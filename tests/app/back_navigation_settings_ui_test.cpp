// The way back from every settings and security screen.

#include "back_navigation_table.h"

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"

namespace diz::app::back_navigation {
namespace {

// Runs leaveEachWay() for each pushed screen whose case name starts with routesettings or
// routesecurity; the test parameter is an index into this list, which is built once.
const QList<Pushed>& settingsScreens() {
  static const QList<Pushed> group = pushedGroup(isSettingsScreen);
  return group;
}

class BackFromSettingsScreens : public RoutedBack, public ::testing::WithParamInterface<qsizetype> {};

TEST_P(BackFromSettingsScreens, EscTheBackArrowAndTheMouseButtonLeadToTheMainScreen) {
  leaveEachWay(settingsScreens().at(GetParam()));
}

// The screen's name becomes the case's suffix, so a failure tells which route it opened.
INSTANTIATE_TEST_SUITE_P(Table, BackFromSettingsScreens, ::testing::Range<qsizetype>(0, settingsScreens().size()),
                         [](const ::testing::TestParamInfo<qsizetype>& info) {
                           return settingsScreens().at(info.param).name;
                         });

}  // namespace
}  // namespace diz::app::back_navigation
