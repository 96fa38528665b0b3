// Word prediction typed letter by letter, beside Presage in the same run: a text is typed key by
// key; before each letter of a word the engine is asked for its suggestions for the word so far
// (the empty word too, after the keys between words), and the word is picked, one key, as soon
// as it is among the first five; the pick types the rest of the word and a space, as the
// program's completion does (a Backspace takes the space back where no space follows, but
// before ".", "?" or "!", whose misplaced space the key monitor takes back itself). The
// figures: time per keystroke (each suggestion query, median and p99) and keystrokes saved (the
// text's characters less the keys pressed, as a share of the characters). A word is found
// whatever its letter case: Presage suggests in lower case, ours in the typed word's case.
//
// English: the program's engine over the shipped British basic dictionary, and Presage with its
// shipped English database and Debian's default configuration (/etc/presage.xml; its user
// database in a fresh home folder of each run), over the GPL-3 text of Debian's common licences
// and the Debian manifesto (doc-debian). Swedish: the program's engine over the shipped Swedish
// basic dictionary, over the Swedish introduction to user commands, intro(1) of manpages-sv.
// Each run starts from the shipped dictionary again; both engines learn as they go, as they do
// by default. A text file given as the first argument replaces the English texts, a second one
// the Swedish text.
#include "bench/Percentile.h"
#include "mainwindow/MapItem.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionEngine.h"
#include "reading/SegmentationText.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <hunspell.hxx>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <presage.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

const QString resources = QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources");

struct Text
{
    QString name;
    QString path;
    QString body;
};

std::vector<Text> englishTexts = {
    { QStringLiteral("GPL-3"), QStringLiteral("/usr/share/common-licenses/GPL-3"), {} },
    { QStringLiteral("manifesto"), QStringLiteral("/usr/share/doc/debian/debian-manifesto.gz"),
        {} },
};
std::vector<Text> swedishTexts = {
    { QStringLiteral("intro.1"), QStringLiteral("/usr/share/man/sv/man1/intro.1.gz"), {} },
};

// A file's bytes, gunzipped when it is compressed ("" when it cannot be read).
QByteArray readFile(const QString &path)
{
    gzFile file = gzopen(path.toLocal8Bit().constData(), "rb");
    if (!file)
        return {};
    QByteArray out;
    char buffer[65536];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    gzclose(file);
    return n < 0 ? QByteArray() : out;
}

