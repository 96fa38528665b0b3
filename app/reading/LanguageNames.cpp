// The language names of the voice list. The table is the interface texts'
// "App.strVoiceLanguage_<code>": a code matches its key without "-" and "_" ("en-GB", "en_gb"
// and "engb" alike), an English name its English text.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "reading/VoiceSelectionFacet.h"

QString VoiceSelectionFacet::GetLocalisedLanguageName(const QString &language)
{
    return fw::guard(
        "frmMain.GetLocalisedLanguageName",
        [&]() -> QString {
            static const QString prefix = QStringLiteral("App.strVoiceLanguage_");
            QString code = language.toLower();
            code.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
            for (const texts::TextConstant &t : texts::appConstants()) {
                const QString key = QString::fromLatin1(t.key);
                if (!key.startsWith(prefix))
                    continue;
                QString keyCode = key.mid(prefix.size()).toLower();
                keyCode.remove(QLatin1Char('_'));
                if (keyCode == code
                    || QString::fromUtf8(t.englishDefault).compare(language, Qt::CaseInsensitive)
                        == 0)
                    return t.read(QString());
            }
            GlobalMod::DebugPrint(
                QStringLiteral(
                    "frmMain.GetLocalisedLanguageName: Missing language translation for code ")
                + language);
            return language;
        },
        language);
}
