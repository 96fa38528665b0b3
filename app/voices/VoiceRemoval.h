// Which files and folders on disk belong to the chosen engine voices, and their removal. The
// items are found by whole names, never by a part of a name: a Cerence voice is its folder in
// a language folder of "speech" (or, in the engine's language layout, the files of
// "components" and "ve" that carry the identifier as one "_"-separated piece); an Acapela
// voice is its entry in its voice folder, or the voice folder and its language folder when it
// is the folder's only voice. Every count is taken before anything is removed.
#pragma once

#include "reading/TTSVoice.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace voices {

struct VoiceToRemove
{
    VoiceTypes voiceType = VoiceTypes::System;
    QString voiceID;
};

// The items of the voices, in the voices' order, each once. Identifiers shorter than two
// characters find nothing. Other engines' voices are passed over.
QStringList collectVoiceItems(const std::vector<VoiceToRemove> &voices,
    const QString &cerenceFolder, const QString &acapelaFolder);

// An item that could not be removed: its path, the errno of the failure (0 when it was
// refused, not being inside the root) and why, for the log.
struct NotRemoved
{
    QString item;
    int error = 0;
    QString why;
};
// Whether the failure means that the user may not change the folder (an administrator may).
bool needsAdministrator(const NotRemoved &failure);

// Removes each item inside root (links unlinked, never followed); the items that could not be
// removed are given back, each logged as a failure line.
std::vector<NotRemoved> removeVoiceItems(const QStringList &items, const QString &root);

}  // namespace voices
