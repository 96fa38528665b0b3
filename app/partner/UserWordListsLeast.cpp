// The user word lists in memory, until the partner issue stores them.
#include "partner/UserWordListsLeast.h"

#include "core/GlobalMod.h"
#include "platform/framework/Text.h"

namespace userwordlists {

bool DoesUserWordListWordExist(const QString &listID, const QString &word)
{
    // Looked up with find, since operator[] would add an empty list for each unknown identifier
    // asked about. An unknown list holds no word.
    const auto it = lists.find(listID);
    if (it == lists.end())
        return false;
    for (const QString &w : it->second.words) {
        if (fw::textEquals(w, word))
            return true;
    }
    return false;
}

void AddUserWordListWord(const QString &listID, const QString &word)
{
    // An identifier not in the map gets a new list without a name. Nothing is checked for
    // duplicates here, so callers ask DoesUserWordListWordExist first.
    lists[listID].words.append(word);
    GlobalMod::DebugPrint(
        QStringLiteral("frmMain.AddUserWordListWord %1 (kept for this run only)").arg(listID));
}

bool DoesUserWordListExist(const QString &name)
{
    for (const auto &[id, list] : lists) {
        if (fw::textEquals(list.name, name))
            return true;
    }
    return false;
}

QString AddUserWordList(const QString &name)
{
    // The number is the count plus one: with two lists held, the next is cat_3. Erasing a single
    // list from the map would let a number come round again and rename an existing list.
    const QString id = QStringLiteral("cat_") + QString::number(lists.size() + 1);
    lists[id].name = name;
    GlobalMod::DebugPrint(
        QStringLiteral("frmMain.AddUserWordList %1 (kept for this run only)").arg(id));
    return id;
}

}  // namespace userwordlists
