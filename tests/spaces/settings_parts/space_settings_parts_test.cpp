// The switches and the own profile of a space's details page on an installed account whose
// native calls the scriptable double answers: how each flag reads, the exact content each
// security and messaging writer stores, the messaging defaults, the own contact opt-out in the
// account data and the member events, and the space profile with its result texts.

#include "backend/account_data/account_data_cache.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "language_scope.h"
#include "log_capture.h"
#include "run_task.h"
#include "spaces/settings_parts/space_contact_controller.h"
#include "spaces/settings_parts/space_messaging_controller.h"
#include "spaces/settings_parts/space_profile_controller.h"
#include "spaces/settings_parts/space_security_controller.h"
#include "spaces/settings_parts/space_setting_reads.h"
#include "spaces/space_member_settings.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;
using diz::Json;
using diz::backend::testing::okFrame;
using diz::backend::testing::okValue;
using diz::backend::testing::theDouble;

namespace settings_parts {

// A space with two rooms below it. Together they are the three places whose member events the
// contact and profile writers go through, which is where the 3 in texts such as "In 1/3 Kanälen
// gesetzt" comes from. A test puts state and account data into the graph, binds a controller with
// setSpaceId, queues the double's answers and only then acts; the outcome is read back from the
// room state, the account data cache and the snack bar.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kKasse = QStringLiteral("!kasse:example.org");
const QString kPlausch = QStringLiteral("!plausch:example.org");

// The expected texts are German, so the language scope is held by pointer: it begins after the
// base class is set up and ends before the base class is torn down.
class SpaceSettingsPartsTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    m_german = std::make_unique<diz::testing::LanguageScope>(diz::ui::AppLanguage::german);
    DizRoom club = roomOf(kClub);
    club.isSpace = true;
    club.ownPowerLevel = 100;
    club.powerLevelKnown = true;
    DizRoom kasse = roomOf(kKasse);
    // The tie between room and space is given from both sides, here in the room's record and
    // further down as child events of the space, so that readers of either find the same two
    // rooms.
    kasse.parentSpaceIds = {kClub};
    DizRoom plausch = roomOf(kPlausch);
    plausch.parentSpaceIds = {kClub};
    graph->roomMirror().replaceRooms({club, kasse, plausch});
    // The account's session, for the writes of account data.
    diz::backend::testing::scriptSession();
    putState(kClub, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 100}})");
    putState(kClub, s("m.space.child"), kKasse, R"({"via": ["example.org"]})");
    putState(kClub, s("m.space.child"), kPlausch, R"({"via": ["example.org"]})");
  }
  void TearDown() override {
    m_german.reset();
    ChatListAccountTest::TearDown();
  }
  // The content the space holds of the type, as the page reads it; "none" when absent.
  std::string stored(const QString& roomId, const char* type, const QString& key = QString()) {
    // The dump is compact and keeps the order in which keys were inserted, so the expected strings
    // in these tests fix the order of the keys as well as their values.
    const std::optional<Json> content = graph->roomStateAccess().readState(roomId, s(type), key);
    return content ? content->dump() : std::string("none");
  }
  // Runs the action and returns the flag carried by the first writeDone. The spy exists before the
  // action, so a signal sent during the call itself is caught too, and the wait is entered only
  // when none has come yet. False stands for a failed write as well as for ten seconds without a
  // signal.
  template <class Controller>
  static bool waitDone(Controller& controller, const std::function<void()>& act) {
    QSignalSpy done(&controller, &Controller::writeDone);
    act();
    if (done.isEmpty() && !done.wait(10000)) return false;
    return done.first().first().toBool();
  }
  // Each state write is sent in the background; the double accepts it.
  static void acceptWrites(int count) {
    // One answer is queued per expected write, so the count a test passes also says how many state
    // events it expects to change.
    for (int i = 0; i < count; ++i) theDouble().script(21, okValue(s("$geschrieben")));
  }

 private:
  std::unique_ptr<diz::testing::LanguageScope> m_german;
};

