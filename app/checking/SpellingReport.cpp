// The spelling report "spellingsReport.xml" of the active profile: reading it at each settings
// load, counting the corrections made in documents, and writing it back whole by
// write-then-rename. A report that cannot be read is never lost: a damaged one is set aside
// under another name before a new one starts, and one that cannot be reached stays as it is and
// is not written over in that run.
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"

#include <limits>
#include <sys/stat.h>

namespace {

// Whether the report's entry holds nothing to keep: an empty file, or a link to one.
bool holdsNothing(const fw::FolderItem &entry)
{
    struct stat st
    { };
    return ::stat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

void writeNewReport(const fw::FolderItem &file)
{
    const auto out = fw::TextOutputStream::Create(file);
    out->WriteLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    out->WriteLine(QStringLiteral("<SpellingCorrections></SpellingCorrections>"));
    out->Close();
}

// The text of an entry's first child element of that name; raises when there is none, or it
// holds no text (the entry is damaged).
QString partOf(const fw::XMLNode &entry, const QString &name)
{
    const std::vector<fw::XMLNode> found = entry.ChildElements(name);
    const QString text = found.empty() ? QString() : found.front().Text();
    if (text.isEmpty()) {
        throw fw::NilObjectError(
            QStringLiteral("An entry of the spelling report has no “%1” text").arg(name));
    }
    return text;
}

// A score that is no whole number of at least one still stands for one recording.
std::int64_t scoreOf(const fw::XMLNode &entry)
{
    bool ok = false;
    const qlonglong score = entry.GetAttribute(QStringLiteral("score")).toLongLong(&ok);
    return ok && score >= 1 ? std::int64_t(score) : 1;
}

}  // namespace

void SpellingDataFacet::LoadSpellingXML()
{
    fw::guard("frmMain.LoadSpellingXML", [&] {
        if (!links.settingsTabs.tabCheckShowing || !links.settingsTabs.tabCheckSpellingsShowing)
            return;
        // The entry itself: what is removed or set aside is the profile's own, never what a
        // link there names (a file elsewhere, or a device).
        spellingsReportFile = settingsload::entryIn(
            links.settingsStoring.appSupportFolder.Child(GlobalMod::state().appLanguage),
            QStringLiteral("spellingsReport.xml"));
        // Until this profile's report is read, no report is in memory: another profile's, or
        // one that was not read from this file, must never be saved over it.
        spellingsReportXMLDoc.reset();
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (holdsNothing(spellingsReportFile))
                spellingsReportFile.Remove();  // nothing in it to keep: made afresh
            if (!spellingsReportFile.Exists())
                writeNewReport(spellingsReportFile);
            if (!spellingsReportFile.Exists())
                return;
            GlobalMod::DebugPrint(QStringLiteral("Reading spelling report file (1): ")
                + spellingsReportFile.NativePath());
            try {
                const QString text = settingsload::readText(spellingsReportFile);
                auto doc = std::make_shared<fw::XMLDocument>();
                if (!text.isEmpty())
                    doc->LoadXml(text);
                spellingsReportXMLDoc = std::move(doc);
                return;
            } catch (const fw::IOError &) {
                // The file cannot be reached now: it stays for the next start.
                throw;
            } catch (const fw::Error &e) {
                if (attempt > 0)
                    throw;
                // A report that is not readable XML is kept under another name; a new one
                // starts.
                if (settingsload::setAside(spellingsReportFile, "frmMain.LoadSpellingXML",
                        e.number(),
                        QStringLiteral("The spelling report cannot be read: ") + e.message())
                        .isNull())
                    return;
            }
        }
    });
}

void SpellingDataFacet::UpdateSpellingsReportData(
    const QString &misspelling, const QString &correction, bool add)
{
    fw::guard("frmMain.UpdateSpellingsReportData", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.UpdateSpellingsReportData: ") + misspelling
            + QStringLiteral(" = ") + correction + QStringLiteral(" (")
            + (add ? QStringLiteral("True") : QStringLiteral("False")) + QStringLiteral(")"));
        const QString from = fw::trim(misspelling.toLower());
        const QString to = fw::trim(correction.toLower());
        if (from.isEmpty() || to.isEmpty())
            return;
        if (!links.settingsTabs.tabCheckShowing || !links.settingsTabs.tabCheckSpellingsShowing)
            return;  // this edition keeps no report
        if (!spellingsReportXMLDoc)
            throw fw::NilObjectError(QStringLiteral("No spelling report is loaded"));
        fw::XMLNode root = spellingsReportXMLDoc->DocumentElement();
        if (root.isNull())
            throw fw::NilObjectError(QStringLiteral("The spelling report has no root element"));

        fw::XMLNode found;
        for (const fw::XMLNode &entry : root.ChildElements(QStringLiteral("correction"))) {
            if (fw::textEquals(partOf(entry, QStringLiteral("from")), from)
                && fw::textEquals(partOf(entry, QStringLiteral("to")), to)) {
                found = entry;
                break;
            }
        }
        if (!add) {
            if (found.isNull())
                return;
            GlobalMod::DebugPrint(QStringLiteral("frmMain.UpdateSpellingsReportData FOUND"));
            root.RemoveChild(found);
            return;
        }
        if (!found.isNull()) {
            const std::int64_t score = scoreOf(found);
            found.SetAttribute(QStringLiteral("score"),
                QString::number(
                    score == std::numeric_limits<std::int64_t>::max() ? score : score + 1));
            return;
        }
        fw::XMLDocument &doc = *spellingsReportXMLDoc;
        fw::XMLNode entry = root.AppendChild(doc.CreateElement(QStringLiteral("correction")));
        entry.SetAttribute(QStringLiteral("score"), QStringLiteral("1"));
        entry.AppendChild(doc.CreateElement(QStringLiteral("from")))
            .AppendChild(doc.CreateTextNode(from));
        entry.AppendChild(doc.CreateElement(QStringLiteral("to")))
            .AppendChild(doc.CreateTextNode(to));
    });
}

bool SpellingDataFacet::SaveSpellingsReport(const char *tag)
{
    return fw::guard(
        tag,
        [&] {
            if (!links.settingsTabs.tabCheckShowing || !links.settingsTabs.tabCheckSpellingsShowing
                || !spellingsReportXMLDoc || spellingsReportFile.isNull())
                return false;
            spellingsReportXMLDoc->SaveXml(spellingsReportFile);
            return true;
        },
        false);
}
