#pragma once

#include "help/help_topic.h"

#include <QList>
#include <QString>

#include <optional>

namespace diz::help {

// The general topic "plugins" ("Module"), which every key without a topic of its own shows.
const HelpTopic& defaultHelpTopic();
// The catalogue's two tables, in their order: the main one (a key per topic of its own) and the
// extra one (further keys, some leading to topics of other ids).
const QList<HelpTableRow>& mainHelpTable();
const QList<HelpTableRow>& extraHelpTable();

// The topic of a help key: the main table's, else the extra table's, else the default topic. An
// absent key counts as the empty one.
const HelpTopic& helpTopicFor(const std::optional<QString>& key);
// The same lookup over the given tables and fallback.
const HelpTopic& lookUpHelpTopic(const QList<HelpTableRow>& mainTable, const QList<HelpTableRow>& extraTable,
                                 const HelpTopic& fallback, const std::optional<QString>& key);

}  // namespace diz::help