// The two readers lean opposite ways when the content is unclear: a flag needs the boolean true to
// be on, previews need the boolean false to be off.
TEST(SpaceSettingReads, AFlagIsOnOnlyAsTheBooleanTrueAndPreviewsOnlyOffAsFalse) {
  struct Case {
    const char* content;
    bool flag;
    bool previews;
  };
  // The text "true" leaves the flag off, and the text "false" leaves previews on. An array is no
  // object and so holds no "enabled" at all, which gives both defaults.
  const Case cases[] = {
      {R"({})", false, true},
      {R"({"enabled": true})", true, true},
      {R"({"enabled": false})", false, false},
      {R"({"enabled": "true"})", false, true},
      {R"({"enabled": "false"})", false, true},
      {R"({"enabled": 1})", false, true},
      {R"({"enabled": null})", false, true},
      {R"([true])", false, true},
  };
  for (const Case& c : cases) {
    const Json content = Json::parse(c.content);
    EXPECT_EQ(settingFlag(content, "enabled"), c.flag) << c.content;
    EXPECT_EQ(linkPreviewsOn(content), c.previews) << c.content;
  }
}

// The writers treat existing content differently, and the table fixes which one keeps what.
TEST_F(SpaceSettingsPartsTest, EachSecurityWriterStoresItsExactContent) {
  struct Case {
    const char* current;  // nullptr: no event
    void (SpaceSecurityController::*writer)(bool);
    bool value;
    const char* type;
    const char* written;
  };
  // The screenshot and biometric writers change their own key and keep the rest: "x" survives, an
  // existing key stays in its place and a new one goes to the end. The invite approval writer
  // builds the content anew from the three known flags, so "x" is lost, and a biometric value
  // stored as the text "true" is written back as false because it reads as off. The verified-only
  // writer stores nothing but "enabled", so "note" goes.
  const Case cases[] = {
      {nullptr, &SpaceSecurityController::setScreenshotLock, true, "com.diz.space_security",
       R"({"prevent_screenshots":true})"},
      {nullptr, &SpaceSecurityController::setInviteApproval, true, "com.diz.space_security",
       R"({"require_biometric":false,"prevent_screenshots":false,"require_invite_approval":true})"},
      {R"({"prevent_screenshots": true, "x": 1})", &SpaceSecurityController::setScreenshotLock, false,
       "com.diz.space_security", R"({"prevent_screenshots":false,"x":1})"},
      {R"({"prevent_screenshots": true, "x": 1})", &SpaceSecurityController::setInviteApproval, true,
       "com.diz.space_security",
       R"({"require_biometric":false,"prevent_screenshots":true,"require_invite_approval":true})"},
      {R"({"x": 1, "require_invite_approval": true})", &SpaceSecurityController::setBiometricLock, true,
       "com.diz.space_security", R"({"x":1,"require_invite_approval":true,"require_biometric":true})"},
      {R"({"require_biometric": "true"})", &SpaceSecurityController::setInviteApproval, false, "com.diz.space_security",
       R"({"require_biometric":false,"prevent_screenshots":false,"require_invite_approval":false})"},
      {nullptr, &SpaceSecurityController::setVerifiedOnly, true, "com.diz.verified_only", R"({"enabled":true})"},
      {R"({"enabled": true, "note": "x"})", &SpaceSecurityController::setVerifiedOnly, false, "com.diz.verified_only",
       R"({"enabled":false})"},
  };
  // Gives the ids !fall1 to !fall8. None of them is in the room mirror, so the writers have to
  // manage with the room state alone.
  int index = 0;
  for (const Case& c : cases) {
    // A space of its own for each case, so no earlier write lies over its state.
    const QString space = s("!fall") + QString::number(++index) + s(":example.org");
    const QString type = s(c.type);
    if (c.current) {
      putState(space, type, QString(), c.current);
    } else {
      noState(space, type);
    }
    SpaceSecurityController security;
    security.setSpaceId(space);
    acceptWrites(1);
    // The writer is a pointer to a member function, called on this case's own controller.
    EXPECT_TRUE(waitDone(security, [&] { (security.*c.writer)(c.value); })) << c.written;
    EXPECT_EQ(stored(space, c.type), c.written);
  }
}

// Reading is strict per flag, and a write to one switch must leave its neighbours as they were:
// after the screenshot lock is set, the biometric lock still reads true.
TEST_F(SpaceSettingsPartsTest, TheSwitchesShowTheFlagsAsReadAndFollowTheirWrites) {
  putState(kClub, s("com.diz.space_security"), QString(),
           R"({"require_biometric": true, "prevent_screenshots": "true", "require_invite_approval": true})");
  putState(kClub, s("com.diz.verified_only"), QString(), R"({"enabled": "true"})");
  SpaceSecurityController security;
  security.setSpaceId(kClub);
  EXPECT_TRUE(security.biometricLock());
  EXPECT_FALSE(security.screenshotLock()) << "the text \"true\" counts as off";
  EXPECT_TRUE(security.inviteApproval());
  EXPECT_FALSE(security.verifiedOnly());

  acceptWrites(1);
  ASSERT_TRUE(waitDone(security, [&] { security.setScreenshotLock(true); }));
  EXPECT_TRUE(security.screenshotLock()) << "the pending write reads at once";
  EXPECT_TRUE(security.biometricLock());
}

