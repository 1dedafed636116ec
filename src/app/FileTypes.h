#pragma once
// The seven kinds of movie and audio file that the file list accepts.
#include "platform/desktop/FileType.h"

namespace FileTypes {

extern platform::FileType pVideoQuicktime;
extern platform::FileType pVideoMp4;
extern platform::FileType pVideoXM4v;
extern platform::FileType pAudioXM4a;
extern platform::FileType pAudioXMp3;
extern platform::FileType pAudioAiff;
extern platform::FileType pAudioXWav;

// Builds and registers the seven types, in order.
void Build();
void Release();

}  // namespace FileTypes
