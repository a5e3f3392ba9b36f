// The createRoom body built from the operation's arguments, byte for byte, and the arguments
// refused before it is built.
#include "room/room_creation.h"

#include "net/json.h"
#include "runtime/native_error.h"

#include <gtest/gtest.h>

namespace diz::native {
namespace {

// The smallest request that is accepted. The initial state has to be a JSON list even when there
// is nothing in it, as an empty text is refused.
RoomCreationRequest plain() {
  RoomCreationRequest r;
  r.initialStateJson = "[]";
  return r;
}

// The bodies are compared as dumped text, so the order of the members and the absence of unset
// ones count as much as the values.
TEST(RoomCreationBody, EachArgumentAsTheServerTakesIt) {
  struct Case {
    const char* name;
    RoomCreationRequest request;
    const char* body;
  };
  RoomCreationRequest named = plain();
  named.name = "Kasse";
  named.topic = "Belege";
  RoomCreationRequest encrypted = plain();
  // The encryption event is appended behind the caller's own state, so the history visibility
  // stays first in the list.
  encrypted.encrypted = true;
  encrypted.initialStateJson =
      R"([{"type":"m.room.history_visibility","state_key":"","content":{"history_visibility":"joined"}}])";
  RoomCreationRequest alreadyEncrypted = plain();
  // Flag and event both ask for encryption. The caller's event stays as it is, with algorithm "x",
  // and no second one is added.
  alreadyEncrypted.encrypted = true;
  alreadyEncrypted.initialStateJson = R"([{"type":"m.room.encryption","state_key":"","content":{"algorithm":"x"}}])";
  RoomCreationRequest space = plain();
  // The space flag overrides the type given in the creation content, while the other members stay:
  // "com.diz.other" becomes "m.space" and m.federate remains false.
  space.isSpace = true;
  space.creationContentJson = R"({"type":"com.diz.other","m.federate":false})";
  space.powerLevelsJson = R"({"invite":0})";
  RoomCreationRequest direct = plain();
  // With both flags set, direct decides the preset: trusted_private_chat instead of public_chat.
  // The visibility is private either way.
  direct.isDirect = true;
  direct.open = true;
  direct.invitees = {"@bernd:hs.test"};
  RoomCreationRequest open = plain();
  open.open = true;
  // An empty object is left out of the body, just like creation content that was not given.
  open.creationContentJson = "{}";
  const Case cases[] = {
      {"nothing given", plain(), R"({"preset":"private_chat","visibility":"private"})"},
      {"name and topic", named, R"({"name":"Kasse","topic":"Belege","preset":"private_chat","visibility":"private"})"},
      {"encrypted, after the given state", encrypted,
       R"({"preset":"private_chat","visibility":"private","initial_state":[{"type":"m.room.history_visibility",)"
       R"("state_key":"","content":{"history_visibility":"joined"}},{"type":"m.room.encryption","state_key":"",)"
       R"("content":{"algorithm":"m.megolm.v1.aes-sha2"}}]})"},
      {"encryption the caller set stays", alreadyEncrypted,
       R"({"preset":"private_chat","visibility":"private","initial_state":[{"type":"m.room.encryption",)"
       R"("state_key":"","content":{"algorithm":"x"}}]})"},
      {"space", space,
       R"({"preset":"private_chat","visibility":"private","creation_content":{"type":"m.space",)"
       R"("m.federate":false},"power_level_content_override":{"invite":0}})"},
      {"direct wins over open", direct,
       R"({"preset":"trusted_private_chat","visibility":"private","is_direct":true,"invite":["@bernd:hs.test"]})"},
      {"open, empty creation content", open, R"({"preset":"public_chat","visibility":"private"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoomCreation::requestBody(c.request).dump(), c.body) << c.name;
  }
}

// What the device keeps as the new room's encryption: the event the room is made with.
TEST(RoomCreationBody, TheEncryptionTheRoomIsMadeWith) {
  // No flag and no encryption event means no encryption, told apart from an event with empty
  // content by nullopt.
  EXPECT_EQ(RoomCreation::encryptionOf(plain()), std::nullopt);
  RoomCreationRequest encrypted = plain();
  encrypted.encrypted = true;
  // Only the event's content is returned, without its type or state key.
  EXPECT_EQ(RoomCreation::encryptionOf(encrypted), Json({{"algorithm", "m.megolm.v1.aes-sha2"}}));
  // The encrypted flag stays unset here: an event in the initial state is enough, and its further
  // settings, such as the rotation count, are kept.
  RoomCreationRequest given = plain();
  given.initialStateJson =
      R"([{"type":"m.room.encryption","content":{"algorithm":"m.megolm.v1.aes-sha2","rotation_period_msgs":5}}])";
  EXPECT_EQ(RoomCreation::encryptionOf(given),
            Json({{"algorithm", "m.megolm.v1.aes-sha2"}, {"rotation_period_msgs", 5}}))
      << "without a state key, as the server takes it";
  // Encryption state counts only under the empty state key, so an event keyed "x" leaves the room
  // unencrypted.
  RoomCreationRequest keyed = plain();
  keyed.initialStateJson =
      R"([{"type":"m.room.encryption","state_key":"x","content":{"algorithm":"m.megolm.v1.aes-sha2"}}])";
  EXPECT_EQ(RoomCreation::encryptionOf(keyed), std::nullopt) << "a state key other than the empty one";
}

TEST(RoomCreationBody, MalformedArgumentsAreRefused) {
  struct Case {
    const char* name;
    RoomCreationRequest request;
    // A fragment of the error text that names the faulty argument, so that a refusal for some
    // other reason does not pass.
    const char* textHas;
  };
  // Each case starts from the valid plain request and changes one argument, which makes that
  // argument the only possible cause of the refusal.
  const auto with = [](auto change) {
    RoomCreationRequest r = plain();
    change(r);
    return r;
  };
  // Entries are counted from 1 in the messages: the lone element of "[1]" is "Eintrag 1", and the
  // event without content behind a valid one is "Eintrag 2".
  const Case cases[] = {
      {"empty initial state text", with([](auto& r) { r.initialStateJson = ""; }), "kein gültiges JSON"},
      {"initial state a number", with([](auto& r) { r.initialStateJson = "5"; }), "keine JSON-Liste"},
      {"event not an object", with([](auto& r) { r.initialStateJson = "[1]"; }), "Eintrag 1: \"type\" fehlt"},
      {"empty type", with([](auto& r) { r.initialStateJson = R"([{"type":"","content":{}}])"; }), "\"type\" fehlt"},
      {"second event without content",
       with([](auto& r) { r.initialStateJson = R"([{"type":"a","content":{}},{"type":"b"}])"; }),
       "Eintrag 2: \"content\""},
      {"content too large", with([](auto& r) {
         // Well-formed apart from its size: the 70000 characters sit in a valid event, so the size
         // check has to be what refuses it.
         r.initialStateJson = R"([{"type":"a","content":{"x":")" + std::string(70000, 'x') + R"("}}])";
       }),
       "zu groß"},
      {"creation content not JSON", with([](auto& r) { r.creationContentJson = "{"; }), "Erstellungsinhalt"},
      {"power levels a list", with([](auto& r) { r.powerLevelsJson = "[]"; }), "Machtstufen"},
      {"invitee a room id", with([](auto& r) { r.invitees = {"!raum:hs.test"}; }), "Benutzer-ID"},
  };
  for (const Case& c : cases) {
    try {
      RoomCreation::requestBody(c.request);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const NativeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.textHas), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace diz::native