// The switch needs both an editor and a device that answers yes. A question that throws counts as
// a no and must not escape from the controller.
TEST_F(SpaceSettingsPartsTest, TheBiometricSwitchIsOfferedOnlyWhereTheDeviceCanCheck) {
  struct Case {
    bool editor;
    std::optional<bool> answer;  // none: the question fails
    bool offered;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {true, std::nullopt, false}, {false, true, false}};
  for (const Case& c : cases) {
    SpaceSecurityController security;
    int asked = 0;
    // A coroutine lambda reads its captures from the function object, not from its own frame, so
    // the controller has to keep the function it was given until the question is answered.
    security.setCanAuthenticate([&asked, answer = c.answer]() -> QCoro::Task<bool> {
      ++asked;
      if (!answer) throw std::runtime_error("kein Gerät");
      co_return *answer;
    });
    // The replaced question is in place before the space and the rank are set; otherwise becoming
    // an editor could ask the real device.
    security.setSpaceId(kClub);
    security.setEditor(c.editor);
    if (c.offered) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return security.biometricOffered(); }, 10000));
    } else {
      EXPECT_FALSE(security.biometricOffered()) << c.editor << " " << c.answer.value_or(false);
    }
    // Only zero is an exact count here. How often an editor's controller asks is left open, as
    // long as it asks at least once.
    if (!c.editor) {
      EXPECT_EQ(asked, 0) << "only editors' switches ask the device";
    } else {
      EXPECT_GE(asked, 1);
    }
  }
}

TEST_F(SpaceSettingsPartsTest, AFailedWriteIsShownAndTheStoredContentStays) {
  putState(kClub, s("com.diz.space_security"), QString(), R"({"prevent_screenshots": true})");
  SpaceSecurityController security;
  security.setSpaceId(kClub);
  ASSERT_TRUE(security.screenshotLock());
  // Holds the graph across the uninstall, so the same account with its stored state can be
  // installed again below.
  const std::shared_ptr<diz::backend::AccountGraph> kept = graph;
  // With no backend installed, instance() throws, and that is the failure the write runs into.
  diz::backend::DizBackend::uninstall();
  EXPECT_FALSE(waitDone(security, [&] { security.setScreenshotLock(false); }));
  std::exception_ptr missing;
  // Provokes the same exception once more to learn its user text, so the check follows the wording
  // of userErrorText instead of repeating it.
  try {
    diz::backend::DizBackend::instance();
  } catch (...) {
    missing = std::current_exception();
  }
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), diz::ui::userErrorText(missing));
  EXPECT_EQ(diz::ui::SnackBarHost::instance().kind(), diz::ui::SnackBarHost::Kind::Error);
  // The backend goes back onto the same graph, so that whatever runs after this, the base class's
  // TearDown included, finds one installed.
  diz::backend::DizBackend::install(std::make_unique<diz::backend::DizBackend>(kept));
  // The attempted false left no trace: the space still reads as before the write.
  EXPECT_EQ(stored(kClub, "com.diz.space_security"), R"({"prevent_screenshots":true})");
}

