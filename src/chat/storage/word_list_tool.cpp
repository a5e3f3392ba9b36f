// Turns a Debian word list (one word a line, UTF-8) into the in-app keyboard's word list: one
// "<word> <rank>" a line, ordered by the words' lower-case forms (UTF-16 code units), one line per
// lower-case form. The Debian lists carry no frequencies, so every word gets rank 3.
//   vynora_word_list <source> <target> <language code>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vynora_word_list <source> <target> <language code>\n");
    return 2;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "vynora_word_list: cannot read %s\n", argv[1]);
    return 1;
  }
  struct Entry {
    QString lower;
    QString word;
  };
  std::vector<Entry> entries;
  const QString text = QString::fromUtf8(source.readAll());
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString word = line.trimmed();
    // One word per entry: lines with blanks, possessives and comments are left out.
    if (word.isEmpty() || word.contains(QLatin1Char(' ')) || word.startsWith(QLatin1Char('#')) ||
        word.endsWith(QStringLiteral("'s"))) {
      continue;
    }
    entries.push_back({word.toLower(), word});
  }
  // Lower-case spellings first among equal forms, so "haus" wins over "Haus" only where both exist.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.lower != b.lower) return a.lower < b.lower;
    return a.word > b.word;
  });
  entries.erase(
      std::unique(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.lower == b.lower; }),
      entries.end());
  QSaveFile target(QString::fromLocal8Bit(argv[2]));
  if (!target.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "vynora_word_list: cannot write %s\n", argv[2]);
    return 1;
  }
  QByteArray out = QByteArrayLiteral("# Word list \"") + argv[3] + QByteArrayLiteral("\", from ") + argv[1] +
                   QByteArrayLiteral("; all of rank 3\n");
  for (const Entry& entry : entries) out += entry.word.toUtf8() + QByteArrayLiteral(" 3\n");
  target.write(out);
  return target.commit() ? 0 : 1;
}
