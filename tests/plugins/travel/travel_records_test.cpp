// The seven travel records: each decoded and encoded again byte for byte, the defaults of an
// almost empty content, the optional keys, the strict types (a fraction for a whole number, a
// number for a text, a missing or numeric id), null as missing and unreadable dates as the
// moment of decoding.

#include "plugins/travel/travel_records.h"

#include "zone_for_test.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace diz::plugins::travel::records_test {
namespace {

// Every decode in this file gets this moment, in microseconds since the epoch. The last three
// digits, 456, lie below a millisecond, so a decoder that cut the moment to milliseconds would
// fail the exact comparison with travelMicros further down.
constexpr qint64 kNow = 1'750'000'000'123'456;  // the decoding moment

// The expected texts take the moment from recordTimeText as well. A case with a missing date
// therefore checks that the given moment was used, not how a moment is written.
std::string nowText() { return recordTimeText(RecordTime::fromMicrosLocal(kNow)).toStdString(); }

// Decodes with the record's decoder and encodes again; an error's text when the decode fails.
template <class Record>
std::string roundTrip(const std::string& content) {
  // Only the records' own error becomes a text. Another exception leaves this function and fails
  // the test, so an "error" row passes for a TravelRecordError and for nothing else.
  try {
    // Comparing the dumped text also checks the order of the keys and which keys are left out:
    // {"checked":true,"name":"Pass","id":"pack_1"} comes back with the id first, an added empty
    // trip_id and the flag last.
    return Record::fromJson(Json::parse(content), kNow).toJson().dump();
  } catch (const TravelRecordError& error) {
    // The prefix is what the table's loop looks for. The message behind it is not compared, but it
    // shows in the output when a decode fails unexpectedly.
    return "error: " + error.message().toStdString();
  }
}

struct Case {
  const char* name;
  // Holds one instance of roundTrip, so that a single table can mix all record types although each
  // instance decodes another class.
  std::function<std::string(const std::string&)> kind;
  std::string content;
  std::string written;  // "error" prefix: the decode fails
};

TEST(TravelRecords, DecodeAndEncodeByteForByte) {
  const std::string now = nowText();
  // Missing keys are written with their defaults, except the optional ones, which stay out:
  // minutes of -1, an empty pin, an empty payer, an absent end and a false all_day. Numbers are
  // not treated alike: 900.7 check-in minutes are cut to 900, while an amount of 12.5 is an error,
  // as is a text in either place. Dates differ too: "morgen" as a start becomes the decoding
  // moment, "bald" as an appointment's end becomes no end, and a number in place of a date is an
  // error.
  const Case cases[] = {
      {"a full trip", roundTrip<TravelTrip>,
       R"({"id":"trip_1","name":"Rom","destination":"Italien","start_date":"2026-05-01T00:00:00.000",)"
       R"("end_date":"2026-05-08T12:30:00.250","notes":"Pässe"})",
       R"({"id":"trip_1","name":"Rom","destination":"Italien","start_date":"2026-05-01T00:00:00.000",)"
       R"("end_date":"2026-05-08T12:30:00.250","notes":"Pässe"})"},
      {"an empty trip", roundTrip<TravelTrip>, R"({"id":"x"})",
       R"({"id":"x","name":"","destination":"","start_date":")" + now + R"(","end_date":")" + now + R"(","notes":""})"},
      {"\"morgen\" is the current moment", roundTrip<TravelTrip>,
       R"({"id":"x","start_date":"morgen","end_date":"2026-05-08T00:00:00.000Z"})",
       R"({"id":"x","name":"","destination":"","start_date":")" + now +
           R"(","end_date":"2026-05-08T00:00:00.000Z","notes":""})"},
      {"microseconds and UTC kept", roundTrip<TravelTrip>,
       R"({"id":"x","start_date":"2026-05-01T08:00:00.123456Z","end_date":"2026-05-01T08:00:00.123456"})",
       R"({"id":"x","name":"","destination":"","start_date":"2026-05-01T08:00:00.123456Z",)"
       R"("end_date":"2026-05-01T08:00:00.123456","notes":""})"},
      {"null values count as missing", roundTrip<TravelTrip>, R"({"id":"x","name":null,"start_date":null})",
       R"({"id":"x","name":"","destination":"","start_date":")" + now + R"(","end_date":")" + now + R"(","notes":""})"},
      {"a missing id fails", roundTrip<TravelTrip>, R"({"name":"Rom"})", "error"},
      {"a numeric id fails", roundTrip<TravelPackingItem>, R"({"id":5,"name":"Zahnbürste"})", "error"},
      {"a null id fails", roundTrip<TravelExpense>, R"({"id":null})", "error"},
      {"a number for a text fails", roundTrip<TravelTrip>, R"({"id":"x","name":7})", "error"},
      {"a number for a date fails", roundTrip<TravelLeg>, R"({"id":"x","dep_time":1700000000})", "error"},
      {"a full leg", roundTrip<TravelLeg>,
       R"({"id":"leg_1","trip_id":"trip_1","type":"train","dep_loc":"München","dep_time":"2026-05-01T07:12:00.000",)"
       R"("arr_loc":"Rom","arr_time":"2026-05-01T18:40:00.000","booking_ref":"ABC123","notes":"Wagen 12"})",
       R"({"id":"leg_1","trip_id":"trip_1","type":"train","dep_loc":"München","dep_time":"2026-05-01T07:12:00.000",)"
       R"("arr_loc":"Rom","arr_time":"2026-05-01T18:40:00.000","booking_ref":"ABC123","notes":"Wagen 12"})"},
      {"an empty leg is of type other", roundTrip<TravelLeg>, R"({"id":"x"})",
       R"({"id":"x","trip_id":"","type":"other","dep_loc":"","dep_time":")" + now + R"(","arr_loc":"","arr_time":")" +
           now + R"(","booking_ref":"","notes":""})"},
      {"a stay with times and PIN", roundTrip<TravelStay>,
       R"({"id":"stay_1","trip_id":"trip_1","name":"Pension","address":"Via 1","check_in":"2026-05-01T00:00:00.000",)"
       R"("check_out":"2026-05-08T00:00:00.000","earliest_checkin":900,"latest_checkout":660,"confirmation":"K-9",)"
       R"("pin":"4711","notes":"Frühstück"})",
       R"({"id":"stay_1","trip_id":"trip_1","name":"Pension","address":"Via 1","check_in":"2026-05-01T00:00:00.000",)"
       R"("check_out":"2026-05-08T00:00:00.000","earliest_checkin":900,"latest_checkout":660,"confirmation":"K-9",)"
       R"("pin":"4711","notes":"Frühstück"})"},
      {"a stay without check-in times and with an empty PIN", roundTrip<TravelStay>,
       R"({"id":"s","check_in":"2026-05-01T00:00:00.000","check_out":"2026-05-02T00:00:00.000","pin":""})",
       R"({"id":"s","trip_id":"","name":"","address":"","check_in":"2026-05-01T00:00:00.000",)"
       R"("check_out":"2026-05-02T00:00:00.000","confirmation":"","notes":""})"},
      {"check-in minutes as a fraction become whole", roundTrip<TravelStay>,
       R"({"id":"s","check_in":"2026-05-01T00:00:00.000","check_out":"2026-05-02T00:00:00.000",)"
       R"("earliest_checkin":900.7,"latest_checkout":-1})",
       R"({"id":"s","trip_id":"","name":"","address":"","check_in":"2026-05-01T00:00:00.000",)"
       R"("check_out":"2026-05-02T00:00:00.000","earliest_checkin":900,"confirmation":"","notes":""})"},
      {"check-in minutes as a text fail", roundTrip<TravelStay>, R"({"id":"s","earliest_checkin":"15:00"})", "error"},
      {"a document", roundTrip<TravelDocument>,
       R"({"id":"doc_1","trip_id":"trip_1","type":"visa","ref":"V-1","url":"https://x.test/v","notes":""})",
       R"({"id":"doc_1","trip_id":"trip_1","type":"visa","ref":"V-1","url":"https://x.test/v","notes":""})"},
      {"an empty document is of type other", roundTrip<TravelDocument>, R"({"id":"d"})",
       R"({"id":"d","trip_id":"","type":"other","ref":"","url":"","notes":""})"},
      {"a packing item", roundTrip<TravelPackingItem>, R"({"checked":true,"name":"Pass","id":"pack_1"})",
       R"({"id":"pack_1","trip_id":"","name":"Pass","checked":true})"},
      {"a flag that is no boolean fails", roundTrip<TravelPackingItem>, R"({"id":"p","checked":1})", "error"},
      {"an empty expense", roundTrip<TravelExpense>, R"({"id":"x"})",
       R"({"id":"x","trip_id":"","category":"other","amount":0,"desc":"","paid":false})"},
      {"1250 cents with a payer", roundTrip<TravelExpense>,
       R"({"id":"exp_1","trip_id":"t","category":"food","amount":1250,"desc":"Pizza","paid":true,"paid_by":"@b:x"})",
       R"({"id":"exp_1","trip_id":"t","category":"food","amount":1250,"desc":"Pizza","paid":true,"paid_by":"@b:x"})"},
      {"an empty payer is not written", roundTrip<TravelExpense>, R"({"id":"e","amount":5,"paid_by":""})",
       R"({"id":"e","trip_id":"","category":"other","amount":5,"desc":"","paid":false})"},
      {"an amount of 12.5 fails", roundTrip<TravelExpense>, R"({"id":"e","amount":12.5})", "error"},
      {"an amount as a text fails", roundTrip<TravelExpense>, R"({"id":"e","amount":"1250"})", "error"},
      {"an all-day appointment drops its end", roundTrip<TravelAgendaItem>,
       R"({"id":"ag_1","trip_id":"t","title":"Museum","start":"2026-05-02T00:00:00.000",)"
       R"("end":"2026-05-02T18:00:00.000","all_day":true,"location":"Vatikan","notes":""})",
       R"({"id":"ag_1","trip_id":"t","title":"Museum","start":"2026-05-02T00:00:00.000","all_day":true,)"
       R"("location":"Vatikan","notes":""})"},
      {"an all-day appointment without an end", roundTrip<TravelAgendaItem>,
       R"({"id":"a","start":"2026-05-02T00:00:00.000","all_day":true})",
       R"({"id":"a","trip_id":"","title":"","start":"2026-05-02T00:00:00.000","all_day":true,"location":"",)"
       R"("notes":""})"},
      {"an appointment with an end and not all day", roundTrip<TravelAgendaItem>,
       R"({"id":"a","start":"2026-05-02T10:00:00.000","end":"2026-05-02T11:30:00.000","all_day":false})",
       R"({"id":"a","trip_id":"","title":"","start":"2026-05-02T10:00:00.000","end":"2026-05-02T11:30:00.000",)"
       R"("location":"","notes":""})"},
      {"an unreadable end is none", roundTrip<TravelAgendaItem>,
       R"({"id":"a","start":"2026-05-02T10:00:00.000","end":"bald"})",
       R"({"id":"a","trip_id":"","title":"","start":"2026-05-02T10:00:00.000","location":"","notes":""})"},
  };
  for (const Case& c : cases) {
    const std::string written = c.kind(c.content);
    if (c.written == "error") {
      // rfind with position 0 can match only at the very beginning, so the result is 0 for a text
      // that starts with the prefix and npos for a record that was decoded after all.
      EXPECT_EQ(written.rfind("error: ", 0), 0u) << c.name << ": " << written;
    } else {
      // If the decode fails here, the comparison shows the "error: " text beside the expected
      // record, which names the cause.
      EXPECT_EQ(written, c.written) << c.name;
    }
  }
}

