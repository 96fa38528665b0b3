// Prediction training from a whole text (a document's or the clipboard's): the text cut into
// pieces at blanks and line ends as the training cuts it, each piece cleaned of punctuation
// and learned into a dictionary with the learning's statements (prediction::LearnWord and
// LearnPair, adding through InsertWord and InsertPair), as the main window's learning does
// with spell checking off. First byte: bit 0 word frequencies, bit 1 new words, bit 2 word
// order, bit 3 the basic dictionary included. Each input is rolled back, so the dictionary
// stays small. Any text is words to learn: nothing may escape but a database's own failure.
#include "FuzzSupport.h"
#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionEngine.h"
#include "reading/SegmentationText.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// A dictionary of the shipped dictionaries' layout, made once for the run.
fw::SQLiteDatabase &dictionary(const char *name)
{
    auto *db = new fw::SQLiteDatabase;  // lives for the run
    db->setDatabaseFile(fw::FolderItem(
        fuzzsupport::scratchFolder() + QStringLiteral("/../") + QLatin1String(name)));
    QFile schema(QStringLiteral(LECTAVO_PREDICTION_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz: cannot read %s\n", LECTAVO_PREDICTION_SCHEMA);
        std::abort();
    }
    db->CreateDatabase();
    db->ExecuteSQL(QString::fromUtf8(schema.readAll()));
    return *db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    static fw::SQLiteDatabase &chosen = dictionary("chosen.db");
    static fw::SQLiteDatabase &basic = dictionary("basic.db");
    fuzzsupport::Input input(data, size);
    const std::uint8_t flags = input.byte();
    prediction::LearningOptions options;
    options.frequency = flags & 1;
    options.newWords = flags & 2;
    options.wordOrder = flags & 4;
    options.includeBasic = flags & 8;
    QString text = QString::fromUtf8(input.rest());
    text.replace(QChar(13), QChar(u' '));
    text.replace(QChar(10), QChar(u' '));

    chosen.BeginTransaction();
    basic.BeginTransaction();
    const auto failed = [](int, const QString &) {};
    const auto addWord = [&](const QString &word) {
        prediction::InsertWord(chosen, word);
    };
    const auto addPair = [&](const QString &previous, const QString &word) {
        prediction::InsertPair(chosen, previous, word);
    };
    QString last;
    bool lastEndsSentence = false;
    for (const QString &piece : text.split(QChar(u' '), Qt::KeepEmptyParts)) {
        const bool endsSentence
            = piece.contains(u'.') || piece.contains(u'!') || piece.contains(u'?');
        const QString learned = segmentation::withoutPunctuation(piece, true).toLower();
        try {
            if (!learned.isEmpty())
                prediction::LearnWord(chosen, &basic, learned, false, options, failed, addWord);
            if (!lastEndsSentence && !learned.isEmpty() && !last.isEmpty() && options.wordOrder)
                prediction::LearnPair(
                    chosen, &basic, last, learned, false, options, failed, addPair);
        } catch (const fw::DatabaseException &) {
        } catch (const fw::DatabaseIOError &) { }
        last = learned;
        lastEndsSentence = endsSentence;
    }
    chosen.RollbackTransaction();
    basic.RollbackTransaction();
    return 0;
}
