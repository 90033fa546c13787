/*
 * Decodes one file's main audio stream with FFmpeg and fingerprints it with Chromaprint, filling a
 * MusicReadResult. ReadMusic opens the file itself and gives the demuxer only ReadSource and
 * SeekSource over a FileSource, with nested opens refused and an interrupt callback tied to the
 * Read's deadline. Packets go to the decoder, and frames go through a resampler, restarted when
 * the sample format, rate or channel count changes, down to mono 16-bit at Chromaprint's rate.
 * From there they go into a Fingerprinter that drops leading silence and stops at its limit. A
 * Read owns every library object, so each early return frees them all.
 */
#include "music/music_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <chromaprint.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace orvalin {
namespace {

using Clock = std::chrono::steady_clock;

// Samples quieter than this (about -60 dBFS) before the first louder one are
// leading silence: left out, so a copy with a second more or less of it
// lines up with the other.
constexpr int kSilenceLevel = 32;
constexpr int kIoBufferBytes = 1 << 16;
// A truncated file ends this much before the length its header states.
constexpr std::int64_t kTruncationSlackMs = 1000;

// Silences FFmpeg's own logging once per process; the static's initializer runs once even when
// reads start on several threads at the same time.
void QuietLibraries() {
  // A damaged file is reported as a skip; the decoders' own lines add nothing.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
}

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// Whole seconds only, with the seconds zero-padded: 125400 ms is 125 s, so "2:05".
std::string Minutes(std::int64_t ms) {
  const std::int64_t seconds = ms / 1000;
  std::string text = std::to_string(seconds / 60) + ":";
  if (seconds % 60 < 10) text += '0';
  return text + std::to_string(seconds % 60);
}

// Ids from the first audio id up to the first ADPCM id are FFmpeg's PCM codecs and all count as
// kPcm; any id not named falls to kOther.
AudioFormat FormatOf(AVCodecID id) {
  if (id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT) return AudioFormat::kPcm;
  switch (id) {
    case AV_CODEC_ID_MP3:
      return AudioFormat::kMp3;
    case AV_CODEC_ID_MP2:
      return AudioFormat::kMp2;
    case AV_CODEC_ID_VORBIS:
      return AudioFormat::kVorbis;
    case AV_CODEC_ID_OPUS:
      return AudioFormat::kOpus;
    case AV_CODEC_ID_FLAC:
      return AudioFormat::kFlac;
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_AAC_LATM:
      return AudioFormat::kAac;
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
      return AudioFormat::kWma;
    case AV_CODEC_ID_WMALOSSLESS:
      return AudioFormat::kWmaLossless;
    case AV_CODEC_ID_ALAC:
      return AudioFormat::kAlac;
    case AV_CODEC_ID_APE:
      return AudioFormat::kApe;
    case AV_CODEC_ID_WAVPACK:
      return AudioFormat::kWavPack;
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_EAC3:
      return AudioFormat::kAc3;
    default:
      return AudioFormat::kOther;
  }
}

// The demuxer reads the open file through this, so a name is never parsed
// as a URL and nothing else is opened.
struct FileSource {
  int fd = -1;
  std::int64_t size = 0;
  std::int64_t position = 0;
  int error = 0;  // errno of a failed read
};

// Reads at the tracked position with pread, so the descriptor's own offset is never used. It
// retries on EINTR and reports zero bytes as end of file. A failed read keeps errno in
// source->error, which ReadMusic checks to report the file as unreadable rather than damaged.
int ReadSource(void* opaque, std::uint8_t* buffer, int size) {
  auto* source = static_cast<FileSource*>(opaque);
  while (true) {
    const ssize_t got = pread(source->fd, buffer, static_cast<std::size_t>(size), source->position);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      source->error = errno;
      return AVERROR(errno);
    }
    if (got == 0) return AVERROR_EOF;
    source->position += got;
    return static_cast<int>(got);
  }
}

// AVSEEK_SIZE only asks for the size taken by fstat and moves nothing. A target before the start
// is refused; one past the end is accepted, and the next read then reports end of file.
std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence) {
  auto* source = static_cast<FileSource*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) return source->size;
  std::int64_t target = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = source->position + offset;
      break;
    case SEEK_END:
      target = source->size + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (target < 0) return AVERROR(EINVAL);
  source->position = target;
  return target;
}

