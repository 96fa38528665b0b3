// Records what the input facet asks to speak, each "text|status|pronunciation|caller", so a
// case can compare the speech a hover or a row asked for.
#pragma once

#include "core/LectavoMod.h"
#include "input/InputFacet.h"

#include <QString>
#include <QStringList>

class frmMain;

inline void recordSpeech(frmMain &w, QStringList &into)
{
    facets::input(w).needs.SpeakIt = [&into](const QString &text, LectavoMod::VoiceStatus status,
                                         bool pronunciation, const QString &caller) {
        into << QStringLiteral("%1|%2|%3|%4")
                    .arg(text)
                    .arg(int(status))
                    .arg(QLatin1String(pronunciation ? "true" : "false"), caller);
    };
}
