// One compound-word error of a language, as "CompoundWords.xml" gives it.
#pragma once

#include <QString>

struct CompoundWord
{
    QString incorrect;  // the wrong form, as a text contains it (it can be two words)
    QString correct;  // the correct form
    QString example;  // the correct form in use
};