// Without a stored contact rule the default depends on the space: on for invite and knock, off for
// a public space, on again for a public space that admits verified members only, and off for the
// community space even when it is by invitation. A boolean in the stored rule goes before these
// defaults.
TEST_F(SpaceSettingsPartsTest, TheMessagingRulesAndTheirDefaults) {
  struct Case {
    const char* joinRule;
    const char* verifiedOnly;  // nullptr: no event
    const char* contactRule;   // nullptr: no event
    const char* preview;       // nullptr: no event
    bool community;
    bool memberContact;
    bool previews;
  };
  // The sixth and seventh rows turn the default round in both directions: an invite space with
  // false is off, a public one with true is on. The text "ja" is no boolean, and the public space
  // ends up off just as it does without a rule.
  const Case cases[] = {
      {"public", nullptr, nullptr, nullptr, false, false, true},
      {"invite", nullptr, nullptr, nullptr, false, true, true},
      {"knock", nullptr, nullptr, R"({"enabled": "false"})", false, true, true},
      {"public", R"({"enabled": true})", nullptr, R"({"enabled": false})", false, true, false},
      {"invite", nullptr, nullptr, nullptr, true, false, true},
      {"invite", nullptr, R"({"enabled": false})", nullptr, false, false, true},
      {"public", nullptr, R"({"enabled": true})", nullptr, false, true, true},
      {"public", nullptr, R"({"enabled": "ja"})", nullptr, false, false, true},
  };
  for (const Case& c : cases) {
    putState(kClub, s("m.room.join_rules"), QString(),
             (std::string(R"({"join_rule": ")") + c.joinRule + "\"}").c_str());
    // All rows share kClub, so each type has to be either set or cleared in every round; skipping
    // the null ones would leave the value of the row before in place.
    const auto put = [&](const char* type, const char* content) {
      if (content) {
        putState(kClub, s(type), QString(), content);
      } else {
        noState(kClub, s(type));
      }
    };
    put("com.diz.verified_only", c.verifiedOnly);
    put("com.diz.space_anschreiben", c.contactRule);
    put("com.diz.space_linkvorschau", c.preview);
    // The variable must be set before the controllers get their space and is taken back right
    // after, so it cannot reach the next row. The community row still expects off once it is gone,
    // so the answer has to be settled by then.
    if (c.community) qputenv("VYNORA_COMMUNITY_SPACE", kClub.toUtf8());
    SpaceMessagingController messaging;
    messaging.setSpaceId(kClub);
    SpaceContactController contact;
    contact.setSpaceId(kClub);
    qunsetenv("VYNORA_COMMUNITY_SPACE");
    const std::string what = std::string(c.joinRule) + " " + (c.contactRule ? c.contactRule : "-");
    EXPECT_EQ(messaging.memberContact(), c.memberContact) << what;
    EXPECT_EQ(messaging.linkPreviews(), c.previews) << what;
    // The member's own switch follows the same rule as the page's: where the space allows no
    // contact, the own choice has nothing to act on and the line says so.
    EXPECT_EQ(contact.allowed(), c.memberContact) << what;
    EXPECT_EQ(contact.line(), c.memberContact ? s("Ausgeschaltet kann dich aus diesem Space heraus niemand privat "
                                                  "anschreiben — außer deinen Kontakten und der Leitung.")
                                              : s("In diesem Space ist das Anschreiben ohnehin abgeschaltet."))
        << what;
  }
}

TEST_F(SpaceSettingsPartsTest, TheMessagingWritersStoreTheEnabledFlag) {
  putState(kClub, s("m.room.join_rules"), QString(), R"({"join_rule": "public"})");
  // The extra key is there to be lost: this writer stores the flag alone instead of merging it
  // into the old content.
  putState(kClub, s("com.diz.space_linkvorschau"), QString(), R"({"enabled": true, "x": 1})");
  SpaceMessagingController messaging;
  messaging.setSpaceId(kClub);
  // Both answers are queued up front, one for each of the two writers called below.
  acceptWrites(2);
  ASSERT_TRUE(waitDone(messaging, [&] { messaging.setLinkPreviews(false); }));
  EXPECT_EQ(stored(kClub, "com.diz.space_linkvorschau"), R"({"enabled":false})");
  EXPECT_FALSE(messaging.linkPreviews());
  ASSERT_TRUE(waitDone(messaging, [&] { messaging.setMemberContactRule(true); }));
  EXPECT_EQ(stored(kClub, "com.diz.space_anschreiben"), R"({"enabled":true})");
  EXPECT_TRUE(messaging.memberContact()) << "the stored rule replaces the public space's default";
}

