/*
 * Wraps a libopusenc encoder and its comments in one owner that takes PCM through write() and puts
 * Ogg Opus into a file. Call finish() before destruction, because the destructor frees the encoder
 * without draining it.
 */
#include "chat/composer/opus_file_writer.h"

#include <QFile>

#include <opusenc.h>

namespace diz::chat {

std::unique_ptr<OpusFileWriter> OpusFileWriter::open(const QString& path, int sampleRate, int channels, int bitRate) {
  // Channel mapping family 0, passed below, covers mono and stereo only.
  if (sampleRate <= 0 || channels < 1 || channels > 2) return nullptr;
  OggOpusComments* comments = ope_comments_create();
  if (!comments) return nullptr;
  int error = OPE_OK;
  OggOpusEnc* encoder =
      ope_encoder_create_file(QFile::encodeName(path).constData(), comments, sampleRate, channels, 0, &error);
  if (!encoder || error != OPE_OK) {
    if (encoder) ope_encoder_destroy(encoder);
    ope_comments_destroy(comments);
    return nullptr;
  }
  ope_encoder_ctl(encoder, OPUS_SET_BITRATE(bitRate));
  return std::unique_ptr<OpusFileWriter>(new OpusFileWriter(encoder, comments, channels));
}

OpusFileWriter::OpusFileWriter(OggOpusEnc* encoder, OggOpusComments* comments, int channels)
    : m_encoder(encoder), m_comments(comments), m_channels(channels) {}

OpusFileWriter::~OpusFileWriter() {
  ope_encoder_destroy(m_encoder);
  ope_comments_destroy(m_comments);
}

bool OpusFileWriter::write(const qint16* samples, int frames) {
  // An empty block counts as success until finish() was called; after that, write() reports false.
  if (m_finished || frames <= 0) return !m_finished;
  return ope_encoder_write(m_encoder, samples, frames) == OPE_OK;
}

bool OpusFileWriter::finish() {
  if (m_finished) return true;
  // Set before draining, so the encoder is drained at most once even if that fails.
  m_finished = true;
  return ope_encoder_drain(m_encoder) == OPE_OK;
}

}  // namespace diz::chat
