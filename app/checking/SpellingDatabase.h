// What every writer of user spelling pairs into a profile's spelling database shares: the date
// text of a pair and the sub-language a pair is written under. Main thread only.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace spellingdb {

// The date text a pair is stored with: day, month and four-digit year without leading zeros,
// separated by "/" (the fifth of March 2024 is "5/3/2024").
QString lastMadeText(const QDate &date);
// The same for today's local date (the program's clock).
QString lastMadeToday();

// The interface language's code when it differs (letter case ignored) from the active
// profile's: pairs are then written under it. Nothing when the two are the same.
std::optional<QString> subLanguage();

}  // namespace spellingdb