// A demuxer's attempt to open any other file or URL fails with EPERM.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// A nonzero return makes blocking library calls give up with AVERROR_EXIT, which ReadMusic turns
// into a took-too-long skip.
int PastDeadline(void* opaque) { return Clock::now() > *static_cast<Clock::time_point*>(opaque) ? 1 : 0; }

// Owns every library object of one read.
struct Read {
  FileSource source;
  Clock::time_point deadline;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  ChromaprintContext* chromaprint = nullptr;

  // With AVFMT_FLAG_CUSTOM_IO, closing the format context leaves the AVIOContext alone, so it is
  // freed here, its current buffer first; the descriptor is closed last.
  ~Read() {
    if (chromaprint != nullptr) chromaprint_free(chromaprint);
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
    if (source.fd >= 0) close(source.fd);
  }
};

// Leading silence cut, then samples fed to Chromaprint up to the limit.
class Fingerprinter {
 public:
  // The limit is in samples at the fingerprinting rate: at 11025 Hz, 120 s gives 1,323,000
  // samples.
  Fingerprinter(ChromaprintContext* context, int rate)
      : context_(context), limit_(std::int64_t{rate} * kFingerprintedSeconds), rate_(rate) {}

  // Until the first sample louder than kSilenceLevel arrives, quiet calls are dropped and a call's
  // quiet start is cut. After that, every sample is fed, quiet ones included, and a call that
  // would pass the limit is trimmed to what remains.
  void Feed(const std::int16_t* samples, int count) {
    if (!sound_started_) {
      int first = 0;
      while (first < count && std::abs(samples[first]) <= kSilenceLevel) ++first;
      if (first == count) return;
      sound_started_ = true;
      samples += first;
      count -= first;
    }
    const auto take = static_cast<int>(std::min<std::int64_t>(count, limit_ - fed_));
    if (take <= 0) return;
    chromaprint_feed(context_, samples, take);
    fed_ += take;
  }
  bool Full() const { return fed_ >= limit_; }
  // 33075 samples at 11025 Hz give 3000 ms, just enough for kShortestFingerprintedMs.
  std::int64_t FedMs() const { return fed_ * 1000 / rate_; }

 private:
  ChromaprintContext* context_;
  std::int64_t limit_;
  int rate_;
  std::int64_t fed_ = 0;
  bool sound_started_ = false;
};

// A null frame drains what the resampler still holds. out is sized to the resampler's own bound
// for this input plus a margin, so one call takes every sample; false means the conversion failed.
bool Resample(Read& read, const AVFrame* frame, Fingerprinter& fingerprinter,
              std::vector<std::int16_t>& out) {
  const int room = swr_get_out_samples(read.resampler, frame != nullptr ? frame->nb_samples : 0);
  if (room < 0) return false;
  out.resize(static_cast<std::size_t>(room) + 16);
  std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
  const int made =
      swr_convert(read.resampler, planes, static_cast<int>(out.size()),
                  frame != nullptr ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                  frame != nullptr ? frame->nb_samples : 0);
  if (made < 0) return false;
  fingerprinter.Feed(out.data(), made);
  return true;
}

// A layout with unspecified order or no channel count becomes the default layout for that count,
// at least one channel, so the resampler always gets a usable input layout.
bool StartResampler(Read& read, const AVFrame* frame, int rate) {
  swr_free(&read.resampler);
  AVChannelLayout in_layout{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0) {
    av_channel_layout_default(&in_layout, std::max(1, frame->ch_layout.nb_channels));
  } else if (av_channel_layout_copy(&in_layout, &frame->ch_layout) < 0) {
    return false;
  }
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  const int failed =
      swr_alloc_set_opts2(&read.resampler, &mono, AV_SAMPLE_FMT_S16, rate, &in_layout,
                          static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in_layout);
  return failed == 0 && swr_init(read.resampler) >= 0;
}

