/*
 * Registers the family "probe", whose single tool id ties its catalog row to its screen, while the
 * German source text leads to the translations.
 */
#include "probe_family.h"

#include "plugins/framework/catalog/plugin_descriptors.h"

#include <QUrl>

#include <memory>

namespace diz::testing::probe_family {

namespace {

// The German text is the key; its translations follow in a fixed order: English, Dutch, French,
// Spanish, Italian, Portuguese.
const ui::TranslationBlock kProbeTexts = {
    {u"Die Probe ist offen",
     {u"The probe is open", u"De proef is open", u"La sonde est ouverte", u"La sonda está abierta",
      u"La sonda è aperta", u"A sonda está aberta"}},
};

}  // namespace

void registerFamily(plugins::FamilyRegistry& registry) {
  // This comes first: the later calls name no family, so what they add goes to the one begun here.
  registry.beginFamily(QStringLiteral("probe"));
  auto tool = std::make_shared<plugins::PersonalPluginDescriptor>();
  tool->id = kToolId;
  tool->name = QStringLiteral("Probe");
  tool->description = QStringLiteral("Das Werkzeug einer Familie, die nur ihren Ordner mitbringt");
  tool->iconName = QStringLiteral("science_outlined");
  tool->category = plugins::PersonalPluginCategory::tool;
  tool->colourText = QStringLiteral("#2E7D32");
  registry.addPersonalTool(std::move(tool));
  registry.addScreen(kToolId, QUrl::fromLocalFile(QStringLiteral(PROBE_FAMILY_DIR "/ProbeFamilyScreen.qml")));
  registry.addTranslations({kProbeTexts});
}

}  // namespace diz::testing::probe_family
