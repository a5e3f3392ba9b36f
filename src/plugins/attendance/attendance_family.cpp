#include "plugins/attendance/attendance_family.h"

#include "plugins/framework/family_registry.h"

namespace diz::plugins::attendance {

void registerFamily(FamilyRegistry& registry) { registry.beginFamily(QStringLiteral("anwesenheit")); }

}  // namespace diz::plugins::attendance
