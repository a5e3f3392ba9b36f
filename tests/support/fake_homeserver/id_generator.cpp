/*
 * Builds random ids by picking characters from a fixed alphabet and adding the sigil, prefix or
 * server name that kind of id needs. Every public method ends in fromAlphabet, which advances the
 * one generator seeded in the constructor.
 */
#include "id_generator.h"

namespace diz::testing::homeserver {
namespace {
constexpr char kUrlSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char kCapitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}  // namespace

IdGenerator::IdGenerator() : m_random(std::random_device{}()) {}

std::string IdGenerator::fromAlphabet(std::size_t length, const char* alphabet, unsigned bits) {
  // One 64-bit draw feeds several characters; ids are made by the ten thousand when seeding.
  std::string out;
  out.reserve(length);
  const std::size_t size = std::char_traits<char>::length(alphabet);
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  while (out.size() < length) {
    std::uint64_t draw = m_random();
    // At 6 bits one draw gives 10 picks (the last at used = 54), at 5 bits it gives 12; the few
    // bits left over are dropped.
    for (unsigned used = 0; used + bits <= 64 && out.size() < length; used += bits) {
      const std::uint64_t pick = draw & mask;
      draw >>= bits;
      // Skipping picks past the alphabet keeps its characters equally likely: with 52 letters the
      // values 52 to 63 are discarded, where a modulo would favour the first twelve.
      if (pick < size) out.push_back(alphabet[pick]);
    }
  }
  return out;
}

std::string IdGenerator::text(std::size_t length) { return fromAlphabet(length, kUrlSafe, 6); }
std::string IdGenerator::eventId() { return "$" + text(43); }
std::string IdGenerator::roomId(const std::string& serverName) {
  return "!" + fromAlphabet(18, kLetters, 6) + ":" + serverName;
}
std::string IdGenerator::deviceId() { return fromAlphabet(10, kCapitals, 5); }
std::string IdGenerator::accessToken() { return "fhs_" + fromAlphabet(40, kLetters, 6); }
std::string IdGenerator::mediaId() { return fromAlphabet(24, kLetters, 6); }
std::string IdGenerator::session() { return fromAlphabet(24, kLetters, 6); }

}  // namespace diz::testing::homeserver
