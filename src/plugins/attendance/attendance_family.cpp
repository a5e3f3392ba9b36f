#include "plugins/attendance/attendance_family.h"

#include "plugins/framework/family_registry.h"

#include <QString>
#include <QUrl>

namespace diz::plugins::attendance {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("anwesenheit"));
  // The space's module page opens the lists; the route of one list opens its screen.
  registry.addScreen(QStringLiteral("anwesenheit"),
                     QUrl(QStringLiteral("qrc:/Vynora/Attendance/qml/AttendanceListsScreen.qml")));
}

}  // namespace diz::plugins::attendance