// The running text of a manual page: macro names, comments and font changes dropped.
QString manPageText(const QString &roff)
{
    QStringList out;
    for (QString line : roff.split(u'\n')) {
        if (line.startsWith(QStringLiteral(".\\\"")) || line.startsWith(QStringLiteral(".TH")))
            continue;
        if (line.startsWith(u'.')) {
            const qsizetype space = line.indexOf(u' ');
            line = space < 0 ? QString() : line.mid(space + 1).remove(u'"');
        }
        line.replace(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")), QString());
        line.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        line.replace(QRegularExpression(QStringLiteral(R"(\\\(..|\\.)")), QStringLiteral(" "));
        if (!line.trimmed().isEmpty())
            out.append(line);
    }
    return out.join(u'\n');
}

QString loadText(const QString &path)
{
    const QString text = QString::fromUtf8(readFile(path));
    return path.contains(QStringLiteral("/man/")) ? manPageText(text) : text;
}

bool wordLetter(QChar c)
{
    return c.isLetterOrNumber();
}

// A suggestion engine as the benchmark types into it.
class Engine
{
public:
    virtual ~Engine() = default;
    // The suggestions shown after the keys so far (before: the text up to the word being
    // typed, word: its letters typed), into out; false when none are shown (nothing was asked).
    virtual bool suggest(const QString &before, const QString &word, QStringList &out) = 0;
    // A key the user pressed ('\b': Backspace).
    virtual void key(QChar) { }
    // A suggestion picked while typed was typed of the word: the completion types what is
    // missing and a space.
    virtual void picked(const QString &, const QString &) { }
};

class PresageEngine final : public Engine, public PresageCallback
{
public:
    PresageEngine()
    {
        // Its user database goes where the default configuration puts it: under $HOME.
        const QByteArray previous = qgetenv("HOME");
        qputenv("HOME", home_.path().toLocal8Bit());
        presage_ = std::make_unique<Presage>(this, "/etc/presage.xml");
        qputenv("HOME", previous);
    }
    bool suggest(const QString &before, const QString &word, QStringList &out) override
    {
        // It learns from the text it is given (online learning in the default configuration).
        past_ = QString(before.right(kContext) + word).toStdString();
        out.clear();
        for (const std::string &s : presage_->predict())
            out.append(QString::fromStdString(s));
        return true;
    }

private:
    // Its context tracker looks at the last 80 characters; a longer tail changes nothing.
    static constexpr qsizetype kContext = 1024;
    std::string get_past_stream() const override { return past_; }
    std::string get_future_stream() const override { return {}; }

    QTemporaryDir home_;
    std::string past_;
    std::unique_ptr<Presage> presage_;
};

// The program's engine over a fresh copy of a shipped basic dictionary, chosen alone (the
// "(Basic dictionary only)" row), with the language's phonetic rules and the default options:
// by likelihood, next words after a word and a blank, learning of frequency, new words that the
// spelling dictionary accepts and word order. The keys reach it as they reach the program's key
// monitor: the word being typed is what was typed since the last word end (a space, ".", "?",
// "!" after at least one character, or Return), so it holds the punctuation typed with it; a
// word end learns the word (cleaned of punctuation, in lower case where the spelling dictionary
// accepts that) and its pair with the word before, unless that one ended a sentence; a space
// that ends a word shows the words that followed it; every other key shows the
// suggestions for the word being typed, or none when it is empty. Return learns the word and
// shows nothing: the refresh with the emptied word that follows hides the window. A
// completion's keys reach the monitor too, without asking for suggestions.
//
// Beside the figures, the counters tell where the keys go: the words never among the five
// shown, and those picked after one, two, three or more letters; LECTAVO_BENCH_LETTERS=n lists
// the n words whose letters were typed most.
class OurEngine final : public Engine
{
public:
    OurEngine(const QString &code, const QString &hunspell)
        : hunspell_(("/usr/share/hunspell/" + hunspell.toStdString() + ".aff").c_str(),
            ("/usr/share/hunspell/" + hunspell.toStdString() + ".dic").c_str())
    {
        const QString folder = resources + u'/' + code + QStringLiteral(".lproj");
        const QString copy = copy_.filePath(QStringLiteral("base.db"));
        QFile::copy(folder + QStringLiteral("/Prediction/base.db"), copy);
        db_.setDatabaseFile(fw::FolderItem(copy));
        db_.Connect();
        db_.BeginTransaction();
        // As the program does once it has opened a dictionary.
        prediction::PrimeSuggestions(db_);
        QFile rules(folder + QStringLiteral("/phonetic_rules.txt"));
        if (rules.open(QIODevice::ReadOnly))
            for (auto &[lookup, mapsTo] :
                settingsload::parseSingleEqualsLines(QString::fromUtf8(rules.readAll())))
                rules_.push_back(MapItem { lookup, mapsTo });
    }
    bool suggest(const QString &, const QString &, QStringList &out) override
    {
        out.clear();
        std::vector<QString> list;
        switch (shows_) {
        case Shows::Nothing:
            return false;
        case Shows::NextWords: {
            const QString cleaned = segmentation::withoutPunctuation(asked_.trimmed(), false);
            if (cleaned.isEmpty())
                return false;
            list = prediction::NextWords(db_, cleaned.toLower());
            break;
        }
        case Shows::Suggestions: {
            std::vector<QString> basicList;
            prediction::Suggest(&db_, nullptr, asked_, prediction::CaseTypeOf(asked_), rules_, {},
                {}, list, basicList);
            break;
        }
        }
        for (const QString &s : list)
            out.append(s);
        return true;
    }
    void key(QChar c) override { monitor(c, false); }
    void picked(const QString &typed, const QString &word) override
    {
        QString rest;
        if (word.left(typed.size()).compare(typed, Qt::CaseInsensitive) == 0) {
            rest = word.mid(typed.size());
        } else {
            for (qsizetype i = 0; i < typed.size(); ++i)
                monitor(u'\b', true);
            echo_.clear();
            rest = word;
        }
        rest += u' ';
        for (const QChar c : std::as_const(rest))
            monitor(c, true);
    }

private:
    enum class Shows { Nothing, NextWords, Suggestions };

    void monitor(QChar c, bool completing)
    {
        if (c == u'\b') {
            if (!echo_.isEmpty()) {
                echo_.chop(1);
                if (!completing)
                    refresh();
            }
            return;
        }
        if (c == u'\n') {
            // Return learns the word and asks for its next words, but the refresh with the
            // emptied word that follows hides the window again: after Return nothing is shown.
            if (!echo_.isEmpty())
                learn(echo_);
            show(Shows::Nothing, {});
            echo_.clear();
            return;
        }
        echo_ += c;
        const bool ends = c == u' ' || c == u'.' || c == u'?' || c == u'!';
        if (ends && echo_.size() >= 2) {
            learn(echo_.chopped(1));
            if (c == u' ')
                show(Shows::NextWords, echo_);
            else
                show(Shows::Nothing, {});
            echo_.clear();
            return;
        }
        echo_ = echo_.trimmed();
        if (!completing)
            refresh();
    }
    void refresh()
    {
        if (echo_.isEmpty())
            show(Shows::Nothing, {});
        else
            show(Shows::Suggestions, echo_);
    }
    void show(Shows what, const QString &asked)
    {
        shows_ = what;
        asked_ = asked;
    }
    // Learns a finished word as the program does, with the default options.
    void learn(const QString &received)
    {
        const bool sentenceEnd
            = received.contains(u'.') || received.contains(u'!') || received.contains(u'?');
        const QString cleaned = segmentation::withoutPunctuation(received, true);
        QString word = received;
        bool spelledOk = false;
        for (const QString &form : { cleaned.toLower(), fw::titleCase(cleaned) }) {
            if (!form.isEmpty() && hunspell_.spell(form.toStdString())) {
                word = form;
                spelledOk = true;
                break;
            }
        }
        prediction::LearningOptions options;
        options.frequency = options.newWords = options.wordOrder = options.addOnlyCorrect = true;
        const auto failed = [](int, const QString &) {};
        if (!word.isEmpty()) {
            prediction::LearnWord(
                db_, nullptr, word, spelledOk, options, failed, [&](const QString &w) {
                    prediction::InsertWord(db_, w);
                });
        }
        if (!lastEndsSentence_ && !word.isEmpty() && !last_.isEmpty()) {
            prediction::LearnPair(db_, nullptr, last_.toLower(), word, spelledOk, options, failed,
                [&](const QString &p, const QString &n) {
                    prediction::InsertPair(db_, p, n);
                });
        }
        last_ = word;
        lastEndsSentence_ = sentenceEnd;
    }

    QTemporaryDir copy_;
    fw::SQLiteDatabase db_;
    std::vector<MapItem> rules_;
    Hunspell hunspell_;
    QString echo_;  // the word being typed, as the key monitor keeps it
    Shows shows_ = Shows::Nothing;
    QString asked_;  // the word the shown suggestions are for
    QString last_;  // the word learned last
    bool lastEndsSentence_ = false;
};

// The thread's processor time in milliseconds. The per-key figures count it rather than the
// time on the clock, which on a shared machine also counts the turns of other processes.
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

struct Typing
{
    // Each suggestion query (a keystroke that asks for none is left out): processor time, and
    // the time on the clock.
    std::vector<double> ms;
    std::vector<double> wallMs;
    // The same split by what was typed of the word: nothing (next words), one letter, more.
    std::vector<double> nextMs, firstLetterMs, laterMs;
    long characters = 0;  // keys without prediction
    long keys = 0;  // keys pressed with it, picks included
    long words = 0;
    long picked = 0;
    long pickedNext = 0;  // picked before a letter of it was typed
    long sentenceMarks = 0;  // picks before ".", "?" or "!", whose space the monitor takes back
    long backspaces = 0;  // pressed to take back a completion's space before punctuation
    // Where the keys go: words never among the five shown (typed in full), words picked after
    // one letter, after two, after three or more; the letters typed of words picked.
    long neverShown = 0;
    long neverShownLetters = 0;
    long pickedAfter1 = 0, pickedAfter2 = 0, pickedAfter3 = 0;
    long lettersBeforePick = 0;
    // Letters typed of each word (in lower case), whether picked or not.
    std::map<QString, long> typedOf;
};

// The suggestion that is word, whatever its letter case, among the first five; "" when none.
QString shown(const QStringList &suggestions, const QString &word)
{
    for (qsizetype i = 0; i < std::min<qsizetype>(5, suggestions.size()); ++i)
        if (suggestions[i].compare(word, Qt::CaseInsensitive) == 0)
            return suggestions[i];
    return {};
}

// Types text into engine. A word is a run of letters and digits, with an apostrophe between
// two letters kept inside it; every other character is one key. A pick is one key and types the
// rest of the word and a space: the text's space after the word is then not typed, and where
// something else follows, one Backspace takes the space back.
Typing type(Engine &engine, const QString &text)
{
    Typing t;
    t.characters = long(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!wordLetter(text[i])) {
            ++t.keys;
            engine.key(text[i]);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size()
            && (wordLetter(text[end])
                || ((text[end] == u'\'' || text[end] == QChar(0x2019)) && end + 1 < text.size()
                    && text[end + 1].isLetter() && end > i)))
            ++end;
        const QString word = text.mid(i, end - i);
        const QString before = text.left(i);
        ++t.words;
        QStringList suggestions;
        qsizetype next = end;  // where typing goes on after the word
        for (qsizetype typed = 0;; ++typed) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMs();
            const bool asked = engine.suggest(before, word.left(typed), suggestions);
            const double cpuStop = threadCpuMs();
            const auto stop = std::chrono::steady_clock::now();
            if (asked) {
                const double ms = cpuStop - cpuStart;
                t.ms.push_back(ms);
                t.wallMs.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
                (typed == 0 ? t.nextMs : typed == 1 ? t.firstLetterMs : t.laterMs).push_back(ms);
            }
            if (typed == word.size()) {
                ++t.neverShown;
                t.neverShownLetters += long(word.size());
                t.typedOf[word.toLower()] += long(word.size());
                break;
            }
            const QString pick = asked ? shown(suggestions, word) : QString();
            if (!pick.isEmpty()) {
                ++t.keys;
                ++t.picked;
                t.pickedNext += typed == 0;
                t.pickedAfter1 += typed == 1;
                t.pickedAfter2 += typed == 2;
                t.pickedAfter3 += typed >= 3;
                t.lettersBeforePick += long(typed);
                if (typed > 0)
                    t.typedOf[word.toLower()] += long(typed);
                engine.picked(word.left(typed), pick);
                if (end < text.size() && text[end] == u' ') {
                    next = end + 1;
                } else if (end < text.size()
                    && (text[end] == u'.' || text[end] == u'?' || text[end] == u'!')) {
                    // The key monitor takes the completion's space back itself when a
                    // sentence mark follows it, and types the mark again after the word.
                    ++t.sentenceMarks;
                } else {
                    ++t.keys;
                    ++t.backspaces;
                    engine.key(u'\b');
                }
                break;
            }
            ++t.keys;
            engine.key(word[typed]);
        }
        i = next;
    }
    return t;
}

