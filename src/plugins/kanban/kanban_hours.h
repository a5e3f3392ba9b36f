#pragma once

// The hours of effort live in the plugin framework, which sprint planning and availability read
// too; the kanban family names them in its own namespace.

#include "plugins/framework/records/effort_hours.h"

namespace diz::kanban {

using plugins::formatEstimateHours;
using plugins::hoursToMinutes;
using plugins::parseEstimateHours;
using plugins::readHoursField;

}  // namespace diz::kanban
