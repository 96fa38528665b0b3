// The scan options of the settings pane: greying the result options, passing the chosen scan
// language on, and filling the scan-language pop-up from the resources.
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "scanning/OcrFacet.h"
#include "scanning/OcravoMod.h"

#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>

namespace {

// The profile language as the names file and the default table know it.
QString profileLanguage()
{
    QString code = GlobalMod::state().appLanguage.toLower();
    if (code != QLatin1String("en-gb") && code != QLatin1String("en")
        && code != QLatin1String("pt-br"))
        code = code.size() < 2 ? QStringLiteral("en-gb") : code.left(2);
    static const QStringList known = { "en-gb", "en", "fr", "nl", "pt-br", "de", "pl", "no", "nb",
        "nn", "es", "pt", "it", "da", "sv", "he", "fi", "ar", "ko", "cz", "cs", "cy" };
    return known.contains(code) ? code : QStringLiteral("en-gb");
}

std::int64_t defaultLanguageNumber(const QString &profile)
{
    const QString two = profile.left(2);
    if (two == QLatin1String("pt"))
        return profile == QLatin1String("pt") ? 9 : 45;
    // The bridge's table, with Welsh.
    if (two == QLatin1String("cy"))
        return 113;
    return OcravoMod::GetDefaultScanIndex(two);
}

bool isScanLanguageKey(const QString &text)
{
    return text.size() > 12 && text.startsWith(QStringLiteral("OCR Language"), Qt::CaseInsensitive);
}

// The text of a node's first child; an element without one is a damaged file.
QString firstChildText(const fw::XMLNode &node)
{
    const fw::XMLNode child = node.FirstChild();
    if (child.isNull())
        throw fw::NilObjectError(QStringLiteral("<") + node.Name() + QStringLiteral("> is empty"));
    return child.Value();
}

void hideRow(fw::DesktopPopupMenu &popup, int row)
{
    auto *box = qobject_cast<QComboBox *>(popup.widget());
    if (!box)
        return;
    if (auto *view = qobject_cast<QListView *>(box->view()))
        view->setRowHidden(row, true);
    // The arrow keys step over rows that cannot be chosen.
    if (auto *model = qobject_cast<QStandardItemModel *>(box->model()))
        model->item(row)->setEnabled(false);
}

// Adds one row per scan-language entry of the names file, walking it as the file is laid out:
// entries whose first child is their key, then their "content" names.
void fillRows(fw::DesktopPopupMenu &popup, const fw::FolderItem &file, const QString &nameLanguage)
{
    fw::XMLDocument doc;
    doc.LoadXml(file);
    fw::XMLNode current = doc.DocumentElement();
    while (!current.isNull()) {
        current = current.FirstChild();
        if (current.isNull())
            throw fw::NilObjectError(QStringLiteral("An entry without a key"));
        if (current.Name() != QLatin1String("key"))
            continue;
        const fw::XMLNode key = current;
        if (isScanLanguageKey(firstChildText(key))) {
            QString name, english;
            for (fw::XMLNode n = key.NextSibling(); !n.isNull(); n = n.NextSibling()) {
                if (n.Name() != QLatin1String("content"))
                    continue;
                const QString language = n.GetAttribute(QStringLiteral("language"));
                if (fw::textEquals(language, nameLanguage)) {
                    name = firstChildText(n);
                    break;
                }
                if (english.isEmpty() && fw::textEquals(language, QStringLiteral("en-gb")))
                    english = firstChildText(n);
            }
            // An entry without a name in the interface language still takes its row, so every
            // later row keeps its language number.
            if (name.isEmpty())
                name = english.isEmpty() ? firstChildText(key) : english;
            popup.AddRow(name);
            // "-" is a number the OCR application has no language for: its row stays, so later
            // rows keep their numbers, but is neither listed nor chosen.
            if (name == QLatin1String("-"))
                hideRow(popup, popup.LastRowIndex());
        }
        current = key.Parent().NextSibling();
    }
}

}  // namespace

