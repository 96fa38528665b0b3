// The pronunciation list's editing, validation and file. "pronounce.txt" holds one row a line,
// the word, "=", the new pronunciation, in UTF-8; a backslash escapes "=", "\" and line ends
// inside a word or pronunciation, so every row comes back as it was written. The file is
// replaced in one step, and a file that could not be read is never overwritten by a list that
// lacks its rows.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "reading/PronunciationFacet.h"

#include <utility>
#include <vector>

namespace {

const QString kFileName = QStringLiteral("pronounce.txt");
// A list of some thousand words is a few hundred kilobytes; a file far past that is no list.
constexpr qint64 kMaxFileBytes = qint64(8) << 20;

// A cell as written in the file; "=" is escaped in the word only, where it would end it.
QString escapeCell(const QString &text, bool isWord)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('=') && isWord)
            out += QStringLiteral("\\=");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// A line of the file as a row: the text before the first unescaped "=", and all the text after
// it. A backslash before anything but "\", "=", "n" and "r" is an ordinary character, as in
// files written before escapes existed. No row for a line without "=".
std::optional<std::pair<QString, QString>> parseLine(const QString &line)
{
    QString cells[2];
    int cell = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar n = line.at(i + 1);
            const QChar plain = n == QLatin1Char('n')             ? QChar(u'\n')
                : n == QLatin1Char('r')                           ? QChar(u'\r')
                : n == QLatin1Char('\\') || n == QLatin1Char('=') ? n
                                                                  : QChar();
            if (!plain.isNull()) {
                cells[cell] += plain;
                ++i;
                continue;
            }
        }
        if (c == QLatin1Char('=') && cell == 0) {
            cell = 1;
            continue;
        }
        cells[cell] += c;
    }
    if (cell == 0)
        return std::nullopt;
    return std::make_pair(cells[0], cells[1]);
}

fw::FolderItem profileFolder(const fw::FolderItem &supportFolder)
{
    // Child refuses a code that is no plain folder name, so the path stays inside.
    return supportFolder.Child(GlobalMod::state().appLanguage);
}

void makeColumnsEditable(fw::DesktopListBox &list)
{
    list.setColumnTypeAt(0, fw::DesktopListBox::CellTypes::TextField);
    list.setColumnTypeAt(1, fw::DesktopListBox::CellTypes::TextField);
}

}  // namespace

void PronunciationFacet::connectPronunciationControls()
{
    fw::DesktopListBox &list = links.speechControls.lstPronounce;
    list.CellAction = [this](int row, int column) {
        lstPronounce_CellAction(row, column);
    };
    list.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstPronounce_PaintCellBackground(g, row, column);
    };
    links.speechControls.segAddRemovePronounce.Pressed = [this](int segmentIndex) {
        segAddRemovePronounce_Pressed(segmentIndex);
    };
}

void PronunciationFacet::segAddRemovePronounce_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemovePronounce.Pressed", [&] {
        fw::DesktopListBox &list = links.speechControls.lstPronounce;
        if (segmentIndex == 0) {
            list.AddRow(QStringList { QString() });
            const int row = list.LastRowIndex();
            list.setCellTextAt(row, 0, u'<' + AppTexts::strOldPronunciation().toLower() + u'>');
            list.setCellTextAt(row, 1, u'<' + AppTexts::strNewPronunciation().toLower() + u'>');
            list.EditCellAt(row, 0);
            list.SetFocus();
            tablesChanged = true;
        } else if (segmentIndex == 1) {
            const int selected = list.SelectedRowIndex();
            if (selected < 0)
                return;
            list.RemoveRowAt(selected);
            if (list.RowCount() > 0)
                list.setSelectedRowIndex(selected < list.RowCount() ? selected : selected - 1);
            tablesChanged = true;
        }
    });
}

