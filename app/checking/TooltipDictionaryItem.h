// One definition of a language's own dictionary, "TooltipDictionary.xml".
#pragma once

#include <QString>

struct TooltipDictionaryItem
{
    QString word;  // the word that is defined
    QString description;  // its definition; may be empty
};
