// Qt's catalogue for the interface language, with our supplement behind it. Qt asks the
// translator installed last first, so the supplement goes in first and answers only what the
// catalogue leaves open: texts that Qt moved to a new context after a language's catalogue
// was made (the old context still holds them), and texts no catalogue of that language has.
#include "platform/framework/FrameworkTranslations.h"

#include "platform/framework/SystemLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <utility>

namespace fw {

namespace {

// Texts of Qt's dialogs that the Swedish catalogue lacks, as Qt 6.4 spells the sources.
struct OwnText
{
    const char *language;  // base language, as the interface language's code begins
    const char *context;
    const char *source;
    const char *text;  // UTF-8
};
constexpr OwnText ownTexts[] = {
    { "sv", "QFileDialog", "Look in:", "Leta i:" },
    { "sv", "QFileDialog", "Go back", "Gå tillbaka" },
    { "sv", "QFileDialog", "Go forward", "Gå framåt" },
    { "sv", "QFileDialog", "Go to the parent directory", "Gå till överliggande mapp" },
    { "sv", "QFileDialog", "Create a New Folder", "Skapa en ny mapp" },
    { "sv", "QFileDialog", "Change to list view mode", "Visa som lista" },
    { "sv", "QFileDialog", "Change to detail view mode", "Visa med detaljer" },
    { "sv", "QFileDialog", "Sidebar", "Sidopanel" },
    { "sv", "QFileDialog", "List of places and bookmarks", "Platser och bokmärken" },
    { "sv", "QFileDialog", "&New Folder", "&Ny mapp" },
    { "sv", "QFileDialog", "&Choose", "&Välj" },
    { "sv", "QFileDialog", "Recent Places", "Senaste platser" },
    { "sv", "QFileDialog", "Remove", "Ta bort" },
    { "sv", "QFileDialog", "Are you sure you want to delete '%1'?",
        "Vill du verkligen ta bort '%1'?" },
    { "sv", "QFileSystemModel", "Computer", "Dator" },
    { "sv", "QAbstractFileIconProvider", "Folder", "Mapp" },
    { "sv", "QAbstractFileIconProvider", "Shortcut", "Länk" },
    { "sv", "QFileSystemModel", "Invalid filename", "Ogiltigt filnamn" },
    { "sv", "QColorDialog", "Select Color", "Välj färg" },
    { "sv", "QColorDialog", "&Pick Screen Color", "&Hämta färg från skärmen" },
    { "sv", "QColorDialog", "Cursor at %1, %2\nPress ESC to cancel",
        "Markören vid %1, %2\nTryck på Esc för att avbryta" },
};

// Contexts that Qt renamed: the standard buttons' texts, the edit menu of text areas and the
// kinds of files in the file dialog.
constexpr std::pair<const char *, const char *> renamedContexts[] = {
    { "QPlatformTheme", "QDialogButtonBox" },
    { "QWidgetTextControl", "QTextControl" },
    { "QAbstractFileIconProvider", "QFileDialog" },
};

// "sv-SE", "sv_se" → "sv".
QString baseLanguage(const QString &language)
{
    QString code = language.trimmed().toLower();
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    return code.section(QLatin1Char('-'), 0, 0);
}

class Supplement : public QTranslator
{
public:
    Supplement(QString base, const QTranslator *catalogue)
        : base_(std::move(base))
        , catalogue_(catalogue)
    { }

    QString translate(
        const char *context, const char *source, const char *disambiguation, int n) const override
    {
        if (!context || !source)
            return {};
        if (catalogue_) {
            for (const auto &[now, before] : renamedContexts) {
                if (qstrcmp(context, now) != 0)
                    continue;
                const QString text = catalogue_->translate(before, source, disambiguation, n);
                if (!text.isEmpty())
                    return text;
            }
        }
        for (const OwnText &t : ownTexts) {
            if (base_ == QLatin1String(t.language) && qstrcmp(context, t.context) == 0
                && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        }
        return {};
    }
    bool isEmpty() const override { return false; }

private:
    QString base_;
    const QTranslator *catalogue_;
};

struct Installed
{
    std::unique_ptr<QTranslator> catalogue;
    std::unique_ptr<Supplement> supplement;
    QString language;
};

Installed &installed()
{
    static Installed i;
    return i;
}
}  // namespace

bool installFrameworkTranslations(const QString &language)
{
    removeFrameworkTranslations();
    const QString base = baseLanguage(language);
    if (base.isEmpty() || base == QLatin1String("en") || !QCoreApplication::instance())
        return false;
    Installed &i = installed();
    auto catalogue = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool found
        = catalogue->load(QLocale(base), QStringLiteral("qt"), QStringLiteral("_"), folder);
    if (!found) {
        systemLog(QStringLiteral("FrameworkTranslations: no catalogue of Qt's for \"") + language
            + QStringLiteral("\" in ") + folder
            + QStringLiteral("; the dialogs' own texts stay English where ours have none"));
        catalogue.reset();
    }
    i.supplement = std::make_unique<Supplement>(base, catalogue.get());
    QCoreApplication::installTranslator(i.supplement.get());
    if (catalogue) {
        i.catalogue = std::move(catalogue);
        QCoreApplication::installTranslator(i.catalogue.get());
    }
    i.language = language;
    return found;
}

QString frameworkTranslationsLanguage()
{
    return installed().language;
}

void removeFrameworkTranslations()
{
    Installed &i = installed();
    if (QCoreApplication::instance()) {
        if (i.catalogue)
            QCoreApplication::removeTranslator(i.catalogue.get());
        if (i.supplement)
            QCoreApplication::removeTranslator(i.supplement.get());
    }
    i = Installed {};
}

}  // namespace fw
