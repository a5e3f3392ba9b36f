// The kanban records without a room: the hours, each content read and written byte for byte, the
// times, the readers' rules over one read of a type, and the local file names.

#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_hours.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace diz::kanban::records_test {
namespace {

using plugins::RecordTime;

// Decodes the literal as UTF-8, so an umlaut such as the one in "Übersicht" reaches the code under
// test as one character and not as two bytes.
QString s(const char* text) { return QString::fromUtf8(text); }

// 1,700,000,000 seconds after the epoch, 2023-11-14T22:13:20 UTC. Passed as the reader's current
// time, it comes back as the creation time of cards that have no readable one.
const RecordTime kNow = RecordTime::fromMicrosUtc(1'700'000'000'000'000);

// One read of a type: state key → content, as the readers take it.
struct Items {
  // A std::map hands the entries out sorted by key, not in the order written in the test, and its
  // values keep their addresses, which view() relies on.
  std::map<std::string, Json> held;
  // The pointers refer into held, so the Items object must outlive the list and stay unchanged
  // meanwhile. The tests therefore keep it as a named local and do not call this on a temporary.
  QList<std::pair<QString, const Json*>> view() const {
    QList<std::pair<QString, const Json*>> items;
    for (const auto& [key, content] : held) items.append({s(key.c_str()), &content});
    return items;
  }
};

// A key given twice keeps its last content. Text that is not JSON throws here, before any reader
// runs.
Items itemsOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
  Items items;
  for (const auto& [key, content] : entries) items.held[key] = Json::parse(content);
  return items;
}

TEST(KanbanHours, MinutesFieldsAndTexts) {
  struct MinutesCase {
    double hours;
    qint64 minutes;
  };
  // Halves round away from zero on both sides: 2.125 h is 127.5 minutes and gives 128, -2.125 h
  // gives -128, and 1/120 h is half a minute and gives 1.
  for (const MinutesCase c :
       {MinutesCase{1.25, 75}, {2.125, 128}, {1.0 / 120.0, 1}, {-1.0, -60}, {0.0, 0}, {-2.125, -128}}) {
    EXPECT_EQ(hoursToMinutes(c.hours), c.minutes) << c.hours;
  }
  struct FieldCase {
    const char* content;
    const char* key;
    double fallback;
    double hours;
  };
  // The caller names the hours key, and the minutes key belonging to it is looked at first: 30
  // minutes beat 7 hours and give 0.5. Minutes stored as text are passed over in favour of the
  // hours, and hours stored as text yield the fallback, 4 in that row.
  const FieldCase fields[] = {
      {R"({"estimated_minutes":90})", "estimated_hours", 0, 1.5},
      {R"({"estimated_hours":2})", "estimated_hours", 0, 2},
      {R"({"estimated_minutes":30,"estimated_hours":7})", "estimated_hours", 0, 0.5},
      {R"({"estimated_minutes":"90","estimated_hours":3})", "estimated_hours", 0, 3},
      {R"({"estimated_hours":"2"})", "estimated_hours", 4, 4},
      {R"({"remaining_minutes":45})", "remaining_hours", -1, 0.75},
      {R"({"minutes":12})", "hours", 0, 0.2},
      {R"({})", "hours", -1, -1},
  };
  for (const FieldCase& c : fields) {
    EXPECT_DOUBLE_EQ(readHoursField(Json::parse(c.content), c.key, c.fallback), c.hours) << c.content;
  }
  struct TextCase {
    double hours;
    const char* text;
  };
  // The decimal sign is a comma, whole numbers have no decimals, and zero or a negative value
  // gives an empty text.
  const TextCase texts[] = {{90.0 / 60.0, "1,5"}, {1.0 / 3.0, "0,3333333333333333"},  {3.0, "3"}, {0.0, ""}, {-1.5, ""},
                            {0.1, "0,1"},         {20.0 / 60.0, "0,3333333333333333"}};
  for (const TextCase& c : texts) EXPECT_EQ(formatEstimateHours(c.hours), s(c.text)) << c.hours;
  struct ParseCase {
    const char* text;
    double hours;
  };
  // Both comma and point are accepted and blanks around the number are ignored. Unreadable or
  // empty input gives 0, the same as an estimate of none.
  for (const ParseCase c : {ParseCase{"1,5", 1.5}, {" 2.25 ", 2.25}, {"abc", 0}, {"", 0}, {"   ", 0}, {"3", 3}}) {
    EXPECT_DOUBLE_EQ(parseEstimateHours(s(c.text)), c.hours) << c.text;
  }
}

TEST(KanbanRecordTime, TextsOfLocalAndUtcTimesWithTheirMicroseconds) {
  struct Case {
    const char* read;
    const char* written;
  };
  // A time without a zone stays local and is written without "Z", while one with an offset is
  // converted: 12:30+02:00 becomes 10:30Z. The fraction has three digits, or six when the
  // microseconds do not fit into three.
  const Case cases[] = {
      {"2024-05-01T10:00:00.000", "2024-05-01T10:00:00.000"},
      {"2024-05-01T10:00:00.123456Z", "2024-05-01T10:00:00.123456Z"},
      {"2024-05-01T10:00:00.120Z", "2024-05-01T10:00:00.120Z"},
      {"2024-05-01T12:30:00+02:00", "2024-05-01T10:30:00.000Z"},
      {"2024-05-01T10:00:00.5", "2024-05-01T10:00:00.500"},
      {"2024-05-01T10:00", "2024-05-01T10:00:00.000"},
      {"2024-05-01", "2024-05-01T00:00:00.000"},
  };
  for (const Case& c : cases) {
    const std::optional<RecordTime> time = plugins::parseRecordTime(s(c.read));
    // Stops the test on a failed parse, because the next line dereferences the optional.
    ASSERT_TRUE(time) << c.read;
    EXPECT_EQ(recordTimeText(*time), s(c.written)) << c.read;
  }
  // A month 13 or an hour 25 is refused, not carried over into the next year or day.
  for (const char* bad : {"", "gestern", "2024-13-01T10:00:00", "2024-05-01T25:00:00"}) {
    EXPECT_FALSE(plugins::parseRecordTime(s(bad))) << bad;
  }
  // A single microsecond is enough to switch the fraction to six digits.
  EXPECT_EQ(recordTimeText(RecordTime::fromMicrosUtc(1'700'000'000'000'001)), s("2023-11-14T22:13:20.000001Z"));
}

TEST(KanbanCardContent, ReadsAndWritesEveryKeyInItsOrder) {
  // The result is compared as text, so the order of the keys and the number formats count as well
  // as the values. Reordering the keys here or in toJson() breaks the comparison.
  const char* stored =
      R"({"title":"Plakat","description":"A3","column_id":"col_1","order":4,"assignee_id":"@anna:x",)"
      R"("due_date":"2024-06-01T00:00:00.000","estimated_minutes":75,"label_ids":["label_1","label_2"],)"
      R"("created_by":"@bernd:x","created_at":"2024-05-01T10:00:00.123456Z","deleted":false,"board_id":"b1",)"
      R"("attachments":[{"event_id":"$e1","name":"plan.pdf","msgtype":"m.file"}]})";
  const KanbanCard card = KanbanCard::fromJson(s("card_1"), Json::parse(stored), kNow);
  EXPECT_EQ(card.id, s("card_1"));
  // 75 / 60 = 1.25 hours in memory; writing turns it back into exactly 75 minutes.
  EXPECT_DOUBLE_EQ(card.estimateHours, 1.25);
  EXPECT_EQ(card.labelIds, (QStringList{s("label_1"), s("label_2")}));
  EXPECT_EQ(card.assigneeId, s("@anna:x"));
  EXPECT_EQ(card.toJson().dump(), stored);

  // An older card: hours read, minutes written; nulls and missing keys by their defaults.
  const KanbanCard old =
      KanbanCard::fromJson(s("card_2"), Json::parse(R"({"column_id":"c","estimated_hours":2,"due_date":null})"), kNow);
  // The two hours come out as 120 minutes and the hours key disappears. The missing assignee is
  // written as null, and the missing creation time takes kNow.
  EXPECT_EQ(old.toJson().dump(),
            R"({"title":"","description":"","column_id":"c","order":0,"assignee_id":null,"due_date":null,)"
            R"("estimated_minutes":120,"label_ids":[],"created_by":"","created_at":"2023-11-14T22:13:20.000Z",)"
            R"("deleted":false,"board_id":"","attachments":[]})");

  // A due date or creation time that is no date-time.
  const KanbanCard odd = KanbanCard::fromJson(
      s("card_3"), Json::parse(R"({"column_id":"c","due_date":"bald","created_at":"neulich","deleted":"true"})"), kNow);
  EXPECT_FALSE(odd.dueDate);
  EXPECT_EQ(odd.createdAt, kNow);
  EXPECT_FALSE(odd.deleted) << "only the boolean true deletes";

  // The copy: clearDueDate wins over a given date; the rest is taken over.
  KanbanCard::Changes changes;
  changes.title = s("Neu");
  changes.dueDate = kNow;
  changes.clearDueDate = true;
  // An empty list that is set removes the labels; it differs from a list left unset, which would
  // keep those of the card.
  changes.labelIds = QStringList{};
  const KanbanCard copy = card.copyWith(changes);
  EXPECT_EQ(copy.title, s("Neu"));
  EXPECT_FALSE(copy.dueDate);
  EXPECT_TRUE(copy.labelIds.isEmpty());
  EXPECT_EQ(copy.attachments, card.attachments);
  EXPECT_EQ(copy.createdBy, card.createdBy);
  EXPECT_EQ(copy.columnId, card.columnId);
}

TEST(KanbanCardContent, AKeyOfAnotherTypeIsAFormatError) {
  // Unlike an unreadable date text, which falls back to a default, a value of the wrong JSON type
  // rejects the whole card. One wrong element in a list is enough, and so is content that is not
  // an object.
  for (const char* content :
       {R"({"title":5})", R"({"order":1.5})", R"({"label_ids":["a",2]})", R"({"attachments":["x"]})",
        R"({"due_date":20240601})", R"({"created_at":1})", R"({"label_ids":"a"})", R"({"board_id":7})", R"([1])"}) {
    EXPECT_THROW(KanbanCard::fromJson(s("c"), Json::parse(content), kNow), KanbanFormatError) << content;
  }
}

TEST(KanbanColumnAndLabelContent, DefaultsAndBytes) {
  const KanbanColumn column = KanbanColumn::fromJson(s("col_1"), Json::parse(R"({"board_id":"b"})"));
  // Colours are written as unsigned decimal ARGB: 4284704497 is 0xFF6366F1. With full opacity the
  // number exceeds a signed 32-bit integer.
  EXPECT_EQ(column.toJson().dump(), R"({"name":"Spalte","color":4284704497,"order":0,"board_id":"b"})");
  const char* stored = R"({"name":"Erledigt","color":4279286145,"order":2,"board_id":"b"})";
  EXPECT_EQ(KanbanColumn::fromJson(s("col_2"), Json::parse(stored)).toJson().dump(), stored);
  const KanbanLabel label = KanbanLabel::fromJson(s("label_1"), Json::parse(R"({})"));
  EXPECT_EQ(label.name, s("Label"));
  EXPECT_EQ(label.colour, kDefaultColour);
  EXPECT_EQ(labelContent(s("Dringend"), 0xFFEF4444, s("b")).dump(),
            R"({"name":"Dringend","color":4293870660,"board_id":"b"})");
  EXPECT_EQ(attachmentEntry(s("$e"), s("bild.png"), true).dump(),
            R"({"event_id":"$e","name":"bild.png","msgtype":"m.image"})");
  EXPECT_THROW(KanbanColumn::fromJson(s("c"), Json::parse(R"({"name":1})")), KanbanFormatError);
  EXPECT_THROW(KanbanLabel::fromJson(s("l"), Json::parse(R"({"color":"rot"})")), KanbanFormatError);
}

TEST(KanbanReaders, WhichCardsColumnsAndLabelsABoardShows) {
  // Each entry meets one rule: a missing or empty column, the deletion mark or another board
  // leaves a card out, and a wrong type reports it.
  const Items cards = itemsOf({
      {"card_a", R"({"title":"A","column_id":"c1","order":1,"board_id":"b"})"},
      {"card_b", R"({"title":"B","column_id":"c1","order":0,"board_id":"b"})"},
      {"card_c", R"({"title":"C","column_id":"c1","order":1,"board_id":"b"})"},
      {"card_none", R"({"title":"ohne Spalte","board_id":"b"})"},
      {"card_empty", R"({"title":"leere Spalte","column_id":"","board_id":"b"})"},
      {"card_gone", R"({"deleted":true})"},
      {"card_text", R"({"title":"T","column_id":"c1","order":5,"board_id":"b","deleted":"true"})"},
      {"card_other", R"({"title":"O","column_id":"c1","board_id":"anderes"})"},
      {"card_legacy", R"({"title":"L","column_id":"c1","board_id":""})"},
      {"card_nokey", R"({"title":"N","column_id":"c1"})"},
      {"card_bad", R"({"title":3,"column_id":"c1","board_id":"b"})"},
  });
  QStringList skipped;
  const auto note = [&](const QString& key, const QString& error) { skipped.append(key + s(": ") + error); };
  const QList<KanbanCard> shown = cardsOfBoard(cards.view(), s("b"), kNow, note);
  QStringList titles;
  for (const KanbanCard& card : shown) titles.append(card.title);
  // first() and last() below need a non-empty list, so a wrong count ends the test here.
  ASSERT_EQ(titles.size(), 4) << titles.join(s(",")).toStdString();
  EXPECT_EQ(titles.first(), s("B"));
  EXPECT_EQ(titles.last(), s("T")) << "\"deleted\": \"true\" is listed";
  // A and C share order 1, and their order among themselves is deliberately left open.
  EXPECT_TRUE(titles.contains(s("A")) && titles.contains(s("C"))) << "equal orders are both returned";
  // Only content that cannot be read reaches the callback; deleted cards, cards without a column
  // and cards of other boards are dropped silently.
  EXPECT_EQ(skipped, (QStringList{s("card_bad: \"title\" ist kein Text")}));

  QStringList legacy;
  for (const KanbanCard& card : cardsOfBoard(cards.view(), kLegacyBoardId, kNow, {})) legacy.append(card.title);
  // Both cards lack an order and so tie at 0; sorting the titles makes the comparison independent
  // of how ties fall.
  legacy.sort();
  EXPECT_EQ(legacy, (QStringList{s("L"), s("N")}));

  const Items columns = itemsOf({
      {"col_3", R"({"name":"Drei","order":2,"board_id":"b"})"},
      {"col_1", R"({"name":"Eins","order":0,"board_id":"b"})"},
      {"col_x", R"({"deleted":true})"},
      {"col_y", R"({"name":"Fremd","order":1,"board_id":"c"})"},
      {"col_z", R"({"name":"Kaputt","order":"1","board_id":"b"})"},
  });
  // The same callback appends to this list again, so the card's message has to go before the
  // columns are counted.
  skipped.clear();
  QStringList names;
  for (const KanbanColumn& column : columnsOfBoard(columns.view(), s("b"), note)) names.append(column.name);
  EXPECT_EQ(names, (QStringList{s("Eins"), s("Drei")}));
  // Only col_z is reported, for its order given as text; the deleted column and the one of board
  // "c" are not.
  EXPECT_EQ(skipped.size(), 1);

  const Items labels = itemsOf({
      {"label_1", R"({"name":"b","board_id":"b"})"},
      {"label_2", R"({"name":"B","board_id":"b"})"},
      {"label_3", R"({"name":"a","board_id":"b"})"},
      {"label_4", R"({"name":"A","board_id":"c"})"},
      {"label_5", R"({"deleted":true})"},
  });
  names.clear();
  for (const KanbanLabel& label : labelsOfBoard(labels.view(), s("b"), note)) names.append(label.name);
  // Names sort by character code, not by alphabet, so the capital "B" comes before "a".
  EXPECT_EQ(names, (QStringList{s("B"), s("a"), s("b")}));
}

TEST(KanbanFiles, SafeFileNames) {
  struct Case {
    const char* name;
    const char* safe;
  };
  // Characters other than ASCII letters, digits, point, hyphen and underscore each become one
  // underscore, so no path separator remains. An empty name or one made only of points is replaced
  // by "datei".
  const Case cases[] = {{"Übersicht 2024.pdf", "_bersicht_2024.pdf"},
                        {"", "datei"},
                        {"..", "datei"},
                        {"...", "datei"},
                        {"../../etc/passwd", ".._.._etc_passwd"},
                        {"a-b_c.TXT", "a-b_c.TXT"},
                        {"é", "_"}};
  for (const Case& c : cases) EXPECT_EQ(safeFileName(s(c.name)), s(c.safe)) << c.name;
}

}  // namespace
}  // namespace diz::kanban::records_test