// Looks at the decoded fields themselves, for what the written form hides: the value that stands
// for a missing time and an end that is not written.
TEST(TravelRecords, ValuesReadAsTheirMeaning) {
  const TravelExpense expense = TravelExpense::fromJson(Json::parse(R"({"id":"e","amount":1250})"), kNow);
  EXPECT_EQ(expense.amount, 1250) << "12 euros and 50 cents";
  EXPECT_FALSE(expense.paid);
  EXPECT_TRUE(expense.paidBy.isEmpty());
  const TravelStay stay = TravelStay::fromJson(Json::parse(R"({"id":"s","earliest_checkin":900})"), kNow);
  // Minutes since midnight: 15 * 60 = 900.
  EXPECT_EQ(stay.earliestCheckin, 900) << "15:00";
  // -1 stands for "no time given". The encoder leaves such a key out, so a received -1 and a
  // missing key end up the same.
  EXPECT_EQ(stay.latestCheckout, -1);
  EXPECT_EQ(travelMicros(stay.checkIn), kNow);
  // The encoder drops the end of an all-day appointment, as the table above shows, but decoding
  // must not: the field still holds it for code that reads the record.
  const TravelAgendaItem kept = TravelAgendaItem::fromJson(
      Json::parse(R"({"id":"a","start":"2026-05-02T00:00:00.000","end":"2026-05-02T18:00:00.000","all_day":true})"),
      kNow);
  ASSERT_TRUE(kept.end) << "the end stays in memory";
  EXPECT_EQ(recordTimeText(*kept.end), QStringLiteral("2026-05-02T18:00:00.000"));
  // The kind of exception is left open here, unlike in the table, where it has to be a
  // TravelRecordError.
  EXPECT_ANY_THROW(TravelTrip::fromJson(Json::array(), kNow)) << "no object";
  EXPECT_EQ(travelRecordTypes().size(), 7);
  EXPECT_TRUE(isTravelRecordType(QStringLiteral("com.diz.travel.agenda")));
  // A type with the same prefix is not enough: the room's own type is no record and must not be
  // folded as one.
  EXPECT_FALSE(isTravelRecordType(QStringLiteral("com.diz.travel.room")));
}

