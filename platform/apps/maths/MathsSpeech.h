// The formula tree read aloud the way a teacher reads it: "x squared plus 2 x plus 1", "the
// fraction a over b", "the square root of 2"; in Swedish "x i kvadrat", "a genom b",
// "kvadratroten ur 2". A construct of several parts that has more after it is closed in
// words ("end fraction"), so what follows is not heard as part of it.
#pragma once

#include "MathsTree.h"

namespace maths {

enum class Language { English, Swedish };

// The language of a two-letter locale: "sv" is Swedish, every other locale English.
Language languageOfLocale(const QString &locale);

QString speak(const Node &formula, Language language);

}  // namespace maths
