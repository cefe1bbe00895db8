#pragma once

#include "PingbellExport.h"

#include <QString>
#include <functional>

class QWidget;

// The library's two platform services: keeping a popup above other windows
// and playing a notice's sound.
namespace modNotify {

// Puts the window at the top of the always-on-top order without moving or
// resizing it. Needs a window manager that honours the request (X11, XWayland).
void SetTopMost(QWidget* window);

// Plays a sound file without waiting for it. An empty path, a missing or empty
// file, an unplayable file or a machine without an audio device play nothing:
// never a default sound, never a message.
void PlayNotificationSound(const QString& path);

// Where a playable file goes; the default plays it through the audio device.
// Tests put a recorder here. An empty function restores the default; the
// previous output is returned.
using SoundOutput = std::function<void(const QString& path)>;
PINGBELL_EXPORT SoundOutput SetSoundOutput(SoundOutput output);

} // namespace modNotify