void report(benchmark::State &state, const Typing &t, const std::string &name)
{
    state.counters["per_key_median_ms"] = percentile(t.ms, 0.5);
    state.counters["per_key_p99_ms"] = percentile(t.ms, 0.99);
    state.counters["per_key_wall_median_ms"] = percentile(t.wallMs, 0.5);
    state.counters["per_key_wall_p99_ms"] = percentile(t.wallMs, 0.99);
    state.counters["saved_pct"]
        = t.characters ? 100.0 * double(t.characters - t.keys) / double(t.characters) : 0;
    state.counters["characters"] = double(t.characters);
    state.counters["words"] = double(t.words);
    state.counters["picked"] = double(t.picked);
    state.counters["picked_untyped"] = double(t.pickedNext);
    state.counters["backspaces"] = double(t.backspaces);
    state.counters["sentence_marks"] = double(t.sentenceMarks);
    state.counters["never_shown"] = double(t.neverShown);
    state.counters["never_shown_letters"] = double(t.neverShownLetters);
    state.counters["picked_after_1"] = double(t.pickedAfter1);
    state.counters["picked_after_2"] = double(t.pickedAfter2);
    state.counters["picked_after_3_more"] = double(t.pickedAfter3);
    state.counters["letters_before_pick"] = double(t.lettersBeforePick);
    // LECTAVO_BENCH_LETTERS=n lists on stderr the n words whose letters were typed most.
    if (const int n = qEnvironmentVariableIntValue("LECTAVO_BENCH_LETTERS"); n > 0) {
        std::vector<std::pair<long, QString>> most;
        for (const auto &[word, letters] : t.typedOf)
            most.emplace_back(letters, word);
        std::sort(most.begin(), most.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::fprintf(stderr, "%s: letters typed, by word:", name.c_str());
        for (std::size_t k = 0; k < std::min(most.size(), std::size_t(n)); ++k)
            std::fprintf(stderr, " %s %ld", qPrintable(most[k].second), most[k].first);
        std::fprintf(stderr, "\n");
    }
    state.counters["next_p99_ms"] = percentile(t.nextMs, 0.99);
    state.counters["letter1_p99_ms"] = percentile(t.firstLetterMs, 0.99);
    state.counters["letters2_p99_ms"] = percentile(t.laterMs, 0.99);
}

template <typename Make>
void typeWith(benchmark::State &state, const std::string &name, const Text &text, Make make)
{
    Typing t;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Engine> engine = make();
        state.ResumeTiming();
        t = type(*engine, text.body);
    }
    report(state, t, name);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        englishTexts = { { QStringLiteral("given"), QString::fromLocal8Bit(argv[1]), {} } };
    if (argc > 2)
        swedishTexts = { { QStringLiteral("given"), QString::fromLocal8Bit(argv[2]), {} } };
    for (auto *texts : { &englishTexts, &swedishTexts }) {
        for (Text &text : *texts) {
            text.body = loadText(text.path);
            if (text.body.trimmed().isEmpty()) {
                std::fprintf(stderr, "bench_prediction: no text in %s\n", qPrintable(text.path));
                return 1;
            }
        }
    }
    for (const char *code : { "en-GB", "sv" }) {
        const QString base = resources + u'/' + QLatin1String(code) + ".lproj/Prediction/base.db";
        if (!QFile::exists(base)) {
            std::fprintf(stderr, "bench_prediction: no dictionary %s\n", qPrintable(base));
            return 1;
        }
    }
    for (const Text &text : englishTexts) {
        benchmark::RegisterBenchmark(
            QString(QStringLiteral("BM_Typing_Presage/") + text.name).toStdString().c_str(),
            [&text](benchmark::State &state) {
                typeWith(state, "Presage/" + text.name.toStdString(), text, [] {
                    return std::make_unique<PresageEngine>();
                });
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    for (const Text &text : englishTexts) {
        benchmark::RegisterBenchmark(
            QString(QStringLiteral("BM_Typing_Ours/") + text.name).toStdString().c_str(),
            [&text](benchmark::State &state) {
                typeWith(state, "Ours/" + text.name.toStdString(), text, [] {
                    return std::make_unique<OurEngine>(
                        QStringLiteral("en-GB"), QStringLiteral("en_GB"));
                });
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    for (const Text &text : swedishTexts) {
        benchmark::RegisterBenchmark(
            QString(QStringLiteral("BM_Typing_Ours_Swedish/") + text.name).toStdString().c_str(),
            [&text](benchmark::State &state) {
                typeWith(state, "Ours_Swedish/" + text.name.toStdString(), text, [] {
                    return std::make_unique<OurEngine>(
                        QStringLiteral("sv"), QStringLiteral("sv_SE"));
                });
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
