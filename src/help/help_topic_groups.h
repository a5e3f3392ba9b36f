#pragma once

#include "help/localized_text.h"

#include <QList>
#include <QStringList>

namespace diz::help {

// A heading of the page of all help topics and the keys of the cards below it, in order.
struct HelpTopicGroup {
  LocalizedText title;
  QStringList keys;
};

// The page's eleven groups, in their order.
const QList<HelpTopicGroup>& helpTopicGroups();

}  // namespace diz::help
