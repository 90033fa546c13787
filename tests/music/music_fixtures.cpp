/*
 * Builds recordings for the music tests. Melody synthesises mono float samples of one of three
 * tunes. Encode passes them through an FFmpeg encoder and muxer into a file at path. It converts
 * each chunk from mono float to the encoder's channel layout and sample format with swresample,
 * sends it as a frame, then flushes the encoder and writes the trailer. The contexts it allocates
 * are freed before every return after the muxer is created, and an empty string means success.
 */
#include "music_fixtures.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace orvalin::testing {

std::vector<float> Melody(int tune, int rate, double seconds, double silence, double gain) {
  // Semitones above A3 of each note; tunes differ in their notes only.
  static const int kTunes[][16] = {
      {0, 4, 7, 12, 7, 4, 0, 5, 9, 12, 9, 5, 2, 7, 11, 14},
      {12, 11, 9, 7, 5, 4, 2, 0, 3, 7, 10, 3, 8, 1, 6, 10},
      {5, 5, 0, 0, 9, 9, 7, 2, 2, 11, 11, 4, 4, 12, 1, 8},
  };
  constexpr double kNoteSeconds = 0.4;
  // lead is the number of leading silent samples; for example, 1.2 s of silence at 44100 Hz gives
  // 52920 zeros before the tune starts.
  const auto lead = static_cast<std::size_t>(silence * rate);
  std::vector<float> samples(lead + static_cast<std::size_t>(seconds * rate), 0.0f);
  for (std::size_t i = lead; i < samples.size(); ++i) {
    const double t = static_cast<double>(i - lead) / rate;
    // Each note lasts 0.4 s, so at t = 1.0 s note is 2 and in_note is 0.2 s; note % 16 starts the
    // 16-note tune over after 6.4 s.
    const auto note = static_cast<std::size_t>(t / kNoteSeconds);
    const double in_note = t - static_cast<double>(note) * kNoteSeconds;
    // The pitch is 220 Hz times 2^(semitones/12), so an entry of 12 gives 440 Hz; tune % 3 keeps
    // any tune number within the table.
    const double frequency = 220.0 * std::pow(2.0, kTunes[tune % 3][note % 16] / 12.0);
    // The envelope rises linearly to full over the first 5 ms, since in_note * 200 reaches 1 at
    // 0.005 s, and then decays as exp(-3 · in_note).
    const double envelope = std::exp(-3.0 * in_note) * std::min(1.0, in_note * 200.0);
    double value = 0;
    for (int harmonic = 1; harmonic <= 4; ++harmonic)
      value += std::sin(2 * M_PI * frequency * harmonic * t) / harmonic;
    // The sum of the harmonics stays within 1 + 1/2 + 1/3 + 1/4 ≈ 2.08, so with the default gain
    // of 0.5 the peak stays near 0.52.
    samples[i] = static_cast<float>(gain * 0.5 * envelope * value);
  }
  return samples;
}

bool HasEncoder(const char* codec) { return avcodec_find_encoder_by_name(codec) != nullptr; }

std::string Encode(const std::vector<float>& samples, const Encoding& encoding, const std::string& path) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoding.codec);
  if (codec == nullptr) return std::string("no encoder ") + encoding.codec;
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, encoding.container, path.c_str()) < 0)
    return "no muxer";
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->sample_rate = encoding.rate;
  av_channel_layout_default(&context->ch_layout, encoding.channels);
  // The encoder's first listed sample format is used, or S16 when it lists none.
  context->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  if (encoding.bitrate > 0) context->bit_rate = encoding.bitrate;
  context->time_base = {1, encoding.rate};
  // Muxers that carry codec headers outside the packets need the encoder to place them in its
  // extradata.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  std::string error;
  AVStream* stream = avformat_new_stream(format, nullptr);
  SwrContext* resampler = nullptr;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  // Moves every packet the encoder has ready into the file, rescaling timestamps from the codec's
  // 1/rate time base to the stream's.
  const auto drain = [&]() {
    while (avcodec_receive_packet(context, packet) == 0) {
      av_packet_rescale_ts(packet, context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(format, packet);
    }
  };
  if (avcodec_open2(context, codec, nullptr) < 0) {
    error = "encoder refused";
  } else if (avcodec_parameters_from_context(stream->codecpar, context) < 0 ||
             avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
             avformat_write_header(format, nullptr) < 0) {
    error = "could not start the file";
  } else if (swr_alloc_set_opts2(&resampler, &context->ch_layout, context->sample_fmt, encoding.rate, &mono,
                                 AV_SAMPLE_FMT_FLT, encoding.rate, 0, nullptr) < 0 ||
             swr_init(resampler) < 0) {
    error = "no resampler";
  } else {
    // Encoders that accept any frame size report 0, and then 1024 samples are sent per frame.
    const int frame_size = context->frame_size > 0 ? context->frame_size : 1024;
    std::int64_t pts = 0;
    for (std::size_t start = 0; start < samples.size(); start += static_cast<std::size_t>(frame_size)) {
      // The last chunk may be shorter; for example, 8 s at 44100 Hz with 1024-sample frames gives
      // 344 full frames and one of 544 samples.
      const int count = static_cast<int>(std::min<std::size_t>(frame_size, samples.size() - start));
      frame->nb_samples = count;
      frame->format = context->sample_fmt;
      frame->sample_rate = encoding.rate;
      av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
      av_frame_get_buffer(frame, 0);
      const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples.data() + start)};
      // Converts count mono floats into the frame's layout and format at the same rate, so the
      // input and output counts match.
      swr_convert(resampler, frame->data, count, in, count);
      frame->pts = pts;
      // pts counts samples, which fits the 1/rate time base.
      pts += count;
      if (avcodec_send_frame(context, frame) < 0) error = "encoding failed";
      av_frame_unref(frame);
      drain();
    }
    // A null frame flushes the encoder, and the drain that follows collects its delayed packets
    // before the trailer is written.
    avcodec_send_frame(context, nullptr);
    drain();
    av_write_trailer(format);
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  swr_free(&resampler);
  avcodec_free_context(&context);
  // pb is set only once avio_open has succeeded, so this closes the file both on success and on
  // failures that come after opening it.
  if (format->pb != nullptr) avio_closep(&format->pb);
  avformat_free_context(format);
  return error;
}

}  // namespace orvalin::testing
