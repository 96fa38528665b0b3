// The user's exceptions during a check: ignoring a word for the run, accepting it as correct
// (also in Word's custom dictionary), and a correction of the user's own.
#include "analytics/GoogleAnalyticsMod.h"
#include "checking/SpellingMod.h"
#include "checking/SpellingModParts.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Guard.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "prediction/frmInput.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"

#include <QFile>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace SpellingMod {

namespace {

using LectavoMod::CurrentApplications;

macos::NSSpellCheckerMBS &readySpeller()
{
    SetupSpeller(false);
    if (!spellChecker)
        throw fw::NilObjectError(QStringLiteral("There is no spell checker"));
    return *spellChecker;
}

// A line of its own in the dictionary file: a carriage return or line feed inside the word
// would add lines of its own, and other control characters have no place in a word.
bool holdsControlCharacter(const QString &word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
}

// What goes before the new line so that it stands on a line of its own: nothing after CR LF
// (or a line feed alone, a line end all the same), in an empty file or after a lone byte-order
// mark; LF after a lone CR; else CR LF.
QByteArray lineEndBefore(const QByteArray &utf16le)
{
    static const QByteArray cr("\r\0", 2);
    static const QByteArray lf("\n\0", 2);
    static const QByteArray bom("\xFF\xFE", 2);
    if (utf16le.isEmpty() || utf16le == bom || utf16le.endsWith(lf))
        return {};
    if (utf16le.endsWith(cr))
        return lf;
    return cr + lf;
}

}  // namespace

void IgnoreAllSpelling(const QString &word)
{
    fw::guard("SpellingMod.IgnoreAllSpelling", [&] {
        spellCheckIgnoreList.append(word.toLower());
        if (currentAppFocused != CurrentApplications::Word) {
            readySpeller().ignoreWord(word);
            MoveToNextError(false);
        } else {
            MoveToNextError(true);
        }
    });
}

void AddFalseMisspelling(const QString &word)
{
    fw::guard("SpellingMod.AddFalseMisspelling", [&] {
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SpellcheckExceptionAdded"),
            QStringLiteral("Feature"), QStringLiteral("Spellcheck"));
        if (word.isEmpty())
            return;
        if (!readySpeller().learnWord(word)) {
            GlobalMod::DebugPrint(fw::failureLine("SpellingMod.AddFalseMisspelling", EIO,
                QStringLiteral("The personal word list could not be written: the word is "
                               "accepted for this run only")));
        }
        if (currentAppFocused == CurrentApplications::Word)
            AddWordToCustomWordDictionary(word);
        MoveToNextError(true);
    });
}

void AddSpellingSuggestion()
{
    fw::guard("SpellingMod.AddSpellingSuggestion", [&] {
        facets::readingClipboard().SwitchToApp(GlobalMod::state().appTitle);
        frmInput::OpenForSpellingSuggestion();
    });
}

void AddWordToCustomWordDictionary(const QString &word)
{
    fw::guard("SpellingMod.AddWordToCustomWordDictionary", [&] {
        if (word.isEmpty())
            throw fw::Error(EINVAL, QStringLiteral("There is no word to add"));
        if (holdsControlCharacter(word))
            throw fw::Error(
                EINVAL, QStringLiteral("The word holds a control character and is not added"));
        QStringList lines = CustomDictionaryScript();
        const QString path = GlobalMod::RunApplescript(lines);
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.AddWordToCustomWordDictionary editing: ") + path);
        if (!path.isEmpty()) {
            if (!path.startsWith(u'/'))
                throw fw::Error(EINVAL, QStringLiteral("Word named no full path"));
            struct stat st
            { };
            // A link is followed to the file it names; a link that names nothing is no file.
            if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
                const fw::FolderItem file(path);
                // Only a regular file is read (a pipe or a device raises), and so written.
                const QByteArray before = fw::readFileBytes(file);
                if (before.size() % 2 != 0)
                    throw fw::Error(EINVAL,
                        QStringLiteral("The dictionary is no UTF-16 text and is left as it is"));
                QStringEncoder encoder(QStringConverter::Utf16LE);
                QByteArray after = before + lineEndBefore(before);
                after += encoder.encode(word);
                after += QByteArray("\r\0\n\0", 4);
                // Written whole and renamed over it (a link stays, the file it names is
                // replaced), so a failure leaves the earlier content as it was.
                fw::writeFileAtomically(file, after);
                // Only a dictionary that changed needs Word to take it up again.
                bNeedToResetSpelling = true;
            } else if (errno != ENOENT && errno != ENOTDIR) {
                throw fw::IOError(errno,
                    QStringLiteral("The dictionary cannot be reached: ")
                        + QString::fromUtf8(std::strerror(errno)));
            }
        }
    });
}

QStringList CustomDictionaryScript()
{
    struct Line
    {
        int blanks;
        const char *text;
    };
    static const Line script[] = {
        { 0, "try" },
        { 3, "tell application \"Microsoft Word\"" },
        { 6, "set strtext to \"\"" },
        { 6, "set numberOfDictionaries to number of dictionary" },
        { 6, "if numberOfDictionaries is greater than 1 then" },
        { 8, "set languageOfText to language ID of selection as text" },
        { 8, "set counter to 1" },
        { 8, "repeat numberOfDictionaries times" },
        { 10, "set languageOfDictionary to (language ID of dictionary counter as text)" },
        { 10,
            "if languageOfDictionary is equal to languageOfText or languageOfDictionary is equal "
            "to \"language none\" then" },
        { 12,
            "set strtext to POSIX path of ((path of dictionary counter as text) & \":\" & (name "
            "of dictionary counter))" },
        { 12, "return" },
        { 12, "exit repeat" },
        { 10, "end if" },
        { 10, "set counter to counter + 1" },
        { 8, "end repeat" },
        { 6, "else" },
        { 8,
            "set strtext to POSIX path of ((path of dictionary 1 as text) & \":\" & (name of "
            "dictionary 1))" },
        { 8, "return" },
        { 6, "end if" },
        { 3, "end tell" },
        { 0, "end try" },
    };
    QStringList lines;
    for (const Line &line : script)
        lines.append(QString(line.blanks, u' ') + QString::fromUtf8(line.text));
    return lines;
}

}  // namespace SpellingMod
