/*
 * Finds an icon's code point by its exact name first, then by the name without "_outlined", and
 * falls back to the generic icon.
 */
#include "plugins/framework/icons/material_icon_names.h"

#include <QHash>
#include <QLatin1StringView>

namespace diz::plugins {

namespace {

struct NamedIcon {
  const char* name;
  int codePoint;
};

constexpr NamedIcon kFontNames[] = {
#include "material_icon_table.inc"
};

const QHash<QString, int>& nameTable() {
  // Built on the first call and kept for the whole run; a name listed twice keeps its last code
  // point.
  static const QHash<QString, int> table = [] {
    QHash<QString, int> out;
    out.reserve(int(std::size(kFontNames)));
    for (const NamedIcon& icon : kFontNames) out.insert(QString::fromLatin1(icon.name), icon.codePoint);
    return out;
  }();
  return table;
}

}  // namespace

int materialIconByName(const QString& iconName) {
  const QHash<QString, int>& table = nameTable();
  if (const auto it = table.constFind(iconName); it != table.constEnd()) return it.value();
  static const QLatin1StringView kOutlined("_outlined");
  // Tried only after the exact name failed: "home_outlined" is then looked up as "home".
  if (iconName.endsWith(kOutlined)) {
    const auto base = table.constFind(iconName.chopped(kOutlined.size()));
    if (base != table.constEnd()) return base.value();
  }
  return kGenericModuleIcon;
}

}  // namespace diz::plugins
