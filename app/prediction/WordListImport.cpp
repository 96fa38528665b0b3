// Import of the one-line input window: a plain-text word list, one word or phrase a line, in
// whatever encoding it was saved in, becomes a new prediction dictionary named after the file,
// which is then chosen. A name that is taken gets a number; the basic dictionary's name and
// existing dictionaries are never written into.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/WordInputFiles.h"
#include "prediction/frmInput.h"

#include <optional>

namespace {

constexpr char kTag[] = "frmInput.btnOther.Pressed";
constexpr int kMostNumbers = 100;

// The file's text in the encoding found in it; a file whose encoding is not recognised is
// read as UTF-8 when it is valid UTF-8, else as Windows Latin-1, which takes every byte.
QString readWordList(const fw::FolderItem &file)
{
    const std::optional<QString> encoding = GlobalMod::GetEncodingFromFile(file);
    const QByteArray bytes = fw::readFileBytes(file);
    QString text;
    if (encoding) {
        text = fw::decodeText(bytes, *encoding);
    } else {
        try {
            text = fw::decodeText(bytes, QStringLiteral("UTF-8"));
        } catch (const fw::TextEncodingError &) {
            text = fw::decodeText(bytes, QStringLiteral("windows-1252"));
        }
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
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

}  // namespace

void frmInput::btnOther_Pressed()
{
    fw::guard(kTag, [&] {
        if (inputType != LectavoMod::InputTypes::NewPredictionDictionary)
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
        } catch (...) {
            fw::detail::reportCurrentException(kTag);
            refuse(App::strWordListNotImported());
            return;
        }
        const QStringList lines = text.split(u'\n');

        const QString base = source.NameWithoutExtension();
        if (!wordinput::isPlainDictionaryName(base + QStringLiteral(" [100]"))) {
            refuse(App::strNoFilename());
            return;
        }
        const fw::FolderItem folder = wordinput::predictionFolder();
        const std::optional<QString> name = freeName(folder, base);
        if (!name) {
            refuse(App::strFileExists());
            return;
        }
        const fw::FolderItem file = settingsload::entryIn(folder, *name + QStringLiteral(".db"));
        facets::predictionDictionaries(m).CreatePredictionDatabase(file);
        if (!file.Exists()) {
            refuse(App::strDictionaryNotCreated());
            return;
        }

        try {
            fw::SQLiteDatabase db;
            db.setDatabaseFile(file);
            try {
                db.Connect();
                db.ExecuteSQL(QStringLiteral("BEGIN TRANSACTION"));
            } catch (const fw::DatabaseIOError &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmInput.btnOther.Pressed DB Error (1): ") + e.message());
            }
            for (const QString &line : lines) {
                const QString word = line.trimmed();
                if (word.isEmpty())
                    continue;
                try {
                    db.ExecuteSQL(QStringLiteral("INSERT OR IGNORE INTO tbl_Prediction (text, "
                                                 "matchText, pronounce, score, userWord) VALUES "
                                                 "(?, ?, '', 1, 1)"),
                        { word, word });
                } catch (const fw::Error &e) {
                    GlobalMod::DebugPrint(
                        QStringLiteral("frmInput.btnOther.Pressed DB Error (2): ") + e.message());
                }
            }
            db.CommitTransaction();
            db.Close();
        } catch (...) {
            fw::detail::reportCurrentException(kTag);
            refuse(App::strWordListNotImported());
            return;
        }

        wordinput::listAndChooseDictionary(*name);
        Close();
    });
}