// The opt-out lives in two places, a list of spaces in the account data and a marker in the
// member's own events, and both must change together in either direction.
TEST_F(SpaceSettingsPartsTest, OptingOutIsKeptSortedAndCarriedIntoTheJoinedMemberEvents) {
  putState(kClub, s("m.room.join_rules"), QString(), R"({"join_rule": "invite"})");
  // The list already names another space and holds a number among the ids, and a foreign key
  // stands beside it, to show what a rewrite keeps and what it drops.
  putAccountData("com.diz.space_anschreiben_eigen", R"({"aus": ["!zz:example.org", 7], "seit": 3})");
  // The three places cover the three situations: joined without the marker, joined with it, and no
  // member event at all.
  putState(kClub, s("m.room.member"), kOwn, R"({"membership": "join", "displayname": "Ich"})");
  putState(kKasse, s("m.room.member"), kOwn, R"({"membership": "join", "com.diz.nicht_anschreiben": true})");
  noState(kPlausch, s("m.room.member"));
  // Declared before the controller that gets its address, so it is destroyed after it.
  diz::rooms::SpaceNoticeSync sync(*graph);
  SpaceContactController contact;
  contact.setNoticeSync(&sync);
  contact.setSpaceId(kClub);
  ASSERT_TRUE(contact.allowed());
  ASSERT_TRUE(contact.on());

  theDouble().script(22, okFrame());
  // One state write is enough: the club gets the marker, the cash room already has it, and the
  // third room has no event to carry it.
  acceptWrites(1);
  ASSERT_TRUE(waitDone(contact, [&] { contact.setOwnContact(false); }));
  EXPECT_FALSE(contact.on());
  EXPECT_EQ(graph->accountDataCache().get(s("com.diz.space_anschreiben_eigen"))->dump(),
            R"({"aus":["!verein:example.org","!zz:example.org"],"seit":3})")
      << "sorted, the other keys kept, entries that are no text dropped";
  EXPECT_EQ(stored(kClub, "m.room.member", kOwn),
            R"({"membership":"join","displayname":"Ich","com.diz.nicht_anschreiben":true})");
  EXPECT_EQ(stored(kKasse, "m.room.member", kOwn), R"({"membership":"join","com.diz.nicht_anschreiben":true})")
      << "already in the wished state: not written again";
  EXPECT_EQ(stored(kPlausch, "m.room.member", kOwn), "none");

  theDouble().script(22, okFrame());
  // Now two events change, because the marker has to leave the club and the cash room alike.
  acceptWrites(2);
  ASSERT_TRUE(waitDone(contact, [&] { contact.setOwnContact(true); }));
  EXPECT_TRUE(contact.on());
  EXPECT_EQ(graph->accountDataCache().get(s("com.diz.space_anschreiben_eigen"))->dump(),
            R"({"aus":["!zz:example.org"],"seit":3})");
  // Opting in again removes the key rather than storing false, so the content is back to what it
  // was before the opt-out.
  EXPECT_EQ(stored(kClub, "m.room.member", kOwn), R"({"membership":"join","displayname":"Ich"})");
  EXPECT_EQ(stored(kKasse, "m.room.member", kOwn), R"({"membership":"join"})");
}

// Here the account has opted out and the space's rule is off as well, so switching on would be a
// real change if the rule did not forbid it.
TEST_F(SpaceSettingsPartsTest, TheOwnSwitchStaysWhereTheSpaceRuleIsOff) {
  putState(kClub, s("com.diz.space_anschreiben"), QString(), R"({"enabled": false})");
  putAccountData("com.diz.space_anschreiben_eigen", R"({"aus": ["!verein:example.org"]})");
  diz::rooms::SpaceNoticeSync sync(*graph);
  SpaceContactController contact;
  contact.setNoticeSync(&sync);
  contact.setSpaceId(kClub);
  EXPECT_FALSE(contact.allowed());
  EXPECT_FALSE(contact.on());
  contact.setOwnContact(true);
  // Checked straight after the call: no write has begun, and no answer was queued for one.
  EXPECT_FALSE(contact.busy()) << "a disabled switch changes nothing";
  EXPECT_EQ(graph->accountDataCache().get(s("com.diz.space_anschreiben_eigen"))->dump(),
            R"({"aus":["!verein:example.org"]})");
}

TEST(SpaceProfileTexts, TheResultTextOfEachOutcome) {
  using diz::rooms::SpaceProfileApplyResult;
  struct Case {
    SpaceProfileApplyResult result;
    const char* text;
  };
  // The numbers are the places found, those written and those without a member event. An error
  // text goes before everything else: with 3, 1, 1 and "verboten" no count appears, and with
  // nothing found the error still replaces the line about missing channels. The part about missing
  // member events is added only when that number is not zero.
  const Case cases[] = {
      {{3, 2, 0, std::nullopt}, "In 2/3 Kanälen gesetzt"},
      {{3, 0, 0, std::nullopt}, "In 0/3 Kanälen gesetzt"},
      {{3, 1, 2, std::nullopt}, "In 1/3 Kanälen gesetzt, 2 ohne Member-State"},
      {{0, 0, 0, std::nullopt}, "Kein Kanal im Space gefunden (0)"},
      {{3, 1, 1, s("verboten")}, "Fehler: verboten"},
      {{0, 0, 0, s("weg")}, "Fehler: weg"},
  };
  for (const Case& c : cases) EXPECT_EQ(diz::rooms::profileResultText(c.result), s(c.text)) << c.text;
}