MusicReadResult Skipped(std::string reason) {
  MusicReadResult result;
  result.status = MusicReadStatus::kSkipped;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

MusicReadResult ReadMusic(const std::string& path, const MusicReadLimits& limits) {
  QuietLibraries();
  MusicReadResult result;
  Read read;
  read.deadline = Clock::now() + limits.time;
  // The size from fstat is what SeekSource reports for AVSEEK_SIZE; if either call fails, the file
  // is unreadable with the errno text.
  read.source.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  struct stat status {};
  if (read.source.fd < 0 || fstat(read.source.fd, &status) != 0) {
    result.status = MusicReadStatus::kUnreadable;
    result.reason = std::strerror(errno);
    return result;
  }
  read.source.size = status.st_size;

  // If the context cannot be made, the buffer is freed here, since no Read member owns it yet.
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  read.io = buffer == nullptr ? nullptr
                              : avio_alloc_context(buffer, kIoBufferBytes, 0, &read.source, ReadSource,
                                                   nullptr, SeekSource);
  if (read.io == nullptr) {
    av_free(buffer);
    return Skipped("out of memory");
  }
  const AVInputFormat* input = nullptr;
  // The format is guessed from the bytes only, with an empty name. A failed probe is a read error
  // when ReadSource saw one; otherwise the result stays at its default, kNotAudio.
  if (av_probe_input_buffer2(read.io, &input, "", nullptr, 0, 0) < 0 || input == nullptr) {
    if (read.source.error != 0) {
      result.status = MusicReadStatus::kUnreadable;
      result.reason = std::strerror(read.source.error);
    }
    return result;  // nothing in the bytes names a format
  }
  read.format = avformat_alloc_context();
  if (read.format == nullptr) return Skipped("out of memory");
  read.format->pb = read.io;
  // The custom I/O flag keeps the open and close calls away from read.io, which the Read frees
  // itself.
  read.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  read.format->io_open = RefuseNestedOpen;
  read.format->interrupt_callback = {PastDeadline, &read.deadline};
  const std::string container = input->name;
  if (const int failed = avformat_open_input(&read.format, "", input, nullptr); failed < 0) {
    // avformat_open_input frees the context on failure.
    if (failed == AVERROR_EXIT) return Skipped("took too long to read (" + container + ")");
    return Skipped("damaged " + container + ": " + ErrorText(failed));
  }

  // Some demuxers (FLAC, MP3) learn the rate and the channels only from the
  // first packets; a cover picture need not be decoded for that.
  for (unsigned i = 0; i < read.format->nb_streams; ++i) {
    AVStream* stream = read.format->streams[i];
    if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) stream->discard = AVDISCARD_ALL;
  }
  // A timeout while probing the streams is reported apart from damage, as in the open above.
  if (const int failed = avformat_find_stream_info(read.format, nullptr); failed < 0) {
    if (failed == AVERROR_EXIT) return Skipped("took too long to read (" + container + ")");
    return Skipped("damaged " + container + ": " + ErrorText(failed));
  }
  for (unsigned i = 0; i < read.format->nb_streams; ++i) {
    const AVStream* stream = read.format->streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
      return result;  // a picture or a video, with or without sound
  }
  const AVCodec* decoder = nullptr;
  // Requesting a decoder makes a missing one show up here. No audio stream at all means kNotAudio.
  // An audio stream without a decoder is found again without the request, only to name its codec
  // in the skip reason.
  int index = av_find_best_stream(read.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (index == AVERROR_STREAM_NOT_FOUND) return result;
  if (index < 0 || decoder == nullptr) {
    if (index < 0) index = av_find_best_stream(read.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return result;
    const AVCodecID id = read.format->streams[index]->codecpar->codec_id;
    return Skipped(std::string("no decoder for ") + avcodec_get_name(id) + " in " + container);
  }
  AVStream* stream = read.format->streams[index];
  // Every other stream, cover pictures included, is discarded; the loop below still checks each
  // packet's stream.
  for (unsigned i = 0; i < read.format->nb_streams; ++i) {
    if (static_cast<int>(i) != index) read.format->streams[i]->discard = AVDISCARD_ALL;
  }

  read.codec = avcodec_alloc_context3(decoder);
  if (read.codec == nullptr || avcodec_parameters_to_context(read.codec, stream->codecpar) < 0)
    return Skipped("out of memory");
  // One decoding thread per read; the error flags ask the decoder to check CRCs, the bitstream and
  // buffers, so damaged audio is more likely to surface as an error.
  read.codec->thread_count = 1;
  read.codec->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER;
  read.codec->pkt_timebase = stream->time_base;
  if (const int failed = avcodec_open2(read.codec, decoder, nullptr); failed < 0)
    return Skipped("the " + std::string(decoder->name) + " decoder refused the file: " + ErrorText(failed));

  read.packet = av_packet_alloc();
  read.frame = av_frame_alloc();
  read.chromaprint = chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT);
  if (read.packet == nullptr || read.frame == nullptr || read.chromaprint == nullptr)
    return Skipped("out of memory");
  const int rate = chromaprint_get_sample_rate(read.chromaprint);
  if (chromaprint_start(read.chromaprint, rate, 1) == 0) return Skipped("the fingerprinter could not start");
  Fingerprinter fingerprinter(read.chromaprint, rate);

  DecodedMusic& music = result.music;
  // Rate and channels unknown in the stream parameters are filled in from the first decoded frame.
  music.format = FormatOf(stream->codecpar->codec_id);
  music.sample_rate = stream->codecpar->sample_rate;
  music.channels = stream->codecpar->ch_layout.nb_channels;
  std::int64_t stated_ms = -1;
  // The stream's duration is preferred, else the container's in AV_TIME_BASE units: 185,000,000
  // gives 185000 ms. A value of -1 means no length is stated.
  if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE) {
    stated_ms = av_rescale_q(stream->duration, stream->time_base, {1, 1000});
  } else if (read.format->duration > 0 && read.format->duration != AV_NOPTS_VALUE) {
    stated_ms = read.format->duration / (AV_TIME_BASE / 1000);
  }

  // Decoded time counted in the decoder's own samples; the first frame's
  // format starts the resampler, a change of format restarts it.
  std::int64_t decoded_samples = 0;
  // decoded_rate stays 0 until the first frame, so decoded_ms is 0 before any audio.
  int decoded_rate = 0;
  std::int64_t packet_bytes = 0;
  std::int64_t packets = 0;
  std::vector<std::int16_t> converted;
  int last_format = -1, last_rate = 0, last_channels = 0;
  std::string damage;
  const auto decoded_ms = [&] { return decoded_rate > 0 ? decoded_samples * 1000 / decoded_rate : 0; };
  // EAGAIN or end of stream ends the drain with success. Any other error, or a frame the resampler
  // refuses, sets damage, and the packet loop's condition then ends the loop.
  const auto take_frames = [&]() -> bool {
    while (true) {
      const int got = avcodec_receive_frame(read.codec, read.frame);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) {
        damage = "undecodable audio at " + Minutes(decoded_ms()) + ": " + ErrorText(got);
        return false;
      }
      const AVFrame* frame = read.frame;
      if (frame->format != last_format || frame->sample_rate != last_rate ||
          frame->ch_layout.nb_channels != last_channels) {
        // What the old resampler still buffers is flushed into the fingerprint before it is
        // replaced, so no sound at the change is lost.
        if (read.resampler != nullptr) Resample(read, nullptr, fingerprinter, converted);
        if (frame->sample_rate <= 0 || !StartResampler(read, frame, rate)) {
          damage = "audio in a form the resampler refused";
          return false;
        }
        last_format = frame->format;
        last_rate = frame->sample_rate;
        last_channels = frame->ch_layout.nb_channels;
        if (music.sample_rate <= 0) music.sample_rate = frame->sample_rate;
        if (music.channels <= 0) music.channels = frame->ch_layout.nb_channels;
      }
      // Time is counted at the first rate; a later change of rate is rare.
      if (decoded_rate == 0) decoded_rate = frame->sample_rate;
      // A frame at a later rate is rescaled to the first rate: 1152 samples at 48000 Hz, after a
      // start at 44100 Hz, count as 1058.
      decoded_samples += av_rescale(frame->nb_samples, decoded_rate, frame->sample_rate);
      const bool converted_ok = Resample(read, frame, fingerprinter, converted);
      av_frame_unref(read.frame);
      if (!converted_ok) {
        damage = "audio in a form the resampler refused";
        return false;
      }
    }
  };

  bool ended = false;
  // Stopping because the fingerprint is full leaves ended false, so such a file is neither flushed
  // nor judged truncated.
  while (damage.empty() && !fingerprinter.Full()) {
    // The packet budget and the deadline are checked on every packet, not only inside blocking
    // library calls.
    if (++packets > limits.packets || Clock::now() > read.deadline)
      return Skipped("took too long to read (" + container + ")");
    const int got = av_read_frame(read.format, read.packet);
    if (got == AVERROR_EOF) {
      ended = true;
      break;
    }
    if (got == AVERROR_EXIT) return Skipped("took too long to read (" + container + ")");
    // A failed read of the file itself, seen through ReadSource, makes it unreadable; any other
    // demuxer error is damage at the time decoded so far.
    if (got < 0) {
      if (read.source.error != 0) {
        result.status = MusicReadStatus::kUnreadable;
        result.reason = std::strerror(read.source.error);
        return result;
      }
      damage = "damaged " + container + " at " + Minutes(decoded_ms()) + ": " + ErrorText(got);
      break;
    }
    // Only the chosen stream's packets are decoded and added to packet_bytes; an EAGAIN from
    // send_packet is not counted as damage.
    if (read.packet->stream_index == index) {
      packet_bytes += read.packet->size;
      const int sent = avcodec_send_packet(read.codec, read.packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        damage = "undecodable audio at " + Minutes(decoded_ms()) + ": " + ErrorText(sent);
      } else {
        take_frames();
      }
    }
    av_packet_unref(read.packet);
  }
  // A null packet drains the decoder, then a null frame drains the resampler into the fingerprint.
  if (ended && damage.empty()) {
    avcodec_send_packet(read.codec, nullptr);
    take_frames();
    if (damage.empty() && read.resampler != nullptr) Resample(read, nullptr, fingerprinter, converted);
  }
  if (!damage.empty()) return Skipped(damage);

  const std::int64_t decoded = decoded_ms();
  // The slack is the larger of 1 s and 2% of the stated length. For a stated 200000 ms, the slack
  // is 4000, so 195000 ms decoded is truncated and 197000 ms is not.
  if (ended && stated_ms > 0 && decoded + std::max(kTruncationSlackMs, stated_ms / 50) < stated_ms)
    return Skipped("truncated: the audio ends at " + Minutes(decoded) + " of " + Minutes(stated_ms));
  if (decoded == 0) return Skipped("no audio decoded (" + container + ")");
  // Without a stated length, what was decoded is the length (or the least of it).
  if (stated_ms <= 0 || ended) stated_ms = std::max(stated_ms, decoded);
  // Sound was decoded, but every sample stayed at or below the silence level.
  if (fingerprinter.FedMs() == 0) return Skipped("silent");
  if (fingerprinter.FedMs() < kShortestFingerprintedMs)
    return Skipped("too short to compare (" + std::to_string(fingerprinter.FedMs()) + " ms of sound)");

  if (chromaprint_finish(read.chromaprint) == 0) return Skipped("the fingerprinter failed");
  std::uint32_t* items = nullptr;
  int count = 0;
  if (chromaprint_get_raw_fingerprint(read.chromaprint, &items, &count) == 0 || items == nullptr)
    return Skipped("the fingerprinter failed");
  music.fingerprint.assign(items, items + count);
  chromaprint_dealloc(items);
  if (music.fingerprint.empty()) return Skipped("too short to compare");

  music.duration_ms = static_cast<std::int32_t>(std::min<std::int64_t>(stated_ms, INT32_MAX));
  // The packets read over the time they hold: the stream's own rate, without
  // cover pictures and tags, and a VBR file's average.
  if (decoded > 0) {
    // 4,000,000 packet bytes over 250000 ms give 4,000,000 * 8000 / 250000 = 128000 bits per
    // second; a zero result falls back to the stream's declared rate.
    music.bitrate =
        static_cast<std::int32_t>(std::min<std::int64_t>(packet_bytes * 8000 / decoded, INT32_MAX));
  }
  if (music.bitrate <= 0 && stream->codecpar->bit_rate > 0)
    music.bitrate = static_cast<std::int32_t>(std::min<std::int64_t>(stream->codecpar->bit_rate, INT32_MAX));
  result.status = MusicReadStatus::kDecoded;
  return result;
}

}  // namespace orvalin