void PronunciationFacet::lstPronounce_CellAction(int row, int column)
{
    (void)row;
    (void)column;
    if (!links.launch.loading)
        tablesChanged = true;
}

bool PronunciationFacet::lstPronounce_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(links.speechControls.lstPronounce, g, row);
    return false;
}

void PronunciationFacet::ValidateTables()
{
    fw::guard("frmMain.ValidateTables", [&] {
        if (!tablesChanged)
            return;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ValidateTables"));
        fw::DesktopListBox &list = links.speechControls.lstPronounce;
        list.setSortingColumn(0);
        list.Sort();
        // No yield in here: an edit between the scan and the removals would drop wrong rows.
        QString previous;
        std::vector<int> drop;
        for (int r = 0; r < list.RowCount(); ++r) {
            const QString word = list.CellTextAt(r, 0);
            const bool stays = !word.contains(QLatin1Char('<')) && !word.contains(QLatin1Char('>'))
                && !word.isEmpty() && !fw::textEquals(word, previous);
            if (stays)
                previous = word;
            else
                drop.push_back(r);
        }
        for (std::size_t j = 0; j < drop.size(); ++j)
            list.RemoveRowAt(drop[j] - int(j));
        tablesChanged = false;
    });
}

void PronunciationFacet::LoadPronounceList(
    const fw::FolderItem &supportFolder, const fw::FolderItem &resourcesFolder)
{
    fw::DesktopListBox &list = links.speechControls.lstPronounce;
    try {
        if (supportFolder.isNull()) {
            list.RemoveAllRows();
        } else {
            const fw::FolderItem profile = profileFolder(supportFolder);
            const fw::FolderItem file = profile.Child(kFileName);
            if (!file.Exists() && !resourcesFolder.isNull()) {
                // A failed copy leaves the profile without a list, which is no failure of the
                // load: the list starts empty.
                fw::guard("frmMain.LoadSettings (Pron)", [&] {
                    const fw::FolderItem defaults
                        = resourcesFolder.Child(GlobalMod::state().appLanguage + u".lproj")
                              .Child(kFileName);
                    if (!defaults.Exists())
                        return;
                    profile.CreateFolder();
                    defaults.CopyTo(file);
                });
            }
            list.RemoveAllRows();
            if (file.Exists()) {
                GlobalMod::DebugPrint(
                    QStringLiteral("Reading pronounce file: ") + file.NativePath());
                const auto stream
                    = fw::TextInputStream::Open(file, QStringLiteral("UTF-8"), kMaxFileBytes);
                std::vector<std::pair<QString, QString>> rows;
                while (!stream->EndOfFile()) {
                    if (auto row = parseLine(stream->ReadLine()))
                        rows.push_back(std::move(*row));
                }
                for (auto &[word, pronunciation] : rows)
                    list.AddRow(QStringList { word, pronunciation });
            }
        }
        loadFailed_ = false;
    } catch (...) {
        list.RemoveAllRows();
        makeColumnsEditable(list);
        loadFailed_ = true;
        throw;
    }
    makeColumnsEditable(list);
}

void PronunciationFacet::SavePronounceList(const fw::FolderItem &supportFolder)
{
    if (supportFolder.isNull())
        throw fw::NilObjectError(QStringLiteral("There is no Application Support folder"));
    if (loadFailed_) {
        throw fw::Error(0,
            QStringLiteral("The pronunciation list was not saved: its file could not be read "
                           "and is kept as it is"));
    }
    const fw::FolderItem profile = profileFolder(supportFolder);
    profile.CreateFolder();
    const auto out = fw::TextOutputStream::Create(profile.Child(kFileName));
    const fw::DesktopListBox &list = links.speechControls.lstPronounce;
    for (int r = 0; r < list.RowCount(); ++r) {
        out->WriteLine(escapeCell(list.CellTextAt(r, 0), true) + u'='
            + escapeCell(list.CellTextAt(r, 1), false));
    }
    out->Close();
}
