// The memory a large sync answer costs while the core reads it: the resident peak above the
// answer's own bytes, for the road the core takes (parseOwnedAnswer: the answer read where it
// lies) and for the road of a body that cannot be padded in place (parseServerAnswer: read from
// a padded copy of itself), each against the floor measured in the same run: the resident size
// of the tree the reading leaves.
//
// Two bodies of about 32 MiB: a sync of many small events, and one of few long texts (where the
// tree is barely larger than the text, so a copy of the body weighs most).
//
// Counters: body_mb; tree_mb (the floor); peak_mb (the resident peak above the body while it is
// read); peak_to_floor (peak_mb / tree_mb). The peak is read from the kernel's high-water mark,
// reset before each reading (/proc/self/clear_refs), with the heap trimmed first, so that each
// reading starts from what the process holds.

#include "net/answer_limits.h"
#include "net/answer_tree.h"
#include "net/server_answer.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace {

using diz::native::net::AnswerLimits;
using diz::native::net::kAnswerPadding;
using diz::native::net::ParsedAnswer;
using diz::native::net::parseOwnedAnswer;
using diz::native::net::parseServerAnswer;

constexpr std::size_t kBodyBytes = std::size_t{32} << 20;

double statusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;  // kB
  }
  return -1.0;
}

void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// A sync answer of many rooms with small timeline events.
std::string eventsBody() {
  std::string body = R"({"next_batch":"s1","rooms":{"join":{)";
  for (int room = 0; body.size() < kBodyBytes; ++room) {
    if (room > 0) body += ',';
    body += "\"!r" + std::to_string(room) + ":x\":{\"timeline\":{\"events\":[";
    for (int e = 0; e < 50; ++e) {
      if (e > 0) body += ',';
      body += R"({"type":"m.room.message","sender":"@u)" + std::to_string(e) + R"(:x","event_id":"$e)" +
              std::to_string(room) + "_" + std::to_string(e) +
              R"(","origin_server_ts":1700000000000,"content":{"msgtype":"m.text","body":"Hallo zusammen"}})";
    }
    body += "]}}";
  }
  return body + "}}}";
}

// A sync answer of few events with long texts.
std::string longTextsBody() {
  std::string body = R"({"next_batch":"s1","rooms":{"join":{"!r:x":{"timeline":{"events":[)";
  for (int e = 0; body.size() < kBodyBytes; ++e) {
    if (e > 0) body += ',';
    body += R"({"type":"m.room.message","content":{"body":")" + std::string(std::size_t{1} << 20, char('a' + e % 26)) +
            "\"}}";
  }
  return body + "]}}}}}";
}

const AnswerLimits kSyncLimits{std::size_t{64} << 20, 4'000'000};

template <class Read>
void measure(benchmark::State& state, const std::string& source, Read read) {
  double body = 0, tree = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // As the transfer leaves it: the answer with room behind its end.
    std::string answer;
    answer.reserve(source.size() + kAnswerPadding);
    answer = source;
    malloc_trim(0);
    const double before = statusMb("VmRSS");
    resetPeak();
    state.ResumeTiming();
    ParsedAnswer parsed = read(answer);
    state.PauseTiming();
    const double high = statusMb("VmHWM");
    const double held = statusMb("VmRSS");
    benchmark::DoNotOptimize(parsed.value);
    parsed = ParsedAnswer{};
    body = double(answer.size()) / (1024.0 * 1024.0);
    tree = held - before;
    peak = high - before;
    state.ResumeTiming();
  }
  state.counters["body_mb"] = body;
  state.counters["tree_mb"] = tree;
  state.counters["peak_mb"] = peak;
  state.counters["peak_to_floor"] = tree > 0 ? peak / tree : 0;
}

const std::string& eventsSource() {
  static const std::string source = eventsBody();
  return source;
}
const std::string& longTextsSource() {
  static const std::string source = longTextsBody();
  return source;
}

ParsedAnswer readInPlace(std::string& body) { return parseOwnedAnswer(body, kSyncLimits); }
ParsedAnswer readFromPaddedCopy(std::string& body) { return parseServerAnswer(body, kSyncLimits); }

void BM_Read(benchmark::State& state, const std::string& (*source)(), ParsedAnswer (*read)(std::string&)) {
  measure(state, source(), read);
}

BENCHMARK_CAPTURE(BM_Read, InPlace_Events, &eventsSource, &readInPlace)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Read, FromPaddedCopy_Events, &eventsSource, &readFromPaddedCopy)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Read, InPlace_LongTexts, &longTextsSource, &readInPlace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Read, FromPaddedCopy_LongTexts, &longTextsSource, &readFromPaddedCopy)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
