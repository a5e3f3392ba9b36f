#pragma once

#include "backend/base/backend_enums.h"

#include <QList>
#include <QString>

namespace diz::chatinfo {

// How a role label is coloured on a member row.
enum class RoleTone { accent, moderator, secondary };

struct RoleLabel {
  // The text's name in the screen's texts ("roleAdmin", ..., "invited").
  QString textName;
  RoleTone tone = RoleTone::secondary;
  // Shown in italics: the member is only invited.
  bool invited = false;

  bool operator==(const RoleLabel&) const = default;
};

// 99 and above "Admin", 50 to 98 "Moderator", 0 to 49 "Mitglied", below 0 "Stummgeschaltet";
// an invited member "Eingeladen" whatever his level.
RoleLabel roleLabelOf(qint64 powerLevel, backend::DizMembership membership);

// One entry of the role sheet.
struct RoleOption {
  QString textName;
  qint64 level = 0;
  // The Material icon's code point.
  int icon = 0;
  bool enabled = false;
  bool checked = false;

  bool operator==(const RoleOption&) const = default;
};

// "Admin" 100, "Moderator" 50, "Mitglied" 0, "Stummgeschaltet" -1, in this order. An entry is
// the current role when its level is the member's, "Mitglied" also for 1 to 49; it may be
// chosen when its level is below the own or is 0.
QList<RoleOption> roleOptionsFor(qint64 memberLevel, qint64 ownLevel);

}  // namespace diz::chatinfo
