#pragma once

// Interleaved 16-bit PCM into an Ogg Opus file (libopusenc), at a given bit rate.

#include <QString>

#include <memory>

struct OggOpusEnc;
struct OggOpusComments;

namespace diz::chat {

class OpusFileWriter {
 public:
  // None when the file cannot be made or the format is refused.
  static std::unique_ptr<OpusFileWriter> open(const QString& path, int sampleRate, int channels, int bitRate);
  ~OpusFileWriter();
  OpusFileWriter(const OpusFileWriter&) = delete;
  OpusFileWriter& operator=(const OpusFileWriter&) = delete;

  int channels() const { return m_channels; }
  // `frames` samples per channel.
  bool write(const qint16* samples, int frames);
  // Writes what is buffered and closes the file; true when it went well.
  bool finish();

 private:
  OpusFileWriter(OggOpusEnc* encoder, OggOpusComments* comments, int channels);

  OggOpusEnc* m_encoder;
  OggOpusComments* m_comments;
  int m_channels;
  bool m_finished = false;
};

}  // namespace diz::chat
