/*
 * Checks the sign-in, sign-up, passkey and recovery code logic without a running server. Rules and
 * formats go through tables of input and expected output, while the screen states get fakes or an
 * address where nothing listens. Passkey calls end in a software authenticator, whose credential
 * count tells whether a request got through to it. Tasks are normally run to their end with
 * runTask; where an owner has to vanish midway, the test keeps the task, destroys the owner and
 * only then lets the task finish.
 */
#include "accounts/passkeys/cbor_writer.h"
#include "accounts/passkeys/passkey_creation.h"
#include "accounts/passkeys/passkey_service.h"
#include "accounts/passkeys/software_authenticator.h"
#include "accounts/recovery/recovery_code.h"
#include "accounts/recovery/recovery_code_screen_state.h"
#include "accounts/server/account_api.h"
#include "accounts/signin/login_screen_state.h"
#include "accounts/signin/matrix_login.h"
#include "accounts/signin/sign_in_controller.h"
#include "accounts/signin/sign_in_errors.h"
#include "accounts/signup/proof_of_work.h"
#include "accounts/signup/register_screen_state.h"
#include "accounts/signup/sign_up_rules.h"
#include "backend/base/transport_error.h"
#include "coroutine_gate.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace diz::accounts {
namespace {

using testing::runTask;

// A code has 6 times 4 characters from an alphabet of 32, far too many combinations for a repeat
// among 50 draws. A set smaller than 50 would therefore point to the generator and not to chance.
TEST(RecoveryCode, GeneratedCodesAreSixGroupsOfBase32) {
  const QRegularExpression shape(QStringLiteral("^([A-Z2-7]{4}-){5}[A-Z2-7]{4}$"));
  QSet<QString> seen;
  for (int i = 0; i < 50; ++i) {
    const QString code = generateRecoveryCode();
    EXPECT_TRUE(shape.match(code).hasMatch()) << code.toStdString();
    EXPECT_TRUE(isRecoveryCodeText(code));
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 50);
}

// normalizeCode() drops blanks, tabs and dashes and raises the letters, but judges nothing.
// isRecoveryCodeText() then wants exactly 24 characters of A-Z and 2-7, so 23 and 25 characters
// fail, and so do the digits 0, 1, 8 and 9, which are not turned into similar letters.
TEST(RecoveryCode, NormalisingGroupingAndRecognising) {
  const struct {
    QString text;
    QString normalized;
    bool isCode;
  } cases[] = {
      {QStringLiteral("abcd-efgh ijkl\tmnop-qrst-uvwx"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"), true},
      {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW0"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW0"), false},
      {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW1"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW1"), false},
      {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW8"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW8"), false},
      {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW9"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW9"), false},
      {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), false},
      {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalizeCode(c.text), c.normalized) << c.text.toStdString();
    EXPECT_EQ(isRecoveryCodeText(c.text), c.isCode) << c.text.toStdString();
  }
  EXPECT_EQ(groupCode(QStringLiteral("abcdefghijklmnopqrstuvwx")), QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST-UVWX"));
  // Grouping does not check the length: with 25 characters the last one simply forms a group of
  // its own.
  EXPECT_EQ(groupCode(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")), QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST-UVWX-Y"));
}

