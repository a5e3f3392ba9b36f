// parseHtmlPreview over a 2 MiB page head (meta tags, scripts, styles, entities, its title at
// the end), against the floor of decodePageText of the same bytes, which every preview pays.
// The goal: the parse below 20 ms.

#include "chat/preview/html_preview.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

QByteArray largeHead() {
  QByteArray head = "<!doctype html><html><head><meta charset=\"utf-8\">";
  int i = 0;
  while (head.size() < 2 * 1024 * 1024 - 512) {
    head += "<meta name=\"x-" + QByteArray::number(i) + "\" content=\"Wert &amp; mehr " + QByteArray::number(i) +
            "\">\n<link rel=\"preload\" href=\"/assets/" + QByteArray::number(i) + ".js\"><script>var a" +
            QByteArray::number(i) + " = \"<b>\" + 1 < 2;</script>\n<style>.c" + QByteArray::number(i) +
            " { color: #abc; }</style>\n";
    ++i;
  }
  head +=
      "<meta property=\"og:title\" content=\"Gro&szlig;e Seite &ndash; Titel\">"
      "<meta property=\"og:description\" content=\"Eine lange Beschreibung &hellip;\">"
      "<meta property=\"og:image\" content=\"/bild.jpg\"><title>Fallback</title></head>";
  return head;
}

const QByteArray& page() {
  static const QByteArray bytes = largeHead();
  return bytes;
}

void BM_ParseHtmlPreview2MiB(benchmark::State& state) {
  const QUrl base(QStringLiteral("https://page.example/a"));
  for (auto _ : state) {
    const QString text = diz::chat::decodePageText(page(), QStringLiteral("utf-8"));
    benchmark::DoNotOptimize(diz::chat::parseHtmlPreview(text, base));
  }
  state.SetBytesProcessed(state.iterations() * page().size());
}

// The floor: the bytes decoded to text, nothing parsed.
void BM_DecodePageTextOnly2MiB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(diz::chat::decodePageText(page(), QStringLiteral("utf-8")));
  state.SetBytesProcessed(state.iterations() * page().size());
}

}  // namespace

BENCHMARK(BM_ParseHtmlPreview2MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePageTextOnly2MiB)->Unit(benchmark::kMillisecond);
