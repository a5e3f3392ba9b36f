/*
 * Owns one libolm account in a heap buffer and turns its C calls into methods that throw
 * CryptoError. An account comes from create() or unpickle(). New keys are generated, read out as
 * JSON, uploaded by the caller and then marked as published. Those steps and removeOneTimeKeys()
 * change the state in memory alone, so the account has to be pickled again afterwards for the
 * change to outlast the process.
 */
#include "crypto/olm_account.h"

#include "crypto/crypto_error.h"
#include "crypto/olm_session.h"
#include "crypto/secure_random.h"
#include "net/json.h"

#include <olm/olm.h>

#include <utility>

namespace diz::native::crypto {

namespace {
// Parsing does not throw by itself; broken text gives a value that is no object and ends in the
// same CryptoError as a wrong JSON type.
Json parseOlmJson(const std::string& text, const char* what) {
  Json parsed = Json::parse(text, nullptr, false);
  if (!parsed.is_object()) throw CryptoError(std::string(what) + ": keine JSON-Antwort von libolm");
  return parsed;
}
}  // namespace

// m_memory is declared before m_account and so is initialised first; the account is built inside
// that buffer, and swapping the two members would break this.
OlmAccount::OlmAccount()
    : m_memory(std::make_unique<std::uint8_t[]>(olm_account_size())), m_account(olm_account(m_memory.get())) {}

OlmAccount::OlmAccount(OlmAccount&& other) noexcept
    : m_memory(std::move(other.m_memory)), m_account(std::exchange(other.m_account, nullptr)) {}

OlmAccount& OlmAccount::operator=(OlmAccount&& other) noexcept {
  if (this != &other) {
    // The old account lies in the buffer that the next line frees, so it is cleared before.
    if (m_account) olm_clear_account(m_account);
    m_memory = std::move(other.m_memory);
    m_account = std::exchange(other.m_account, nullptr);
  }
  return *this;
}

OlmAccount::~OlmAccount() {
  if (m_account) olm_clear_account(m_account);
}

void OlmAccount::fail(const char* what) const {
  throw CryptoError(std::string(what) + ": " + olm_account_last_error(m_account));
}

OlmAccount OlmAccount::create() {
  OlmAccount account;
  std::string random = secureRandom(olm_create_account_random_length(account.m_account));
  const std::size_t result = olm_create_account(account.m_account, random.data(), random.size());
  // The account's private keys derive from these bytes, so they are wiped before the result is
  // looked at and fail() can throw.
  wipe(random);
  if (result == olm_error()) account.fail("Gerätekonto nicht angelegt");
  return account;
}

OlmAccount OlmAccount::unpickle(const std::string& key, const std::string& pickled) {
  OlmAccount account;
  std::string buffer = pickled;  // libolm decodes in place
  if (olm_unpickle_account(account.m_account, key.data(), key.size(), buffer.data(), buffer.size()) == olm_error()) {
    account.fail("Gerätekonto nicht lesbar");
  }
  return account;
}

std::string OlmAccount::pickle(const std::string& key) const {
  std::string out(olm_pickle_account_length(m_account), '\0');
  if (olm_pickle_account(m_account, key.data(), key.size(), out.data(), out.size()) == olm_error()) {
    fail("Gerätekonto nicht zu sichern");
  }
  return out;
}

IdentityKeys OlmAccount::identityKeys() const {
  std::string out(olm_account_identity_keys_length(m_account), '\0');
  if (olm_account_identity_keys(m_account, out.data(), out.size()) == olm_error()) fail("Geräteschlüssel");
  const Json keys = parseOlmJson(out, "Geräteschlüssel");
  // A field missing from the answer becomes an empty string, not an error.
  return IdentityKeys{keys.value("curve25519", ""), keys.value("ed25519", "")};
}

// Signs the bytes exactly as given. For JSON the caller must pass the same canonical form that the
// verifier will rebuild.
std::string OlmAccount::sign(std::string_view message) const {
  std::string out(olm_account_signature_length(m_account), '\0');
  if (olm_account_sign(m_account, message.data(), message.size(), out.data(), out.size()) == olm_error()) {
    fail("Signatur");
  }
  return out;
}

std::size_t OlmAccount::maxOneTimeKeys() const { return olm_account_max_number_of_one_time_keys(m_account); }

// libolm discards the oldest keys beyond maxOneTimeKeys(). With a limit of 100 and 90 held, asking
// for 20 loses 10 that others may still use.
void OlmAccount::generateOneTimeKeys(std::size_t count) {
  if (count == 0) return;
  std::string random = secureRandom(olm_account_generate_one_time_keys_random_length(m_account, count));
  const std::size_t result = olm_account_generate_one_time_keys(m_account, count, random.data(), random.size());
  wipe(random);
  if (result == olm_error()) fail("Einmalschlüssel nicht erzeugt");
}

Json OlmAccount::oneTimeKeys() const {
  std::string out(olm_account_one_time_keys_length(m_account), '\0');
  if (olm_account_one_time_keys(m_account, out.data(), out.size()) == olm_error()) fail("Einmalschlüssel");
  return parseOlmJson(out, "Einmalschlüssel");
}

// libolm keeps the current and the previous fallback key, so messages made with the last one still
// open. A further call drops the older of the two.
void OlmAccount::generateFallbackKey() {
  std::string random = secureRandom(olm_account_generate_fallback_key_random_length(m_account));
  const std::size_t result = olm_account_generate_fallback_key(m_account, random.data(), random.size());
  wipe(random);
  if (result == olm_error()) fail("Ersatzschlüssel nicht erzeugt");
}

Json OlmAccount::unpublishedFallbackKey() const {
  std::string out(olm_account_unpublished_fallback_key_length(m_account), '\0');
  if (olm_account_unpublished_fallback_key(m_account, out.data(), out.size()) == olm_error()) fail("Ersatzschlüssel");
  return parseOlmJson(out, "Ersatzschlüssel");
}

// Covers one-time keys and the fallback key together, so call it once the server has accepted
// both. Marked keys no longer appear in oneTimeKeys() or unpublishedFallbackKey(), though their
// private halves remain.
void OlmAccount::markKeysAsPublished() { olm_account_mark_keys_as_published(m_account); }

// Call this after an inbound session has been made from a one-time key, so that the same first
// message cannot open a second session with it.
void OlmAccount::removeOneTimeKeys(OlmSession& session) {
  if (olm_remove_one_time_keys(m_account, session.raw()) == olm_error()) fail("Einmalschlüssel nicht entfernt");
}

}  // namespace diz::native::crypto