// The proof has to be the same however the user types the code, so the lower-case form with blanks
// must match the grouped one, while one changed letter must not. The 64 hex digits are the 32
// bytes of a SHA-256 result.
TEST(RecoveryCode, TheResetProofIsAnHmacOfTheNormalisedCode) {
  const QString grouped = QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST-UVWX");
  const QString proof = accountResetProof(grouped);
  EXPECT_EQ(proof.size(), 64);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(proof).hasMatch());
  EXPECT_EQ(accountResetProof(QStringLiteral("abcd efgh-ijklmnop qrst-uvwx")), proof);
  EXPECT_NE(accountResetProof(QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST-UVWY")), proof);
  // Independently: HMAC-SHA-256 keyed with the code over the label.
  const QByteArray expected =
      QMessageAuthenticationCode::hash(QByteArray(kResetProofLabel), QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"),
                                       QCryptographicHash::Sha256)
          .toHex();
  EXPECT_EQ(proof, QString::fromLatin1(expected));
  // The label is the message of the HMAC, so a single changed byte would give every code another
  // proof. Its length is pinned here as well, because the computation above reads the same
  // constant and would simply follow such a change.
  EXPECT_EQ(std::strlen(kResetProofLabel), 20U);
  // The proof gives nothing of the code away.
  EXPECT_FALSE(proof.contains(QStringLiteral("ABCD"), Qt::CaseInsensitive));
}

// A solution is a counter written in base 36, and the table ties each difficulty to one fixed
// answer. For difficulty 1 that is 56, which is 1 * 36 + 20 and so "1k"; for difficulty 3 it is
// 4794, which is 3 * 1296 + 25 * 36 + 6 and so "3p6".
TEST(ProofOfWork, KnownSolutionsForTheNonceAbc) {
  const struct {
    int difficulty;
    QString solution;
  } cases[] = {{0, QStringLiteral("0")},
               {1, QStringLiteral("1k")},
               {2, QStringLiteral("bi")},
               {3, QStringLiteral("3p6")}};
  ProofOfWork work;
  for (const auto& c : cases) {
    EXPECT_EQ(runTask(work.solve(QStringLiteral("abc"), c.difficulty)), c.solution) << c.difficulty;
  }
  EXPECT_EQ(ProofOfWork::base36(56), QStringLiteral("1k"));
  EXPECT_EQ(ProofOfWork::base36(414), QStringLiteral("bi"));
  EXPECT_EQ(ProofOfWork::base36(4794), QStringLiteral("3p6"));
}

TEST(ProofOfWork, RefusesDifficultiesPastTheCap) {
  ProofOfWork work;
  // One below the range, one just past the cap, and one far past it. The refusal has to be an
  // error and not an empty result, since an empty result is what a stopped search gives.
  for (const int difficulty : {-1, ProofOfWork::kMaxDifficulty + 1, 64}) {
    EXPECT_THROW(runTask(work.solve(QStringLiteral("abc"), difficulty)), DizError) << difficulty;
  }
}

TEST(ProofOfWork, StopsWhenItsOwnerGoes) {
  // A stop flag set before the search begins ends it at its first check.
  std::atomic_bool stop{true};
  // search() takes the difficulty of 64 that solve() refuses, so the flag is what ends this call.
  EXPECT_EQ(ProofOfWork::search(QStringLiteral("abc"), 64, stop), std::nullopt);
  // The worker of a solver that goes away meanwhile: its task ends without an answer.
  auto work = std::make_unique<ProofOfWork>();
  // The highest difficulty solve() accepts, to give the worker a long search that is still going
  // when its owner is destroyed on the next line.
  testing::StartedTask<std::optional<QString>> running(work->solve(QStringLiteral("abc"), ProofOfWork::kMaxDifficulty));
  work.reset();
  ASSERT_TRUE(running.finish());
  EXPECT_EQ(running.error(), nullptr);
  // Being stopped is reported as an empty value and not as an exception, so whoever awaits solve()
  // has to check for it.
  EXPECT_EQ(running.take(), std::nullopt);
}

// Each head must take the shortest form. Up to 23 the value sits in the first byte; beyond that
// 0x18, 0x19 or 0x1a announce one, two or four more bytes, so 1000 becomes 19 03 e8. A negative n
// is stored as -1 - n under 0x20, so -7 gives 0x26 and -100 gives 38 63, as 0x63 is 99.
TEST(CborWriter, WritesCanonicalHeads) {
  const struct {
    std::function<void(CborWriter&)> write;
    // Rows that contain a zero byte pass an explicit length, because a plain literal would end at
    // that byte. The text row splits its literal after \x63, since the f of "fmt" would otherwise
    // be read as another hex digit.
    std::string bytes;
  } cases[] = {
      {[](CborWriter& w) { w.integer(0); }, std::string("\x00", 1)},
      {[](CborWriter& w) { w.integer(23); }, "\x17"},
      {[](CborWriter& w) { w.integer(24); }, "\x18\x18"},
      {[](CborWriter& w) { w.integer(1000); }, "\x19\x03\xe8"},
      {[](CborWriter& w) { w.integer(1000000); }, std::string("\x1a\x00\x0f\x42\x40", 5)},
      {[](CborWriter& w) { w.integer(-1); }, "\x20"},
      {[](CborWriter& w) { w.integer(-7); }, "\x26"},
      {[](CborWriter& w) { w.integer(-100); }, "\x38\x63"},
      {[](CborWriter& w) { w.text("fmt"); },
       "\x63"
       "fmt"},
      {[](CborWriter& w) { w.bytes(std::string(32, 'x')); }, "\x58\x20" + std::string(32, 'x')},
      {[](CborWriter& w) { w.map(0); }, "\xa0"},
      {[](CborWriter& w) { w.array(2).integer(1).integer(2); }, "\x82\x01\x02"},
      {[](CborWriter& w) { w.map(1).integer(1).integer(2); }, "\xa1\x01\x02"},
  };
  for (const auto& c : cases) {
    CborWriter writer;
    c.write(writer);
    EXPECT_EQ(writer.data(), c.bytes);
  }
}

// Options may come bare or wrapped in "publicKey", and both must give the same result. Missing
// entries are filled in only inside an existing authenticatorSelection: options without one come
// back unchanged, as the last check shows.
TEST(PasskeyService, NormalisesOptionsWithoutTouchingTheCallers) {
  const Json inner{{"challenge", "AAAA"},
                   {"rpId", "vynora.example"},
                   {"authenticatorSelection", Json{{"residentKey", "required"}}}};
  const Json wrapped{{"publicKey", inner}};
  const Json normalized = PasskeyService::normalizeOptions(wrapped);
  EXPECT_EQ(normalized, PasskeyService::normalizeOptions(inner));
  EXPECT_EQ(normalized["authenticatorSelection"],
            (Json{{"residentKey", "required"}, {"requireResidentKey", false}, {"userVerification", "preferred"}}));
  // The input is looked at again after the call: the defaults must have gone into a copy, not into
  // the caller's object.
  EXPECT_EQ(wrapped["publicKey"]["authenticatorSelection"], (Json{{"residentKey", "required"}}));
  const Json plain{{"challenge", "AAAA"}};
  EXPECT_EQ(PasskeyService::normalizeOptions(plain), plain);
}

TEST(PasskeyService, ReadsTheSignInRequest) {
  const Json options{
      {"challenge", "Y2hhbGxlbmdl"},
      {"rpId", "vynora.example"},
      {"timeout", 60000},
      {"userVerification", "preferred"},
      {"allowCredentials",
       Json::array({Json{{"type", "public-key"}, {"id", "aWQ"}, {"transports", Json::array({"internal"})}}})}};
  const PasskeySignInRequest request = PasskeyService::signInRequestOf(options);
  EXPECT_EQ(request.rpId, "vynora.example");
  EXPECT_EQ(request.challenge, "Y2hhbGxlbmdl");
  EXPECT_EQ(request.timeoutMs, 60000);
  EXPECT_EQ(request.userVerification, "preferred");
  ASSERT_TRUE(request.allowCredentials);
  EXPECT_EQ(request.allowCredentials->at(0).transports, std::vector<std::string>{"internal"});
  // Not named in the options above; the request sets it on its own.
  EXPECT_TRUE(request.preferImmediatelyAvailableCredentials);

  // An empty list is treated like a missing one. Handed on as it is, it could be read as "no
  // credential is allowed" instead of "no restriction".
  Json empty = options;
  empty["allowCredentials"] = Json::array();
  EXPECT_FALSE(PasskeyService::signInRequestOf(empty).allowCredentials);
  // Every entry has to carry all three fields. Each round breaks a fresh copy in one place, so
  // each field is shown to be required by itself.
  for (const char* missing : {"type", "id", "transports"}) {
    Json broken = options;
    broken["allowCredentials"][0].erase(missing);
    EXPECT_THROW(PasskeyService::signInRequestOf(broken), DizError) << missing;
  }
  // Missing top-level fields are no error, unlike missing fields of a credential entry: the rpId
  // is simply empty.
  EXPECT_EQ(PasskeyService::signInRequestOf(Json::object()).rpId, "");
}

// An empty userHandle means that the authenticator gave none, so the key must be left out
// altogether and not sent as an empty string. The same answer with a handle shows that it is
// otherwise passed on unchanged.
TEST(PasskeyService, AnAssertionWithoutUserHandleHasNoSuchField) {
  AssertionAnswer answer{"aWQ", "Y2Q", "YWQ", "c2ln", ""};
  const Json without = PasskeyService::assertionJson(answer);
  EXPECT_FALSE(without["response"].contains("userHandle"));
  EXPECT_EQ(without["type"], "public-key");
  EXPECT_EQ(without["rawId"], "aWQ");
  EXPECT_EQ(without["clientExtensionResults"], Json::object());
  answer.userHandle = "dQ";
  EXPECT_EQ(PasskeyService::assertionJson(answer)["response"]["userHandle"], "dQ");
}

// The errors are made with empty messages, so the text can come only from the kind. An exception
// of a foreign type gets the same text as the kind Other.
TEST(PasskeyService, FailureTextsByKind) {
  const struct {
    std::exception_ptr error;
    QString text;
  } cases[] = {
      {std::make_exception_ptr(PasskeyError(PasskeyFailure::Unsupported, "")),
       QStringLiteral("Dieses Gerät unterstützt keine Passkeys. Bitte prüfe, ob ein Systemupdate verfügbar ist.")},
      {std::make_exception_ptr(PasskeyError(PasskeyFailure::AlreadyPresent, "")),
       QStringLiteral("Für diesen Nutzernamen existiert auf diesem Gerät bereits ein Passkey.")},
      {std::make_exception_ptr(PasskeyError(PasskeyFailure::Cancelled, "")),
       QStringLiteral("Vorgang abgebrochen — bitte erneut versuchen.")},
      {std::make_exception_ptr(PasskeyError(PasskeyFailure::Other, "")),
       QStringLiteral("Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen.")},
      {std::make_exception_ptr(std::runtime_error("x")),
       QStringLiteral("Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen.")},
  };
  for (const auto& c : cases) EXPECT_EQ(passkeyErrorText(c.error), c.text);
}

// Creation options as a WebAuthn server sends them.
Json creationOptions() {
  // Built anew at each call, so a test can erase or spoil parts of its own copy without touching
  // the next case.
  return Json{{"rp", Json{{"name", "Vynora"}, {"id", "vynora.example"}}},
              {"user", Json{{"displayName", "Rita"}, {"name", "rita"}, {"id", "cml0YQ"}}},
              {"challenge", "Y2hhbGxlbmdl"},
              {"pubKeyCredParams", Json::array({Json{{"type", "public-key"}, {"alg", -7}}})},
              {"timeout", 60000},
              {"excludeCredentials",
               Json::array({Json{{"type", "public-key"}, {"id", "aWQ"}, {"transports", Json::array({"internal"})}}})},
              {"authenticatorSelection",
               Json{{"requireResidentKey", false}, {"residentKey", "required"}, {"userVerification", "preferred"}}},
              {"attestation", "none"}};
}

TEST(PasskeyCreation, ReadsAndWritesTheOptionsInWebAuthnOrder) {
  const PasskeyCreationOptions read = PasskeyCreationOptions::fromJson(creationOptions());
  EXPECT_EQ(read.relyingParty.id, "vynora.example");
  EXPECT_EQ(read.user.id, "cml0YQ");
  ASSERT_TRUE(read.credentialParameters);
  EXPECT_EQ(read.credentialParameters->at(0).alg, -7);
  ASSERT_EQ(read.excludeCredentials.size(), 1U);
  // The input names no attachment, and the field must stay empty instead of getting a default, or
  // it would turn up in the output below.
  EXPECT_FALSE(read.authenticatorSelection->authenticatorAttachment);
  // The whole text is compared, so the order of the keys counts. The input begins with "rp" while
  // the output begins with "challenge": the order is set by toJson() and not taken over from what
  // was read.
  EXPECT_EQ(read.toJson().dump(),
            R"({"challenge":"Y2hhbGxlbmdl","rp":{"name":"Vynora","id":"vynora.example"},)"
            R"("user":{"displayName":"Rita","name":"rita","id":"cml0YQ"},)"
            R"("pubKeyCredParams":[{"type":"public-key","alg":-7}],"timeout":60000,)"
            R"("excludeCredentials":[{"type":"public-key","id":"aWQ","transports":["internal"]}],)"
            R"("authenticatorSelection":{"requireResidentKey":false,"residentKey":"required",)"
            R"("userVerification":"preferred"},"attestation":"none"})");

  // What is absent stays absent; an empty exclude list is not handed on; a fraction is cut off.
  Json sparse{{"rp", creationOptions()["rp"]},
              {"user", creationOptions()["user"]},
              {"excludeCredentials", Json::array()},
              {"pubKeyCredParams", Json::array({Json{{"type", "public-key"}, {"alg", -257.9}}})}};
  const PasskeyCreationOptions fewer = PasskeyCreationOptions::fromJson(sparse);
  // The exception to "absent stays absent": a missing challenge is read as an empty string and is
  // written out as one.
  EXPECT_EQ(fewer.challenge, "");
  // Cut toward zero, so -257.9 becomes -257; rounding down would give -258, another algorithm.
  EXPECT_EQ(fewer.credentialParameters->at(0).alg, -257);
  EXPECT_EQ(fewer.toJson().dump(), R"({"challenge":"","rp":{"name":"Vynora","id":"vynora.example"},)"
                                   R"("user":{"displayName":"Rita","name":"rita","id":"cml0YQ"},)"
                                   R"("pubKeyCredParams":[{"type":"public-key","alg":-257}]})");
}

// Each row breaks one place in otherwise good options, so a failure can only come from that place.
// For "rp" and "user" the exact message counts. Note the timeout: 1.5 is refused there, while a
// fractional "alg" is cut off in the test above.
TEST(PasskeyCreation, AValueOfTheWrongKindFailsTheReading) {
  const struct {
    std::function<void(Json&)> spoil;
    std::string message;  // empty: any failure
  } cases[] = {
      {[](Json& o) { o.erase("rp"); }, "Expected \"rp\" to be a Map, got null"},
      {[](Json& o) { o["rp"] = "vynora.example"; }, "Expected \"rp\" to be a Map, got string"},
      {[](Json& o) { o["user"] = Json::array(); }, "Expected \"user\" to be a Map, got array"},
      {[](Json& o) { o["challenge"] = 5; }, ""},
      {[](Json& o) { o["rp"].erase("name"); }, ""},
      {[](Json& o) { o["user"]["id"] = 1; }, ""},
      {[](Json& o) { o["excludeCredentials"] = Json::object(); }, ""},
      {[](Json& o) { o["excludeCredentials"][0].erase("transports"); }, ""},
      {[](Json& o) { o["authenticatorSelection"]["requireResidentKey"] = "no"; }, ""},
      {[](Json& o) { o["authenticatorSelection"]["authenticatorAttachment"] = true; }, ""},
      {[](Json& o) { o["pubKeyCredParams"][0]["alg"] = "-7"; }, ""},
      {[](Json& o) { o["timeout"] = 1.5; }, ""},
      {[](Json& o) { o["attestation"] = Json::object(); }, ""},
  };
  for (const auto& c : cases) {
    Json options = creationOptions();
    c.spoil(options);
    try {
      PasskeyCreationOptions::fromJson(options);
      // Reached only when the spoiled options were read after all; the dump shows which row it
      // was. The catch takes DizError alone, so an exception of another type also fails the test.
      ADD_FAILURE() << options.dump();
    } catch (const DizError& failure) {
      if (!c.message.empty()) {
        EXPECT_EQ(failure.message().toStdString(), c.message);
      }
    }
  }
}

// Transports are optional values, and the empty ones are skipped. If none is left, the key is
// dropped instead of being written as an empty array, so a list of one empty value and an empty
// list give the same result.
TEST(PasskeyCreation, TheAttestationNamesOnlyTheTransportsThatAreSet) {
  PasskeyAttestation attestation{"aWQ", "aWQ", "Y2Q", "YW8", {std::nullopt, "internal", std::nullopt}};
  EXPECT_EQ(attestation.toJson().dump(),
            R"({"id":"aWQ","rawId":"aWQ","type":"public-key","response":{"clientDataJSON":"Y2Q",)"
            R"("attestationObject":"YW8","transports":["internal"]},"clientExtensionResults":{}})");
  attestation.transports = {std::nullopt};
  EXPECT_FALSE(attestation.toJson()["response"].contains("transports"));
  attestation.transports.clear();
  EXPECT_FALSE(attestation.toJson()["response"].contains("transports"));
  EXPECT_EQ(attestation.toJson()["clientExtensionResults"], Json::object());
}

TEST(PasskeyCreation, OptionsThatDoNotReadNeverReachThePlatform) {
  // The test keeps its own share of the authenticator, so that it can count credentials behind the
  // service and the client.
  auto authenticator = std::make_shared<SoftwareAuthenticator>("https://vynora.example");
  PasskeyService service(std::make_shared<SoftwarePasskeyClient>(authenticator));
  Json options{{"publicKey", creationOptions()}};
  // Without "rp" the options fail while they are being read, before the authenticator is asked.
  // The count of 0 below proves that, since the error text is the general one and would not tell.
  options["publicKey"].erase("rp");
  std::exception_ptr failure;
  try {
    runTask(service.createCredential(options));
  } catch (...) {
    failure = std::current_exception();
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(passkeyErrorText(failure), QStringLiteral("Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen."));
  EXPECT_EQ(authenticator->credentialCount(), 0U);

  // Read, the options make a credential; a user id with padding is taken without it.
  Json good = creationOptions();
  good.erase("excludeCredentials");
  good["user"]["id"] = "cml0YQ==";
  const Json credential = runTask(service.createCredential(good));
  EXPECT_EQ(authenticator->credentialCount(), 1U);
  EXPECT_EQ(credential["type"], "public-key");
  EXPECT_EQ(credential["clientExtensionResults"], Json::object());
  EXPECT_TRUE(credential["response"].contains("attestationObject"));
}

// Walks one authenticator through its refusals and counts its credentials in between. Only the
// single accepted creation may count, so no refused call may leave a key behind.
TEST(SoftwareAuthenticator, RefusesWhatPlatformsRefuse) {
  SoftwareAuthenticator authenticator("https://vynora.example");
  // The inner catch checks the kind of the error and throws it on, so that EXPECT_THROW can still
  // see that one was thrown at all.
  EXPECT_THROW(
      {
        try {
          authenticator.makeCredential("vynora.example", "u", "c", {-257}, {});
        } catch (const PasskeyError& error) {
          EXPECT_EQ(error.kind(), PasskeyFailure::Unsupported);
          throw;
        }
      },
      PasskeyError);
  const AttestationAnswer made = authenticator.makeCredential("vynora.example", "u", "c", {-7}, {});
  // The answer carries the id as base64url text, while the exclude list wants the raw bytes.
  // Passing the text on would match no stored credential, and the refusal below would not come.
  const std::string rawId = *SoftwareAuthenticator::fromBase64Url(made.credentialId);
  try {
    authenticator.makeCredential("vynora.example", "u", "c", {-7}, {rawId});
    ADD_FAILURE() << "an excluded credential made a second one";
  } catch (const PasskeyError& error) {
    EXPECT_EQ(error.kind(), PasskeyFailure::AlreadyPresent);
  }
  try {
    authenticator.getAssertion("other.example", "c", {});
    ADD_FAILURE() << "signed for another relying party";
  } catch (const PasskeyError& error) {
    EXPECT_EQ(error.kind(), PasskeyFailure::NoCredentials);
  }
  EXPECT_EQ(authenticator.credentialCount(), 1U);
  // Only the app server's own host as relying party, whatever a server names.
  for (const char* rpId :
       {"other.example", "vynora.example.evil", "sub.vynora.example", "example", "", "VYNORA.example"}) {
    // The host must match exactly. The list tries a longer name that begins with the right host, a
    // subdomain, the parent domain, an empty name and the same host in capitals, and each one is
    // refused both for creating and for signing.
    SCOPED_TRACE(rpId);
    try {
      authenticator.makeCredential(rpId, "u", "c", {-7}, {});
      ADD_FAILURE() << "made a key for another relying party";
    } catch (const PasskeyError& error) {
      EXPECT_EQ(error.kind(), PasskeyFailure::Other);
    }
    EXPECT_THROW(authenticator.getAssertion(rpId, "c", {}), PasskeyError);
  }
  EXPECT_EQ(authenticator.credentialCount(), 1U);
  // The user is reported present, never verified: flags byte of the authenticator data.
  const AssertionAnswer signedIn = authenticator.getAssertion("vynora.example", "c", {});
  // Authenticator data begins with the 32-byte SHA-256 hash of the relying party id, so index 32
  // is the flags byte. The value 0x01 has only the "user present" bit set; a verified user would
  // add 0x04.
  const std::string authData = *SoftwareAuthenticator::fromBase64Url(signedIn.authenticatorData);
  ASSERT_GT(authData.size(), 32U);
  EXPECT_EQ(static_cast<unsigned char>(authData[32]), 0x01U);
  // The plus sign belongs to ordinary base64 and not to the URL form, so decoding gives no value
  // instead of a guess. In the other direction the bytes ff fe give 63, 63 and 56, which is "__4",
  // without padding.
  EXPECT_EQ(SoftwareAuthenticator::fromBase64Url("a+b"), std::nullopt);
  EXPECT_EQ(SoftwareAuthenticator::base64Url("\xff\xfe"), "__4");
}

// A login error with a known code gets the text for that code, and one without any code counts as
// a connection problem. Other errors are judged by the words in their message, where the order
// matters: "Incorrect password, connection" fits two texts, and the password must win.
TEST(SignInErrorText, ByCodeAndByWords) {
  const struct {
    std::exception_ptr error;
    QString text;
  } cases[] = {
      {std::make_exception_ptr(PasswordLoginError(QStringLiteral("M_FORBIDDEN"), {})),
       QStringLiteral("Benutzername oder Passwort falsch")},
      {std::make_exception_ptr(PasswordLoginError(QStringLiteral("M_USER_DEACTIVATED"), {})),
       QStringLiteral("Dieses Konto ist deaktiviert.")},
      {std::make_exception_ptr(PasswordLoginError(QStringLiteral("M_LIMIT_EXCEEDED"), {})),
       QStringLiteral("Zu viele Anmeldeversuche in kurzer Zeit. Bitte eine Minute warten und es dann noch einmal "
                      "versuchen — das Passwort kann dabei durchaus richtig sein.")},
      {std::make_exception_ptr(PasswordLoginError(QStringLiteral("M_UNKNOWN"), {})), kGenericErrorText},
      {std::make_exception_ptr(PasswordLoginError(std::nullopt, QStringLiteral("Antwort ohne user_id"))),
       kConnectionText},
      {std::make_exception_ptr(DizError(QStringLiteral("Incorrect password, connection"))),
       QStringLiteral("Benutzername oder Passwort falsch")},
      {std::make_exception_ptr(DizError(QStringLiteral("M_USER_IN_USE"))),
       QStringLiteral("Benutzername bereits vergeben")},
      {std::make_exception_ptr(DizError(QStringLiteral("exclusive namespace"))),
       QStringLiteral("Benutzername bereits vergeben")},
      {std::make_exception_ptr(
           backend::TransportError(backend::TransportError::Kind::Socket, QStringLiteral("Socket closed"))),
       kConnectionText},
      {std::make_exception_ptr(DizError(QStringLiteral("Request timed out"))), kConnectionText},
      {std::make_exception_ptr(DizError(QStringLiteral("M_NOT_FOUND"))), QStringLiteral("Server nicht erreichbar")},
      {std::make_exception_ptr(StateError(QStringLiteral("Die Sitzung konnte nicht übernommen werden."))),
       kGenericErrorText},
  };
  // The failure text is added to the output because the rows have no names of their own.
  for (const auto& c : cases) EXPECT_EQ(signInErrorText(c.error), c.text) << failureText(c.error).toStdString();
  EXPECT_EQ(AuthError(401, QStringLiteral("M_FORBIDDEN")).detailText(), QStringLiteral("401, M_FORBIDDEN"));
  EXPECT_EQ(AuthError(401, std::nullopt).detailText(), QStringLiteral("401"));
}

// The steps share one screen and build on each other, so every row lists the full state after all
// the steps before it. Moving or removing a row changes what the later ones must expect.
TEST(LoginScreenState, StartsAsTheScreenOpensAndMovesByItsActions) {
  auto http = std::make_shared<shared::HttpClient>(QSslConfiguration::defaultConfiguration());
  // Nothing listens here: no step of this table may send a request.
  const QUrl nowhere(QStringLiteral("https://127.0.0.1:1"));
  auto api = std::make_shared<AccountApi>(http, nowhere);
  SignInController controller(std::make_shared<MatrixLogin>(http, nowhere), {});
  PasskeyService passkeys(
      std::make_shared<SoftwarePasskeyClient>(std::make_shared<SoftwareAuthenticator>("https://vynora.example")));
  LoginScreenState screen(api, passkeys, controller);

  struct Fields {
    bool obscurePassword, passkeyBusy, googleBusy, passwordFormOpen, googleAvailable, appleWebAvailable, appleBusy;
    std::optional<QString> errorText;
  };
  // Takes all fields at once, so that a step is also caught when it changes something it should
  // leave alone.
  const auto fields = [&] {
    return Fields{screen.obscurePassword(), screen.passkeyBusy(),       screen.googleBusy(), screen.passwordFormOpen(),
                  screen.googleAvailable(), screen.appleWebAvailable(), screen.appleBusy(),  screen.errorText()};
  };
  const struct {
    const char* step;
    std::function<void()> act;
    Fields expected;
  } steps[] = {
      {"opened", [] {}, {true, false, false, false, false, false, false, std::nullopt}},
      {"eye", [&] { screen.toggleObscurePassword(); }, {false, false, false, false, false, false, false, std::nullopt}},
      {"eye again",
       [&] { screen.toggleObscurePassword(); },
       {true, false, false, false, false, false, false, std::nullopt}},
      {"password form",
       [&] { screen.openPasswordForm(); },
       {true, false, false, true, false, false, false, std::nullopt}},
      {"providers known",
       [&] { screen.setSocialOptions(true, false); },
       {true, false, false, true, true, false, false, std::nullopt}},
      {"passkey without a name",
       [&] {
         // A name made only of blanks counts as empty. The sign-in must end with the hint before
         // it turns busy or sends anything, and the same holds for the password way in the next
         // step.
         screen.setUserName(QStringLiteral("   "));
         EXPECT_FALSE(runTask(screen.signInWithPasskey()));
       },
       {true, false, false, true, true, false, false, LoginScreenState::kEmptyUserNameText}},
      {"password without a name",
       [&] { EXPECT_FALSE(runTask(screen.signInWithPassword())); },
       {true, false, false, true, true, false, false, LoginScreenState::kEmptyUserNameText}},
  };
  for (const auto& s : steps) {
    s.act();
    const Fields now = fields();
    EXPECT_EQ(now.obscurePassword, s.expected.obscurePassword) << s.step;
    EXPECT_EQ(now.passkeyBusy, s.expected.passkeyBusy) << s.step;
    EXPECT_EQ(now.googleBusy, s.expected.googleBusy) << s.step;
    EXPECT_EQ(now.passwordFormOpen, s.expected.passwordFormOpen) << s.step;
    EXPECT_EQ(now.googleAvailable, s.expected.googleAvailable) << s.step;
    EXPECT_EQ(now.appleWebAvailable, s.expected.appleWebAvailable) << s.step;
    EXPECT_EQ(now.appleBusy, s.expected.appleBusy) << s.step;
    EXPECT_EQ(now.errorText, s.expected.errorText) << s.step;
  }
  // The screen's refusals must not have started anything in the controller it works with.
  EXPECT_FALSE(controller.busy());
}

// All rows carry the same server message. Known codes must replace it with their own text, so
// seeing it in the last row shows that an unknown code falls back to what the server said.
TEST(RegisterScreenState, RefusalTextsByCode) {
  const struct {
    QString errcode;
    QString text;
  } cases[] = {
      {QStringLiteral("M_CAPTCHA_WRONG"), QStringLiteral("Falsche Antwort auf die Sicherheitsfrage")},
      {QStringLiteral("M_PASSWORD_POLICY"), QStringLiteral("Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer")},
      {QStringLiteral("M_USER_IN_USE"), QStringLiteral("Benutzername bereits vergeben")},
      {QStringLiteral("M_INVITE_INVALID"), QStringLiteral("Einladung ungültig oder abgelaufen.")},
      {QStringLiteral("M_UNKNOWN"), QStringLiteral("Die Nachricht des Servers")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registrationErrorText(ApiRequestError(400, c.errcode, QStringLiteral("Die Nachricht des Servers"))),
              c.text);
  }
}

// The length is checked before the mix, so an empty password gets the length text. Only plain A-Z
// counts as a capital: "Äbcdefg1" has eight characters, small letters and a digit, and still fails
// the mix.
TEST(SignUpRules, PasswordRule) {
  const QString length = QStringLiteral("Passwort muss mindestens 8 Zeichen lang sein");
  const QString mix = QStringLiteral("Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer");
  const struct {
    QString password;
    std::optional<QString> error;
  } cases[] = {
      {QStringLiteral("Abcdefg1"), std::nullopt},
      {QStringLiteral("Abcdef1"), length},
      {QString(), length},
      {QStringLiteral("abcdefg1"), mix},
      {QStringLiteral("ABCDEFG1"), mix},
      {QStringLiteral("Abcdefgh"), mix},
      {QStringLiteral("Äbcdefg1"), mix},
      {QStringLiteral("ßbcdefgA"), mix},
      // Never trimmed: the blanks count as characters, and the rule still wants the mix.
      {QStringLiteral("  Ab1   "), std::nullopt},
      {QStringLiteral(" Abcde1 "), std::nullopt},
      {QStringLiteral("Ab1    "), length},
  };
  for (const auto& c : cases) EXPECT_EQ(passwordRuleError(c.password), c.error) << c.password.toStdString();
}

// The name is trimmed before it is measured, unlike a password: "  ab  " is six characters long
// but counts as two. No name at all and a name of blanks get the same text.
TEST(SignUpRules, UserNameRule) {
  const struct {
    std::optional<QString> name;
    std::optional<QString> error;
  } cases[] = {
      {std::nullopt, QStringLiteral("Bitte Benutzername eingeben")},
      {QStringLiteral("   "), QStringLiteral("Bitte Benutzername eingeben")},
      {QStringLiteral("  ab  "), QStringLiteral("Mindestens 3 Zeichen")},
      {QStringLiteral("abc"), std::nullopt},
      {QStringLiteral(" rita "), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(usernameRuleError(c.name), c.error) << c.name.value_or(QStringLiteral("-")).toStdString();
}

// The completion's neighbours, recording what the screen asked of them.
struct CompletionProbe {
  // The fields are read while the steps run, so a test can change an answer between two attempts
  // on the same screen.
  bool signInAnswer = true;
  std::optional<QString> signInError;
  std::optional<QString> backupAnswer = QStringLiteral("Sicherung v1");
  bool backupThrows = false;
  bool handleThrows = false;
  QStringList calls;
  // When set, the backup step waits here until the test opens the gate. When null, it runs
  // straight through.
  std::shared_ptr<testing::CoroutineGate> backupGate;

  // The closures point back to this probe, so it has to outlive the screen and any completion
  // still running. The tests declare it first for that reason.
  RecoveryCodeScreenState::Parts parts() {
    RecoveryCodeScreenState::Parts out;
    out.signInWithToken = [this](QString token) -> QCoro::Task<bool> {
      calls << QStringLiteral("signIn:") + token;
      co_return signInAnswer;
    };
    out.signInErrorText = [this] { return signInError; };
    out.saveHandle = [this](QString handle) -> QCoro::Task<void> {
      // Noted before the possible throw, as in the backup step below, so the list also shows steps
      // that were tried and failed.
      calls << QStringLiteral("handle:") + handle;
      if (handleThrows) throw DizError(QStringLiteral("Konto-Daten nicht geschrieben"));
      co_return;
    };
    out.markRecoveryUnified = [this]() -> QCoro::Task<void> {
      calls << QStringLiteral("unified");
      co_return;
    };
    out.storeRecoveryCode = [this](QString code) -> QCoro::Task<void> {
      calls << QStringLiteral("store:") + code;
      co_return;
    };
    out.createKitBackup = [this](QString normalized) -> QCoro::Task<std::optional<QString>> {
      calls << QStringLiteral("backup:") + normalized;
      if (backupGate) co_await backupGate->wait();
      if (backupThrows) throw DizError(QStringLiteral("Kit: Sicherung liegt auf dem Server — nicht ersetzt"));
      // Returned as const and therefore copied: the probe keeps its answer for a further attempt.
      co_return std::as_const(backupAnswer);
    };
    out.clearBackupPrompt = [this] { calls << QStringLiteral("prompt cleared"); };
    return out;
  }
};

const QString kShownCode = QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST-UVWX");

// Pins the order of the completion. The handle is the name in lower case, the code is stored with
// its dashes as shown, and the backup gets the bare 24 characters. Storing comes before the
// backup, so a failing backup cannot cost the stored code, and the prompt is cleared only once the
// backup is there.
TEST(RecoveryCodeScreenState, CompletesTheSignUpInItsOrder) {
  CompletionProbe probe;
  RecoveryCodeScreenState screen(kShownCode, QStringLiteral("jwt-1"), QStringLiteral("Rita"), std::nullopt,
                                 probe.parts());
  EXPECT_TRUE(screen.settingUp());
  EXPECT_FALSE(screen.canContinue());
  screen.setSavedConfirmed(true);
  // Checked before the sign-in: still no way on.
  EXPECT_FALSE(screen.canContinue());
  runTask(screen.completeSignUp());
  EXPECT_EQ(probe.calls,
            (QStringList{QStringLiteral("signIn:jwt-1"), QStringLiteral("handle:rita"), QStringLiteral("unified"),
                         QStringLiteral("store:") + kShownCode, QStringLiteral("backup:ABCDEFGHIJKLMNOPQRSTUVWX"),
                         QStringLiteral("prompt cleared")}));
  EXPECT_FALSE(screen.settingUp());
  EXPECT_TRUE(screen.accountReady());
  EXPECT_TRUE(screen.backupDone());
  EXPECT_FALSE(screen.errorText());
  // The way on needs both the ticked box and a ready account; the tick set before the sign-in
  // still counts now.
  EXPECT_TRUE(screen.canContinue());
}

// Once the sign-in has worked, no later trouble may lock the user out. In each row the account is
// ready, the code is stored and the tick opens the way on; only backupDone() and the cleared
// prompt depend on the backup.
TEST(RecoveryCodeScreenState, BackupOutcomesLeaveTheWarningButNotTheWayOn) {
  const struct {
    std::optional<QString> answer;
    bool throws;
    bool handleThrows;
  } cases[] = {
      {std::nullopt, false, false},        // one is being made elsewhere
      {QString(), false, false},           // an empty answer is no backup
      {QStringLiteral("x"), true, false},  // already on the server
      {QStringLiteral("x"), false, true},  // a failed handle changes nothing
  };
  for (const auto& c : cases) {
    CompletionProbe probe;
    probe.backupAnswer = c.answer;
    probe.backupThrows = c.throws;
    probe.handleThrows = c.handleThrows;
    RecoveryCodeScreenState screen(kShownCode, QStringLiteral("t"), QStringLiteral("rita"), std::nullopt,
                                   probe.parts());
    runTask(screen.completeSignUp());
    // A backup counts only if the step returned a text that is not empty. The last row therefore
    // gives true: the handle failed there, but the backup did not.
    const bool done = !c.throws && c.answer && !c.answer->isEmpty();
    EXPECT_EQ(screen.backupDone(), done);
    EXPECT_FALSE(screen.backupRunning());
    EXPECT_TRUE(screen.accountReady());
    EXPECT_EQ(probe.calls.contains(QStringLiteral("prompt cleared")), done);
    EXPECT_TRUE(probe.calls.contains(QStringLiteral("store:") + kShownCode));
    screen.setSavedConfirmed(true);
    EXPECT_TRUE(screen.canContinue());
  }
}

// A refused sign-in must end the completion after its first step, since the rest needs a session.
// The screen shows the neighbour's error text if there is one and its own general text otherwise.
TEST(RecoveryCodeScreenState, AFailedSignInShowsItsTextAndARetryRepeatsEveryStep) {
  CompletionProbe probe;
  probe.signInAnswer = false;
  RecoveryCodeScreenState screen(kShownCode, QString(), QStringLiteral("rita"), QStringLiteral("KONTO-1"),
                                 probe.parts());
  runTask(screen.completeSignUp());
  EXPECT_EQ(screen.errorText(), QStringLiteral("Login fehlgeschlagen"));
  EXPECT_FALSE(screen.accountReady());
  // An empty token is still handed to the sign-in; the screen does not judge it itself.
  EXPECT_EQ(probe.calls, QStringList{QStringLiteral("signIn:")});
  probe.signInError = QStringLiteral("Token abgelaufen");
  runTask(screen.completeSignUp());
  EXPECT_EQ(screen.errorText(), QStringLiteral("Token abgelaufen"));

  probe.signInAnswer = true;
  probe.calls.clear();
  runTask(screen.completeSignUp());
  EXPECT_FALSE(screen.errorText());
  EXPECT_TRUE(screen.accountReady());
  // All six steps again, from the sign-in to the cleared prompt: a retry starts from the beginning
  // and must also remove the old error text.
  EXPECT_EQ(probe.calls.size(), 6);
  EXPECT_EQ(screen.accountCode(), QStringLiteral("KONTO-1"));
}

TEST(RecoveryCodeScreenState, TheBoxCannotChangeWhileTheBackupRunsAndNothingLandsAfterTheScreenWent) {
  CompletionProbe probe;
  probe.backupGate = std::make_shared<testing::CoroutineGate>();
  auto screen = std::make_unique<RecoveryCodeScreenState>(kShownCode, QStringLiteral("t"), QStringLiteral("rita"),
                                                          std::nullopt, probe.parts());
  // The task is kept and not run to its end, because the closed gate would make runTask wait for a
  // backup that cannot finish yet.
  QCoro::Task<void> running = screen->completeSignUp();
  // Waits until the completion has worked its way to the backup, with the event loop running
  // meanwhile and for five seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->backupRunning(); }, 5000));
  // Ignored while the backup runs: the box stays unticked, and with it the way on stays closed.
  screen->setSavedConfirmed(true);
  EXPECT_FALSE(screen->savedConfirmed());
  EXPECT_FALSE(screen->canContinue());
  // The screen goes while the backup runs: the backup still finishes and clears the prompt.
  screen.reset();
  probe.backupGate->open();
  // Here the missing screen is reported to the caller as ObjectGone, not passed over in silence.
  // It comes only after the backup's result was dealt with, which is why the cleared prompt is
  // found in the list below.
  EXPECT_THROW(runTask(std::move(running)), backend::ObjectGone);
  EXPECT_TRUE(probe.calls.contains(QStringLiteral("prompt cleared")));
}

// Fixes the key and the JSON text of the stored record, since a change to either would leave
// existing records unread. "stand" holds milliseconds: the final 123 must survive and not be
// rounded to a second.
TEST(RecoveryCodeScreenState, TheStoredRecordNamesTheCodeAndWhenItWasKept) {
  EXPECT_EQ(recoveryCodeStorageKey(QStringLiteral("@rita:example.org")),
            QStringLiteral("diz_recovery_code_@rita:example.org"));
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(1766000000123, Qt::UTC);
  EXPECT_EQ(storedRecoveryCodeRecord(kShownCode, at),
            QStringLiteral(R"({"code":"ABCD-EFGH-IJKL-MNOP-QRST-UVWX","stand":1766000000123})"));
  // A backup key is kept as typed, only trimmed.
  EXPECT_EQ(storedRecoveryCodeRecord(QStringLiteral("  EsSz ykH7 LCZx  "), at),
            QStringLiteral(R"({"code":"EsSz ykH7 LCZx","stand":1766000000123})"));
}

TEST(SignInController, StartsIdleAndClearsItsSignInState) {
  auto http = std::make_shared<shared::HttpClient>(QSslConfiguration::defaultConfiguration());
  SignInController controller(std::make_shared<MatrixLogin>(http, QUrl(QStringLiteral("https://127.0.0.1:1"))), {});
  EXPECT_FALSE(controller.busy());
  EXPECT_EQ(controller.errorText(), std::nullopt);
  EXPECT_FALSE(controller.totpRequired());
  EXPECT_FALSE(controller.deviceNeedsConfirmation());
  EXPECT_FALSE(controller.signingOut());
  // Without a pending name and password the code step sends nothing and changes nothing.
  QSignalSpy notices(&controller, &SignInController::changed);
  EXPECT_FALSE(runTask(controller.submitTotpCode(QStringLiteral("123456"))));
  EXPECT_EQ(notices.count(), 0);
  controller.clearSignInState();
  // The signal comes even though there was nothing to clear, so a listener must be ready for a
  // notice without a visible change.
  EXPECT_EQ(notices.count(), 1);
}

}  // namespace
}  // namespace diz::accounts
