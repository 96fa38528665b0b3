// Import of the one-line input window: a plain-text word list, one word or phrase a line, in
// whatever encoding it was saved in, becomes a new prediction dictionary named after the file,
// which is then chosen. A name that is taken gets a number; the basic dictionary's name and
// existing dictionaries are never written into. A file that is no text is refused before
// anything is made; a line that cannot be a word is left out and counted. The dictionary is
// filled under a name of its own and takes its name only once the words are committed, so a
// failed or killed import leaves no dictionary behind; what a killed one leaves under that
// name is removed at the next start or import. The lines are cut and stored in slices
// with the event loop served between them, so a long list does not freeze the program.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"
#include "prediction/DictionaryWords.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/WordInputFiles.h"
#include "prediction/frmInput.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace {

constexpr char kTag[] = "frmInput.btnOther.Pressed";
constexpr int kMostNumbers = 100;
// Lines stored between two turns of the event loop: a few tens of milliseconds' work.
constexpr int kWordsPerSlice = 2000;

// The file's text. Raises fw::TextEncodingError for a file that is no text, and the reading's
// errors for one that cannot be read.
QString readWordList(const fw::FolderItem &file)
{
    const std::optional<QString> encoding = GlobalMod::GetEncodingFromFile(file);
    return dictionarywords::decodeWordList(fw::readFileBytes(file), encoding, file.Name());
}

// The first free dictionary name for base: base itself, else "base [n]" for the smallest n up
// to kMostNumbers; nothing when every one is taken.
std::optional<QString> freeName(const fw::FolderItem &folder, const QString &base)
{
    if (!wordinput::dictionaryNameTaken(folder, base))
        return base;
    for (int n = 1; n <= kMostNumbers; ++n) {
        const QString name = base + QStringLiteral(" [") + QString::number(n) + u']';
        if (!wordinput::dictionaryNameTaken(folder, name))
            return name;
    }
    return std::nullopt;
}

// The file and its journal, if there; a failure is logged.
void removeDictionaryFile(const fw::FolderItem &file)
{
    for (const QString &suffix : { QString(), QStringLiteral("-journal") }) {
        const fw::FolderItem item = file.Parent().Child(file.Name() + suffix);
        if (!item.Exists())
            continue;
        fw::guard(kTag, [&] {
            item.Remove();
        });
    }
}

}  // namespace