// Checks TravelInstants against travelMicros, which serves as the reference. The expected instants
// are not written out, so an error shared by both would not show here.
TEST(TravelInstants, AnswerTheInstantsOfTheRecordTimesAlsoOnTheDaysTheClockChanges) {
  const ZoneForTest berlin("Europe/Berlin");
  // Without this zone in effect the dates below would be ordinary days and the test would pass
  // without proving anything, so it stops here.
  ASSERT_EQ(QTimeZone::systemTimeZone().id(), QByteArray("Europe/Berlin"));
  struct Case {
    const char* text;
  };
  // In Berlin the clock jumps from 02:00 to 03:00 on 29 March, so 01:59 is 00:59 UTC and 03:00 is
  // 01:00 UTC, one minute later: one day with two offsets. On 25 October the hour from 02:00
  // repeats, and no row uses a local time that occurs twice. The row with +05:00 is 21:30 UTC on
  // 24 October, which is still the day before in Berlin.
  const Case cases[] = {
      {"2026-01-15T09:30:00.000"},
      {"2026-07-01T00:00:00.000"},
      {"2026-07-01T23:59:59.999"},
      {"2026-07-01T12:00:00.000123"},
      // The spring's change: before, in the missing hour and after.
      {"2026-03-29T01:59:00.000"},
      {"2026-03-29T03:00:00.000"},
      {"2026-03-29T12:00:00.000"},
      // The autumn's change: before the repeated hour and after it.
      {"2026-10-25T01:30:00.000"},
      {"2026-10-25T04:00:00.000"},
      {"2026-10-26T00:00:00.000"},
      // A time in UTC and one with an offset.
      {"2026-03-29T01:30:00.000Z"},
      {"2026-10-25T02:30:00.000+05:00"},
  };
  // One object serves both passes. Making it inside the loop would leave the second pass without
  // the offsets remembered from the first.
  TravelInstants instants;
  // The first pass meets the days for the first time, the second asks for days already seen; both
  // have to give the same instants.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      const std::optional<RecordTime> time = parseRecordTime(QString::fromUtf8(c.text));
      ASSERT_TRUE(time.has_value()) << c.text;
      EXPECT_EQ(instants.micros(*time), travelMicros(*time)) << c.text << (pass ? " (the day's offset kept)" : "");
    }
  }
  // A default RecordTime carries no time. Both ways have to treat it alike, whatever number they
  // give for it.
  EXPECT_EQ(instants.micros(RecordTime{}), travelMicros(RecordTime{})) << "no time";
}

}  // namespace
}  // namespace diz::plugins::travel::records_test