void OcrFacet::connectOcrControls()
{
    links.scanControls.chkViewResult.ValueChanged = [this] {
        chkViewResult_ValueChanged();
    };
    links.scanControls.cboOmnipageLanguage.SelectionChanged = [this](int) {
        cboOmnipageLanguage_SelectionChanged();
    };
}

void OcrFacet::chkViewResult_ValueChanged()
{
    fw::guard("frmMain.chkViewResult.ValueChanged", [&] {
        if (links.scanControls.chkViewResult.Value()) {
            links.scanControls.lblViewResult.setEnabled(true);
            links.scanControls.lblViewResult.setTextColor(
                links.scanControls.lblScanResult.TextColor());
            links.scanControls.optOpenScan(0).setEnabled(true);
            // Before the start-up has looked for the PDF reader it counts as not installed.
            links.scanControls.optOpenScan(1).setEnabled(
                !links.installedSoftware.folivoFile.isNull()
                && links.installedSoftware.folivoFile.Exists());
        } else {
            links.scanControls.lblViewResult.setEnabled(false);
            links.scanControls.lblViewResult.setTextColor(
                fw::isDarkMode() ? fw::Color::RGB(128, 128, 128) : fw::Color::RGB(170, 170, 170));
            links.scanControls.optOpenScan(0).setEnabled(false);
            links.scanControls.optOpenScan(1).setEnabled(false);
        }
    });
}

void OcrFacet::cboOmnipageLanguage_SelectionChanged()
{
    fw::guard("frmMain.cboOmnipageLanguage.SelectionChanged", [&] {
        if (links.launch.loading)
            return;
        const std::int64_t index = links.scanControls.cboOmnipageLanguage.SelectedRowIndex();
        // The OCR application reads its language from its own preferences at its start.
        const std::shared_ptr<macos::NSUserDefaultsMBS> ocr
            = macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Ocravo"));
        ocr->setIntegerValue(QStringLiteral("scanlanguage"), index);
        ocr->synchronize();
        OcravoMod::state().selectedLanguageIndex = index;
    });
}

void OcrFacet::AddScanLanguages()
{
    fw::guard("frmMain.AddScanLanguages", [&] {
        const QString profile = profileLanguage();
        QString nameLanguage = GlobalMod::strLanguage().toLower();
        if (nameLanguage == QLatin1String("nb") || nameLanguage == QLatin1String("nn"))
            nameLanguage = QStringLiteral("no");
        const fw::FolderItem names
            = fw::SpecialFolder::Resources().Child(QStringLiteral("OCRLanguageTranslations.xml"));
        // Rows are filled once: a change of profile keeps them.
        if (!links.languages.switchingLanguageProfiles && names.Exists())
            fillRows(links.scanControls.cboOmnipageLanguage, names, nameLanguage);
        if (!links.settingsLoading.userPrefs)
            throw fw::NilObjectError(QStringLiteral("There is no preferences store"));
        const std::optional<QVariantMap> stored
            = links.settingsLoading.userPrefs->dictionaryForKey(GlobalMod::state().appLanguage);
        if (!stored)
            throw fw::NilObjectError(QStringLiteral("The profile has no settings"));
        bool ok = false;
        std::int64_t number = stored->value(QStringLiteral("scanlanguage"), -1).toLongLong(&ok);
        if (!ok)
            number = -1;
        if (number == -1)
            number = defaultLanguageNumber(profile);
        if (number >= 0 && number < links.scanControls.cboOmnipageLanguage.RowCount()) {
            links.scanControls.cboOmnipageLanguage.setSelectedRowIndex(static_cast<int>(number));
            OcravoMod::state().selectedLanguageIndex
                = links.scanControls.cboOmnipageLanguage.SelectedRowIndex();
        }
    });
}
