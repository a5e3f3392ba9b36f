#pragma once

#include "help/localized_text.h"

#include <QList>
#include <QString>

namespace diz::help {

// How a section's items are shown: as paragraphs, behind "•", or behind "1.", "2.", …
enum class HelpListStyle { plain, bulleted, numbered };

struct HelpSection {
  QString id;
  LocalizedText heading;
  QList<LocalizedText> items;
  HelpListStyle style = HelpListStyle::plain;

  friend bool operator==(const HelpSection&, const HelpSection&) = default;
};

// One help topic: what its page shows, and the title and one-line intro of its card.
struct HelpTopic {
  QString id;
  LocalizedText title;
  LocalizedText intro;
  QList<HelpSection> sections;

  friend bool operator==(const HelpTopic&, const HelpTopic&) = default;
};

// A row of the catalogue's tables: the help key a button passes and the topic it shows.
struct HelpTableRow {
  QString key;
  HelpTopic topic;
};

// The marker in front of a section's item at this position (from 0): none, "•", or "1.", "2.", …
QString helpItemMarker(HelpListStyle style, qsizetype index);

}  // namespace diz::help
