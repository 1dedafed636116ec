/*
 * Holds the seven accepted file types as globals. Build fills in and registers them, and Release
 * resets them. Build has to run before anything reads their Name, such as the list's drop setup.
 */
#include "app/FileTypes.h"

namespace FileTypes {

platform::FileType pVideoQuicktime;
platform::FileType pVideoMp4;
platform::FileType pVideoXM4v;
platform::FileType pAudioXM4a;
platform::FileType pAudioXMp3;
platform::FileType pAudioAiff;
platform::FileType pAudioXWav;

namespace {

void Make(platform::FileType& type, const char* name, const char* extensions, const char* macType,
          const char* macCreator) {
  // Starting from a default type clears anything left from an earlier Build before the fields are
  // set and the type is registered.
  type = platform::FileType();
  type.Name = name;
  type.Extensions = extensions;
  type.MacType = macType;
  type.MacCreator = macCreator;
  type.Register();
}

}  // namespace

void Build() {
  Make(pVideoQuicktime, "video/quicktime", ".moov;.mov;.qt", "MooV", "TVOD");
  Make(pVideoMp4, "video/mp4", ".mp4;.mpg4", "mpg4", "");
  Make(pVideoXM4v, "video/x-m4v", ".m4v", "M4V", "");
  Make(pAudioXM4a, "audio/x-m4a", ".m4a", "M4A", "");
  Make(pAudioXMp3, "audio/x-mp3", ".mp3", "Mp3", "");
  Make(pAudioAiff, "audio/x-aiff", ".aif;.aiff;.aifc", "AIFF", "");
  Make(pAudioXWav, "audio/x-wav", ".wav", "WAV", "");
}

// Each global goes back to a default type, and then every registration is dropped.
void Release() {
  for (platform::FileType* type :
       {&pVideoQuicktime, &pVideoMp4, &pVideoXM4v, &pAudioXM4a, &pAudioXMp3, &pAudioAiff, &pAudioXWav})
    *type = platform::FileType();
  platform::FileType::UnregisterAll();
}

}  // namespace FileTypes