// Only PNG gets its own ending. Any other type tested here, WebP included, is named .jpg, so the
// file name alone does not tell the type; the MIME type travels beside it.
TEST(SpaceProfileTexts, ThePictureIsNamedAfterItsType) {
  EXPECT_EQ(diz::rooms::avatarAttachment("x", s("image/png")).fileName, s("avatar.png"));
  EXPECT_EQ(diz::rooms::avatarAttachment("x", s("image/jpeg")).fileName, s("avatar.jpg"));
  EXPECT_EQ(diz::rooms::avatarAttachment("x", s("image/webp")).fileName, s("avatar.jpg"));
  EXPECT_EQ(diz::rooms::avatarAttachment("x", s("image/png")).mimeType, s("image/png"));
}

TEST_F(SpaceSettingsPartsTest, TheNicknameIsStoredAndWrittenIntoTheSpacesMemberEvents) {
  // Two entries that a rewrite has to tidy: one with an empty picture address, which loses that
  // key but keeps its nickname, and one that is no object and disappears.
  putAccountData("com.diz.space_profiles",
                 R"({"profiles": {"!anders:example.org": {"nickname": "Chef", "avatar_url": ""}, "!kaputt": 3}})");
  putState(kClub, s("m.room.member"), kOwn, R"({"membership": "join", "displayname": "Ich"})");
  putState(kKasse, s("m.room.member"), kOwn, R"({"membership": "join", "displayname": "Anni"})");
  noState(kPlausch, s("m.room.member"));
  diz::rooms::SpaceProfileService profiles(*graph);
  SpaceProfileController profile;
  profile.setProfileService(&profiles);
  profile.setSpaceId(kClub);
  // Before anything is saved the button carries no name and the picture falls back to a question
  // mark, although the member event already has a display name: these read the space's own
  // override only.
  EXPECT_EQ(profile.buttonText(), s("Mein Name hier"));
  EXPECT_EQ(profile.avatarName(), s("?"));

  theDouble().script(22, okFrame());
  // One write for three places. The club changes from "Ich" to "Anni", the cash room is already
  // called that, and the third has no member event. The unchanged room counts neither as set nor
  // as missing, hence 1/3 and 1 without, which do not add up to 3.
  acceptWrites(1);
  QSignalSpy done(&profile, &SpaceProfileController::done);
  // The blanks around the name are cut before it is stored, compared and written.
  profile.saveNickname(s("  Anni "));
  ASSERT_TRUE(done.wait(10000));
  EXPECT_TRUE(done.first().at(0).toBool());
  EXPECT_EQ(done.first().at(1).toString(), s("In 1/3 Kanälen gesetzt, 1 ohne Member-State"));
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("In 1/3 Kanälen gesetzt, 1 ohne Member-State"));
  EXPECT_EQ(graph->accountDataCache().get(s("com.diz.space_profiles"))->dump(),
            R"({"profiles":{"!anders:example.org":{"nickname":"Chef"},"!verein:example.org":{"nickname":"Anni"}}})");
  EXPECT_EQ(stored(kClub, "m.room.member", kOwn), R"({"membership":"join","displayname":"Anni"})");
  EXPECT_EQ(profile.buttonText(), s("Mein Name hier: Anni"));
  EXPECT_EQ(profile.avatarName(), s("Anni"));
  EXPECT_TRUE(profile.hasNickname());
}

