#pragma once

// The pieces the catalogue's tables are written with, and the tables of each area.

#include "help/help_topic.h"

#include <QList>

#include <initializer_list>

namespace diz::help::tables {

// A text with its German wording and its English one; other languages read the German.
LocalizedText deEn(const char16_t* german, const char16_t* english);
HelpSection section(const char16_t* id, LocalizedText heading, HelpListStyle style,
                    std::initializer_list<LocalizedText> items);
// A row whose topic has the key as its id.
HelpTableRow row(const char16_t* key, LocalizedText title, LocalizedText intro,
                 std::initializer_list<HelpSection> sections);

// The app's own areas, with "account_plugins" first.
QList<HelpTableRow> appTopics();
// What chats, groups and every space can use.
QList<HelpTableRow> groupTopics();
QList<HelpTableRow> businessTopics();
QList<HelpTableRow> clubTopics();
// The personal tools and games.
QList<HelpTableRow> toolTopics();
// The video courses, which several keys lead to.
HelpTopic videoCourseTopic();

}  // namespace diz::help::tables
