// Filling a user word list from a document: a Word document (its word/document.xml, read from
// the archive with bounds on what is unpacked) or a text file (in the encoding its bytes show).
// The text is lower-cased, stripped of punctuation and cut at white space; every word the
// spell checker does not know and no list holds yet is added.
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "core/OpenedLibraries.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/PartnerSpellerFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"
#include "reading/SegmentationFacet.h"
#include "reading/TextHelpersFacet.h"

#include <QFile>
#include <QStringDecoder>

#include <memory>

namespace {

struct ArchiveCloser
{
    void operator()(zip_t *z) const { openedlibraries::zip()->discard(z); }
};
struct EntryCloser
{
    void operator()(zip_file_t *f) const { openedlibraries::zip()->fclose(f); }
};

// The text of the paragraphs below node, one carriage return after each paragraph, a tab for
// a tab and a line feed for a line break.
void collectText(const fw::XMLNode &node, QString &out, int depth)
{
    if (depth > fw::XMLDocument::MaxDepth)
        return;
    for (fw::XMLNode child = node.FirstChild(); !child.isNull(); child = child.NextSibling()) {
        if (child.Type() != fw::XMLNode::Types::Element)
            continue;
        const QString name = child.Name();
        if (name == QStringLiteral("w:t")) {
            out += child.Text();
        } else if (name == QStringLiteral("w:tab")) {
            out += u'\t';
        } else if (name == QStringLiteral("w:br") || name == QStringLiteral("w:cr")) {
            out += u'\n';
        } else {
            collectText(child, out, depth + 1);
            if (name == QStringLiteral("w:p"))
                out += u'\r';
        }
    }
}

}  // namespace

namespace NeridaMod {

QString ReadWordDocumentText(const fw::FolderItem &file, qint64 maxBytes)
{
    const openedlibraries::Zip *const zip = openedlibraries::zip();
    if (!zip)
        throw fw::UnsuitableFileError(EINVAL,
            QStringLiteral("“%1” cannot be unpacked: libzip cannot be opened").arg(file.Name()));
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> z(
        zip->open(QFile::encodeName(file.NativePath()).constData(), ZIP_RDONLY, &error));
    if (!z) {
        zip_error_t e;
        zip->errorInitWithCode(&e, error);
        const QString why = QString::fromUtf8(zip->errorStrerror(&e));
        zip->errorFini(&e);
        throw fw::UnsuitableFileError(
            EINVAL, QStringLiteral("“%1” is no Word document: %2").arg(file.Name(), why));
    }
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip->fopen(z.get(), "word/document.xml", 0));
    if (!entry)
        throw fw::UnsuitableFileError(EINVAL,
            QStringLiteral("“%1” is no Word document: it has no word/document.xml")
                .arg(file.Name()));
    // The size the archive states is not trusted: reading stops at the bound.
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip->fread(entry.get(), buffer, sizeof buffer);
        if (got < 0)
            throw fw::UnsuitableFileError(EINVAL,
                QStringLiteral("“%1” cannot be unpacked: %2")
                    .arg(file.Name(), QString::fromUtf8(zip->fileStrerror(entry.get()))));
        if (got == 0)
            break;
        if (bytes.size() + got > maxBytes)
            throw fw::UnsuitableFileError(EFBIG,
                QStringLiteral("The text of “%1” is larger than %2 bytes")
                    .arg(file.Name())
                    .arg(maxBytes));
        bytes.append(buffer, qsizetype(got));
    }
    fw::XMLDocument doc;
    doc.LoadXml(fw::decodeText(bytes, QStringLiteral("UTF-8"), file.Name()));
    QString text;
    if (!doc.DocumentElement().isNull())
        collectText(doc.DocumentElement(), text, 1);
    return text;
}

QString ReadWordListText(const fw::FolderItem &file)
{
    if (file.Name().endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive))
        return ReadWordDocumentText(file);
    const QString encoding = GlobalMod::GetEncodingFromFile(file).value_or(QStringLiteral("UTF-8"));
    const QByteArray bytes = fw::readFileBytes(file, maxWordListFileBytes);
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid())
        throw fw::Error(EINVAL, QStringLiteral("Unknown text encoding “%1”").arg(encoding));
    // One bad byte spoils its own line only: the decoder marks it with the replacement
    // character and goes on, and the line is left out, not the whole list.
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    QStringList kept;
    int leftOut = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u'\n' && text.at(i) != u'\r')
            continue;
        const QString line = text.mid(start, i - start);
        if (line.contains(QChar::ReplacementCharacter))
            ++leftOut;
        else
            kept.append(line);
        start = i + 1;
    }
    GlobalMod::DebugPrint(QStringLiteral("NeridaMod.ImportWordList Error (")
        + QString::number(fw::TextEncodingError::Number)
        + QStringLiteral("): %1 lines of “%2” are not valid %3 text and were left out")
              .arg(leftOut)
              .arg(file.Name(), encoding));
    return kept.join(u'\n');
}

QStringList SplitImportedWords(const QString &text)
{
    frmMain &m = facets::mainWindow();
    QString cleaned = text.toLower();
    cleaned.replace(u'\r', u' ');
    cleaned = facets::textHelpers(m).RemovePunctuation(cleaned, false);
    // Any white space ends a word: text files end their lines with line feeds, and Word
    // documents hold tabs and line breaks.
    QStringList words;
    QString current;
    for (const QChar c : cleaned) {
        if (c.isSpace()) {
            if (!current.isEmpty())
                words << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        words << current;
    return words;
}

void ImportWordList(const QString &listID)
{
    fw::guard("NeridaMod.ImportWordList", [&] {
        frmMain &m = facets::mainWindow();
        const bool wasVisible = facets::window(m).Visible();
        facets::window(m).Hide();
        fw::OpenFileDialog dialog;
        dialog.Filter = QStringLiteral("docx txt");
        const fw::FolderItem file = dialog.ShowModal();
        fw::doEventsFor(20);
        if (wasVisible)
            facets::window(m).Show();
        if (file.isNull())
            return;

        QString name;
        if (listID.isEmpty()) {
            const QString base = file.Name();
            const qsizetype dot = base.lastIndexOf(u'.');
            const QString plain = dot > 0 ? base.left(dot) : base;
            name = plain;
            if (facets::partnerSpeller(m).DoesUserWordListExist(plain)) {
                for (int n = 2; n <= 1000; ++n) {
                    const QString numbered = plain + QStringLiteral(" [%1]").arg(n);
                    if (!facets::partnerSpeller(m).DoesUserWordListExist(numbered)) {
                        name = numbered;
                        break;
                    }
                }
            }
        }

        // Read before a list is made, so that a file that cannot be read leaves none.
        const QStringList words = SplitImportedWords(ReadWordListText(file));
        QString target = listID;
        if (listID.isEmpty()) {
            target = facets::partnerSpeller(m).AddUserWordList(name);
            if (target.isEmpty())
                return;
            facets::partnerSpeller(m).currentUserWordListID = target;
        }
        for (const QString &word : words) {
            if (word.isEmpty() || facets::checkCommands(m).IsWordCorrectlySpelled(word))
                continue;
            if (facets::partnerSpeller(m).DoesUserWordListWordExist(target, word)
                || facets::partnerSpeller(m).DoesUserWordListWordExist(
                    QStringLiteral("cat_none"), word))
                continue;
            facets::partnerSpeller(m).AddUserWordListWord(target, word);
        }
        if (listID.isEmpty())
            facets::partnerSpeller(m).LoadUserWordsXML(false);
    });
}

}  // namespace NeridaMod