// A nickname of nothing but blanks is a request to clear. The space's entry held only the
// nickname, so the whole entry goes and an empty list of profiles remains.
TEST_F(SpaceSettingsPartsTest, ClearingTheLastOverrideRemovesTheSpacesEntryAndGivesTheNormalNameBack) {
  putAccountData("com.diz.space_profiles", R"({"profiles": {"!verein:example.org": {"nickname": "Anni"}}})");
  putState(kClub, s("m.room.member"), kOwn, R"({"membership": "join", "displayname": "Anni"})");
  noState(kKasse, s("m.room.member"));
  noState(kPlausch, s("m.room.member"));
  diz::rooms::SpaceProfileService profiles(*graph);
  theDouble().script(22, okFrame());
  // Clearing cannot simply drop the display name from the member event: the account's ordinary
  // name has to be fetched first, and the double answers with this record.
  theDouble().script(9, okValue(diz::bridge::ProfileRecord{s("Ich Selbst"), std::nullopt}));
  acceptWrites(1);
  const diz::rooms::SpaceProfileApplyResult result = diz::testing::runTask(profiles.setNickname(kClub, s("   ")));
  // Three places found, one written and two without a member event.
  EXPECT_EQ(result, (diz::rooms::SpaceProfileApplyResult{3, 1, 2, std::nullopt}));
  EXPECT_EQ(graph->accountDataCache().get(s("com.diz.space_profiles"))->dump(), R"({"profiles":{}})");
  EXPECT_EQ(stored(kClub, "m.room.member", kOwn), R"({"membership":"join","displayname":"Ich Selbst"})")
      << "the normal name comes back";
}

// Storing the nickname and spreading it are separate steps. For an unknown space the first still
// happens, while the second finds no place, not even the space itself.
TEST_F(SpaceSettingsPartsTest, ASpaceTheMirrorDoesNotKnowIsStoredButReachesNoChannel) {
  diz::rooms::SpaceProfileService profiles(*graph);
  putAccountData("com.diz.space_profiles", R"({})");
  // Only the account data write needs an answer; no state write is queued because no member event
  // is reached.
  theDouble().script(22, okFrame());
  const diz::rooms::SpaceProfileApplyResult result =
      diz::testing::runTask(profiles.setNickname(s("!fremd:example.org"), s("Gast")));
  EXPECT_EQ(diz::rooms::profileResultText(result), s("Kein Kanal im Space gefunden (0)"));
  EXPECT_EQ(graph->accountDataCache().get(s("com.diz.space_profiles"))->dump(),
            R"({"profiles":{"!fremd:example.org":{"nickname":"Gast"}}})");
}

}  // namespace settings_parts

namespace settings_parts {

// Runs without an account: the controllers have to give their titles before any space is set.
TEST(SpaceSettingsPartTexts, EveryTitleIsThereInEachLanguage) {
  struct Case {
    diz::ui::AppLanguage language;
    const char* screenshots;
    const char* ownContact;
    const char* nameButton;
  };
  // One title from each of the three controllers stands for its set of texts in the language.
  const Case cases[] = {
      {diz::ui::AppLanguage::german, "Screenshot-Sperre", "Mitglieder dürfen mich anschreiben", "Mein Name hier"},
      {diz::ui::AppLanguage::english, "Screenshot protection", "Members may message me", "My name here"},
      {diz::ui::AppLanguage::dutch, "Screenshotblokkering", "Leden mogen mij berichten sturen", "Mijn naam hier"},
      {diz::ui::AppLanguage::french, "Protection contre les captures d’écran", "Les membres peuvent m’écrire",
       "Mon nom ici"},
      {diz::ui::AppLanguage::spanish, "Bloqueo de capturas de pantalla", "Los miembros pueden escribirme",
       "Mi nombre aquí"},
      {diz::ui::AppLanguage::italian, "Blocco degli screenshot", "I membri possono scrivermi", "Il mio nome qui"},
      {diz::ui::AppLanguage::portuguese, "Bloqueio de capturas de ecrã", "Os membros podem escrever-me",
       "O meu nome aqui"},
  };
  for (const Case& c : cases) {
    // The scope comes before the controllers, so texts they fetch while being built are already in
    // the right language, and it ends with each round.
    const diz::testing::LanguageScope language(c.language);
    SpaceSecurityController security;
    SpaceContactController contact;
    SpaceProfileController profile;
    EXPECT_EQ(security.texts().value(s("screenshots")).toString(), s(c.screenshots));
    EXPECT_EQ(contact.title(), s(c.ownContact));
    EXPECT_EQ(profile.buttonText(), s(c.nameButton));
    // The remaining security texts are only checked for being there. This passes on an empty map
    // too, but the screenshot title compared above would have failed by then.
    for (const QVariant& text : security.texts()) EXPECT_FALSE(text.toString().isEmpty());
  }
}

}  // namespace settings_parts
