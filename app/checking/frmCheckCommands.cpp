// The Check window's commands: each reads the word and the user's choice from the window and
// hands them to the session, and touches nothing of the window afterwards, since the session
// may already have closed it and opened the next one.
#include "analytics/GoogleAnalyticsMod.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/macos/Workspace.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace frmCheck {

namespace {

void sendSpellcheckEvent(const QString &name)
{
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        name, QStringLiteral("Feature"), QStringLiteral("Spellcheck"), std::nullopt);
}

}  // namespace

void Window::btnNextHp_Pressed()
{
    fw::guard("frmCheck.btnNextHp.Pressed", [&] {
        SpellingMod::MoveToNextError(true);
    });
}

void Window::btnNextSp_Pressed()
{
    // "Ignore" moves past the word like "Next"; it adds the word to no list.
    fw::guard("frmCheck.btnNextSp.Pressed", [&] {
        SpellingMod::MoveToNextError(true);
    });
}

void Window::btnChangeHp_Pressed()
{
    fw::guard("frmCheck.btnChangeHp.Pressed", [&] {
        if (lstAlternativesHp.SelectedRowText().isEmpty())
            return;
        const QString word = txtWordHp.Text();
        const QString homophone = lstAlternativesHp.SelectedRowText();
        SpellingMod::UnhighlightCurrentWord();
        SpellingMod::ChangeWord(word, homophone, SpellingMod::CheckItemTypes::Homophone);
    });
}

void Window::btnChangeDi_Pressed()
{
    fw::guard("frmCheck.btnChangeDi.Pressed", [&] {
        const QString word = txtWordDi.Text();
        const QString lookup = SpellingMod::currentselectedword;
        if (lookup == word)
            return;
        SpellingMod::UnhighlightCurrentWord();
        SpellingMod::ChangeWord(word, lookup, SpellingMod::CheckItemTypes::Meaning);
    });
}

void Window::btnChangeSp_Pressed()
{
    fw::guard("frmCheck.btnChangeSp.Pressed", [&] {
        sendSpellcheckEvent(QStringLiteral("SpellcheckReplaced"));
        const QString word = txtWordSp.Text();
        // The caption alone tells a repeated word, which the change deletes.
        const bool deletes = btnChangeSp.Caption() != App::strChange();
        SpellingMod::ChangeWord(word, deletes ? QString() : SpellingMod::currentselectedword,
            SpellingMod::CheckItemTypes::Spelling);
    });
}

void Window::btnChangeAllSp_Pressed()
{
    fw::guard("frmCheck.btnChangeAllSp.Pressed", [&] {
        sendSpellcheckEvent(QStringLiteral("SpellcheckReplaced"));
        const QString word = txtWordSp.Text();
        // The selected suggestion, not the lookup word: a synonym looked up after it is no
        // change for every later error of the word.
        const QString suggestion = lstAlternativesSp.SelectedRowText();
        if (suggestion.isEmpty())
            return;
        SpellingMod::ChangeAllWords(word, suggestion);
    });
}

void Window::btnIgnoreAllSp_Pressed()
{
    fw::guard("frmCheck.btnIgnoreAllSp.Pressed", [&] {
        SpellingMod::IgnoreAllSpelling(txtWordSp.Text());
    });
}

void Window::btnIgnoreAllHp_Pressed()
{
    fw::guard("frmCheck.btnIgnoreAllHp.Pressed", [&] {
        SpellingMod::IgnoreHomophone(txtWordHp.Text());
    });
}

bool Window::cnvAddSpellingSuggestion_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    // The action belongs to the press: no drag or release follows.
    fw::guard("frmCheck.cnvAddSpellingSuggestion.MouseDown", [&] {
        SpellingMod::AddSpellingSuggestion();
    });
    return false;
}

bool Window::cnvAddFalseMisspelling_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    fw::guard("frmCheck.cnvAddFalseMisspelling.MouseDown", [&] {
        SpellingMod::AddFalseMisspelling(txtWordSp.Text());
    });
    return false;
}

void Window::btnDictionary_Pressed()
{
    fw::guard("frmCheck.btnDictionary.Pressed", [&] {
        const QString address = DictionaryAddress(SpellingMod::currentselectedword);
        // Without a dictionary application the definition in the side pane is all there is.
        if (!DesktopHasDictionaryHandler()) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmCheck.btnDictionary: no application opens dict: addresses"));
            return;
        }
        macos::Workspace::openAddress(address);
    });
}

void Window::btnSpellCheckAll_Pressed()
{
    fw::guard("frmCheck.btnSpellCheckAll.Pressed", [&] {
        SpellingMod::StopCheck(true);
        SpellingMod::currentCheckMode = SpellingMod::CheckModes::SpellingAll;
        sendSpellcheckEvent(QStringLiteral("SpellcheckAllSelected "));
        SpellingMod::LaunchCheck(SpellingMod::currentCheckMode, SpellingMod::currentAppFocused);
    });
}

void Window::PressClose()
{
    fw::guard("frmCheck.PressClose", [&] {
        SpellingMod::StopCheck(true);
    });
}

QString DictionaryAddress(const QString &word)
{
    return QStringLiteral("dict://") + QString::fromLatin1(word.toUtf8().toPercentEncoding());
}

bool DesktopHasDictionaryHandler(const QStringList &applicationFolders)
{
    for (const QString &folder : applicationFolders) {
        const QDir dir(folder);
        const QStringList entries
            = dir.entryList(QStringList { QStringLiteral("*.desktop") }, QDir::Files);
        for (const QString &name : entries) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (!line.startsWith(QLatin1String("MimeType=")))
                    continue;
                const QStringList types = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
                if (types.contains(QLatin1String("x-scheme-handler/dict")))
                    return true;
            }
        }
    }
    return false;
}

bool DesktopHasDictionaryHandler()
{
    if (dictionaryHandlerFolders)
        return DesktopHasDictionaryHandler(*dictionaryHandlerFolders);
    return DesktopHasDictionaryHandler(
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
}

}  // namespace frmCheck