namespace wordinput {

int clearUnfinishedImports(const fw::FolderItem &folder)
{
    return fw::guard(
        kTag,
        [&] {
            const frmInput *input = frmInput::existing();
            if ((input && input->importing()) || folder.isNull())
                return 0;
            const QDir dir(folder.NativePath());
            int removed = 0;
            const QStringList names = dir.entryList(
                { QStringLiteral("*.db.importing"), QStringLiteral("*.db.importing-journal") },
                QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
            for (const QString &name : names) {
                // The patterns ignore case on some systems; the suffix counts as it is.
                if (!name.endsWith(QLatin1String(".db.importing"))
                    && !name.endsWith(QLatin1String(".db.importing-journal")))
                    continue;
                if (QFile::remove(dir.filePath(name)))
                    ++removed;
                else
                    GlobalMod::DebugPrint(QStringLiteral("frmInput.btnOther.Pressed Error (")
                        + QString::number(EACCES)
                        + QStringLiteral("): a file left by an unfinished import cannot be "
                                         "removed"));
            }
            if (removed > 0)
                GlobalMod::DebugPrint(QStringLiteral("frmInput.btnOther.Pressed: %1 files left by "
                                                     "imports that never ended were removed")
                                          .arg(removed));
            return removed;
        },
        0);
}

}  // namespace wordinput

void frmInput::btnOther_Pressed()
{
    fw::guard(kTag, [&] {
        if (inputType != LectavoMod::InputTypes::NewPredictionDictionary || importing_)
            return;
        Hide();
        frmMain &m = facets::mainWindow();
        fw::OpenFileDialog dialog;
        dialog.Title = App::strImport();
        // Word lists are mostly ".txt" files; one with another name may still be chosen.
        dialog.Filter = QStringLiteral("txt");
        dialog.AllowAnyFile = true;
        const fw::FolderItem last = facets::predictionSettings(m).predictionFileInputDirectory;
        dialog.InitialFolder
            = !last.isNull() && last.IsFolder() ? last : fw::SpecialFolder::Documents();
        const fw::FolderItem source = dialog.ShowModal();
        if (source.isNull())
            return;
        facets::predictionSettings(m).predictionFileInputDirectory = source.Parent();

        // From here on a failure is told and the window comes back, so that the user is not
        // left without a word of what happened.
        auto refuse = [&](const QString &message) {
            Show();
            showMessage(message);
        };
        QString text;
        try {
            text = readWordList(source);
        } catch (const fw::TextEncodingError &) {
            fw::detail::reportCurrentException(kTag);
            refuse(App::strWordListNotText());
            return;
        } catch (...) {
            fw::detail::reportCurrentException(kTag);
            refuse(App::strWordListNotImported());
            return;
        }

        const QString base = source.NameWithoutExtension();
        const QString whyNot = wordinput::whyNotADictionaryName(base + QStringLiteral(" [100]"));
        if (!whyNot.isEmpty()) {
            refuse(whyNot);
            return;
        }
        const fw::FolderItem folder = wordinput::predictionFolder();
        const std::optional<QString> name = freeName(folder, base);
        if (!name) {
            refuse(App::strFileExists());
            return;
        }
        // Filled under a name the chooser does not list; those left by imports that were
        // killed are of no use to anyone.
        wordinput::clearUnfinishedImports(folder);
        const fw::FolderItem filling
            = settingsload::entryIn(folder, *name + QStringLiteral(".db.importing"));
        facets::predictionDictionaries(m).CreatePredictionDatabase(filling);
        if (!filling.Exists()) {
            refuse(App::strDictionaryNotCreated());
            return;
        }

        // The openers of the window wait until the import has ended: its slices serve the
        // event loop, and the window must keep its mode and its place meanwhile.
        importing_ = true;
        struct Importing
        {
            bool &flag;
            ~Importing() { flag = false; }
        } importing { importing_ };
        bool quitting = false;
        dictionarywords::LineCounts counts;
        try {
            fw::SQLiteDatabase db;
            db.setDatabaseFile(filling);
            try {
                db.Connect();
                db.ExecuteSQL(QStringLiteral("BEGIN TRANSACTION"));
            } catch (const fw::DatabaseIOError &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmInput.btnOther.Pressed DB Error (1): ") + e.message());
            }
            // Line by line, so that the event loop is served while the list is cut too.
            fw::TextInputStream lines(std::move(text));
            int inSlice = 0;
            while (!lines.EndOfFile()) {
                if (++inSlice > kWordsPerSlice) {
                    inSlice = 1;
                    fw::doEvents();
                    if (App::shared().isQuitting) {
                        quitting = true;
                        break;
                    }
                }
                const std::optional<QString> found
                    = dictionarywords::wordOfLine(lines.ReadLine(), counts);
                if (!found)
                    continue;
                const QString &word = *found;
                try {
                    db.ExecuteKept(QStringLiteral("INSERT OR IGNORE INTO tbl_Prediction (text, "
                                                  "matchText, pronounce, score, userWord) VALUES "
                                                  "(?, ?, '', 1, 1)"),
                        { word, word });
                } catch (const fw::Error &e) {
                    GlobalMod::DebugPrint(
                        QStringLiteral("frmInput.btnOther.Pressed DB Error (2): ") + e.message());
                }
            }
            if (quitting) {
                db.Close();
            } else {
                db.CommitTransaction();
                db.Close();
            }
        } catch (...) {
            fw::detail::reportCurrentException(kTag);
            removeDictionaryFile(filling);
            refuse(App::strWordListNotImported());
            return;
        }
        if (quitting) {
            // The program ends: the half-filled dictionary goes, and nobody is told.
            GlobalMod::DebugPrint(QStringLiteral(
                "frmInput.btnOther.Pressed: the program quits; the import is abandoned"));
            removeDictionaryFile(filling);
            return;
        }

        const fw::FolderItem file = settingsload::entryIn(folder, *name + QStringLiteral(".db"));
        try {
            // Never over a dictionary made meanwhile under the same name.
            if (wordinput::dictionaryNameTaken(folder, *name))
                throw fw::IOError(
                    EEXIST, QStringLiteral("A dictionary “%1” was made meanwhile").arg(*name));
            fw::FolderItem renamed = filling;
            renamed.setName(file.Name());
        } catch (...) {
            fw::detail::reportCurrentException(kTag);
            removeDictionaryFile(filling);
            refuse(App::strWordListNotImported());
            return;
        }

        const int leftOut = counts.tooLong + counts.notText;
        if (leftOut > 0) {
            GlobalMod::DebugPrint(QStringLiteral("frmInput.btnOther.Pressed Error (")
                + QString::number(EINVAL)
                + QStringLiteral("): %1 lines of “%2” were left out: %3 longer than %4 "
                                 "characters, %5 holding control or other non-text characters")
                      .arg(leftOut)
                      .arg(source.Name())
                      .arg(counts.tooLong)
                      .arg(dictionarywords::kLongestWord)
                      .arg(counts.notText));
        }
        wordinput::listAndChooseDictionary(*name);
        if (leftOut > 0) {
            fw::MessageDialog note;
            note.IconType = fw::MessageDialog::IconTypes::Note;
            note.ActionButton.Caption = QStringLiteral("OK");
            note.Message = App::strWordListLinesLeftOut().replace(
                QStringLiteral("%COUNT%"), QString::number(leftOut));
            note.ShowModal();
        }
        Close();
    });
}
