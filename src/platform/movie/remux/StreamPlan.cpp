#include "platform/movie/remux/StreamPlan.h"

#include <algorithm>
#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::movie {
namespace {

using Action = StreamPlan::Action;

// Audio that the 'mov' muxer of FFmpeg 5.1 stores so that it reads back with identical packets and samples.
// Others (IMA ADPCM from WAV, MS ADPCM, FLAC, G.722, G.726, GSM, ...) are refused or written unreadable.
constexpr std::array kCopyableAudio{
    AV_CODEC_ID_PCM_U8,    AV_CODEC_ID_PCM_S8,    AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S16BE,
    AV_CODEC_ID_PCM_S24LE, AV_CODEC_ID_PCM_S24BE, AV_CODEC_ID_PCM_S32LE, AV_CODEC_ID_PCM_S32BE,
    AV_CODEC_ID_PCM_F32LE, AV_CODEC_ID_PCM_F32BE, AV_CODEC_ID_PCM_F64LE, AV_CODEC_ID_PCM_F64BE,
    AV_CODEC_ID_PCM_ALAW,  AV_CODEC_ID_PCM_MULAW, AV_CODEC_ID_MP3,       AV_CODEC_ID_MP2,
    AV_CODEC_ID_AAC,       AV_CODEC_ID_AC3,       AV_CODEC_ID_ALAC,      AV_CODEC_ID_ADPCM_IMA_QT,
};

bool CopyableAudio(AVCodecID id) {
  return std::find(kCopyableAudio.begin(), kCopyableAudio.end(), id) != kCopyableAudio.end();
}

// FFmpeg names a format it does not know "none" or "unknown_codec": words for the user instead.
bool UnknownFormat(AVCodecID id) { return !avcodec_descriptor_get(id); }

StreamPlan PlanAudio(const AVCodecParameters& parameters) {
  if (UnknownFormat(parameters.codec_id))
    return {Action::Refuse, "its sound is in a format Kestrune does not know"};
  if (CopyableAudio(parameters.codec_id)) return {Action::Copy, ""};
  if (avcodec_find_decoder(parameters.codec_id)) return {Action::DecodeToPcm, ""};
  return {Action::Refuse, "its sound is in a format (" + std::string(avcodec_get_name(parameters.codec_id)) +
                              ") that Kestrune cannot read"};
}

StreamPlan PlanVideo(const AVCodecParameters& parameters) {
  if (UnknownFormat(parameters.codec_id))
    return {Action::Refuse, "its video is in a format Kestrune does not know"};
  if (avformat_query_codec(av_guess_format("mov", nullptr, nullptr), parameters.codec_id,
                           FF_COMPLIANCE_NORMAL) == 1)
    return {Action::Copy, ""};
  return {Action::Refuse, "its video format (" + std::string(avcodec_get_name(parameters.codec_id)) +
                              ") cannot be stored in a QuickTime movie without converting it"};
}

}  // namespace

StreamPlan PlanFor(const AVStream& stream) {
  const AVCodecParameters& parameters = *stream.codecpar;
  // Cover art: the 'mov' muxer has nowhere to put it in a QuickTime movie.
  if (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) return {Action::Drop, ""};
  switch (parameters.codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      return PlanAudio(parameters);
    case AVMEDIA_TYPE_VIDEO:
      return PlanVideo(parameters);
    case AVMEDIA_TYPE_SUBTITLE:
      return {parameters.codec_id == AV_CODEC_ID_MOV_TEXT ? Action::Copy : Action::Drop, ""};
    default:
      // Chapter text and timecode tracks come back through the chapter list and the timecode tag.
      return {Action::Drop, ""};
  }
}

}  // namespace platform::movie
