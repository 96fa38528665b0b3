// The partner edition's user word lists as far as the one-line input window adds to them,
// until the partner issue builds them over their XML document: the lists are kept in memory
// for the run, each add is logged as not stored yet. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace userwordlists {

// The lists by identifier, each with its name and words (the tests' reset empties them).
struct List
{
    QString name;
    QStringList words;
};
inline std::map<QString, List> lists;

// Whether the list of that identifier holds the word, compared without regard to case.
bool DoesUserWordListWordExist(const QString &listID, const QString &word);
void AddUserWordListWord(const QString &listID, const QString &word);
// Whether a list of that name exists, compared without regard to case.
bool DoesUserWordListExist(const QString &name);
// Makes a list of that name; its identifier.
QString AddUserWordList(const QString &name);

}  // namespace userwordlists
