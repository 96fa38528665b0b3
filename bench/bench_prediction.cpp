// Word prediction typed letter by letter, beside Presage in the same run: a text is typed key by
// key; before each letter of a word the engine shows its suggestions for the word so far (the
// empty word too, after the keys between words), and the word is picked, one key, as soon as it
// is among the five shown; the pick types the rest of the word and a space, as the program's
// completion does (a Backspace takes the space back where no space follows, but before ".",
// "?" or "!", whose misplaced space the key monitor takes back itself). The figures: time per
// keystroke (median and p99) and keystrokes saved (the text's characters less the keys
// pressed, as a share of the characters). A word is found whatever its letter case: Presage
// suggests in lower case, ours in the typed word's case.
//
// Ours is the program: its refresh, corrective entries, next words, learning and prediction
// window over the shipped British or Swedish data, and what counts is what its five rows show.
// Presage: its shipped English database and Debian's default configuration (/etc/presage.xml;
// its user database in a fresh home folder of each run) but for five suggestions, as many as
// ours shows. The texts: the GPL-3 text of Debian's common licences, the Debian manifesto
// (doc-debian), the paragraphs the build held back from the English corpora it counts, and any
// text given as an argument; in Swedish, the introduction to user commands, intro(1) of
// manpages-sv, an everyday Swedish text of our own (bench/data/everyday-sv.txt), the Swedish
// paragraphs held back, and texts given as "sv:<path>". Words spelt by sound are typed from
// bench/data/sound-spellings-en.tsv, each as a word of its own, into both engines. Each run
// starts from the shipped dictionary again; both engines learn as they go, as they do by
// default. The English run is made again over the dictionary grown to 500,000 words, the most
// the word input's editor takes, for the time per keystroke there.
#include "bench/Percentile.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/frmSplash.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/MapItem.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Controls.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Localization.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Scheduler.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"
#include "prediction/SuggestionCache.h"
#include "prediction/frmPrediction.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
#include <thread>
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
    { QStringLiteral("everyday"), QStringLiteral(LECTAVO_SOURCE_DIR "/bench/data/everyday-sv.txt"),
        {} },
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

// The thread's processor time in milliseconds. The per-key figures count it rather than the
// time on the clock, which on a shared machine also counts the turns of other processes.
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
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
        // Five, as many as our window shows: the configuration's six would mark a sixth as
        // offered, and it is not repeated while the word is typed.
        presage_->config("Presage.Selector.SUGGESTIONS", "5");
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

// The program itself over a fresh copy of a shipped basic dictionary, chosen alone (the
// "(Basic dictionary only)" row), with the language's phonetic rules, spelling database and
// spell checker, and the default options: by likelihood, ignored words shown, pictures shown,
// next words after a word and a blank, learning of frequency, new words that the spell check
// accepts and word order. The keys reach it as they reach the program's key monitor: the word
// being typed is what was typed since the last word end (a space, ".", "?", "!" after at least
// one character, or Return), so it holds the punctuation typed with it; a word end learns the
// word (UpdatePredictedWordData); a space that ends a word shows the words that followed it
// (PredictNextWord); every other key refreshes the suggestions for the word being typed
// (RefreshPredictWindow: the dictionary's rows, then the corrective entries, then page 0).
// Return learns the word and shows nothing: the refresh with the emptied word that follows
// hides the window. A completion's keys reach the monitor too, without asking for suggestions.
// What counts is what the prediction window's five rows show afterwards, and the time is that
// of the routine and of the window's drawing (the events it posted, painting included).
//
// Beside the figures, the counters tell where the keys go: the words never among the five
// shown, and those picked after one, two, three or more letters; LECTAVO_BENCH_LETTERS=n lists
// the n words whose letters were typed most, LECTAVO_BENCH_MISSES=1 the words never shown.
class Program
{
public:
    Program()
    {
        const QString r = root_.path();
        for (const char *name : { "home", "config", "data", "cache", "tmp", "system", "runtime" })
            QDir().mkpath(r + u'/' + QLatin1String(name));
        QFile::setPermissions(r + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", (r + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (r + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (r + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (r + QStringLiteral("/runtime")).toUtf8());
        qputenv("TMPDIR", (r + QStringLiteral("/tmp")).toUtf8());
        qputenv("LECTAVO_SYSTEM_ROOT", (r + QStringLiteral("/system")).toUtf8());
        qputenv("LECTAVO_RESOURCES", resources.toUtf8());
        // Presage keeps its user database under $HOME: each of its runs gets a fresh one.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", (r + QStringLiteral("/home")).toUtf8());
        fw::setScheduler(std::make_unique<fw::ManualScheduler>());
        fw::setInterfaceLanguage(QStringLiteral("en-GB"));
        fw::setDarkModeOverride(false);
        app_ = std::make_unique<App>(App::Options {});
        app_->Start();
        qputenv("HOME", home);
        frmMain &w = app_->mainWindow();
        facets::launch(w).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::prediction(w).screenWidth = 1280;
        facets::prediction(w).maxScreenHeight = 800;
        fw::Picture::setResourceFolder(resources + QStringLiteral("/Pictures"));
        // The options as a first start has them.
        LayoutPredictControls &c = facets::predictControls(w);
        for (fw::DesktopCheckBox *box :
            { &c.chkAutoAdd, &c.chkSpellcheckPredict, &c.chkLearnWordOrder, &c.chkLearnFreq,
                &c.chkShowIgnored, &c.chkPredictNextWord, &c.chkPredictShowPictures }) {
            box->setVisible(true);
            box->setValue(true);
        }
        c.chkIncludeBasicDictionary.setValue(false);
        c.chkIncludeBasicDictionary.setEnabled(false);
        if (c.optListWords.Count() > 1) {
            c.optListWords(0).setVisible(true);
            c.optListWords(1).setValue(true);
        }
        facets::settingsTabs(w).tabPredictWindowShowing = true;
        facets::settingsTabs(w).tabPredictGeneralShowing = true;
        facets::prediction(w).bPredicting = true;
        // As the launch shows it once, then parks it until a word is typed.
        frmPrediction::get().tmrLaunch_Action();
    }
    ~Program()
    {
        app_.reset();
        frmSplash::reset();
        fw::setDarkModeOverride(std::nullopt);
        fw::setScheduler(nullptr);
    }
    frmMain &window() { return app_->mainWindow(); }

private:
    QTemporaryDir root_;
    std::unique_ptr<App> app_;
};

// Made in main, inside the application object, gone before it.
std::unique_ptr<Program> theProgram;

// A copy of file in folder, opened as the program opens a dictionary: connected, its page cache
// bounded, inside a transaction.
std::shared_ptr<fw::SQLiteDatabase> openedCopy(
    const QString &file, const QTemporaryDir &folder, const QString &name)
{
    const QString copy = folder.filePath(name);
    QFile::remove(copy);
    QFile::copy(file, copy);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto db = std::make_shared<fw::SQLiteDatabase>();
    db->setDatabaseFile(fw::FolderItem(copy));
    db->Connect();
    db->BoundPageCache();
    db->BeginTransaction();
    return db;
}

// How the dictionary's rows for the suggestions of short beginnings are read before typing:
// all of them before the first key (PrimeSuggestions, as the benchmark has long typed), none
// (a fresh connection, each first letter read when it is first typed: keys typed at once), or
// by the program's warm-up on a thread of its own, which the program starts once its start-up is
// over, the typing waiting for its end (keys typed once it is done).
enum class Start { Primed, Fresh, Warmed };

class OurEngine final : public Engine
{
public:
    // dictionary: the basic dictionary to start from (the shipped one unless given).
    OurEngine(const QString &code, const QString &dictionary = {}, Start how = Start::Primed)
    {
        frmMain &w = theProgram->window();
        const QString folder = resources + u'/' + code + QStringLiteral(".lproj");
        GlobalMod::state().appLanguage = code;
        SpellingMod::SetupSpeller(true);
        auto &dictionaries = facets::predictionDictionaries(w);
        QString start = dictionary;
        if (start.isEmpty())
            start = overridden(
                "LECTAVO_BENCH_DICTIONARY_", code, folder + QStringLiteral("/Prediction/base.db"));
        dictionaries.predictDBSubject = openedCopy(start, copies_, QStringLiteral("base.db"));
        dictionaries.predictDBBase.reset();
        fw::SQLiteDatabase &db = *dictionaries.predictDBSubject;
        if (how == Start::Primed) {
            prediction::PrimeSuggestions(db);
        } else {
            // The spell checker as the program has it once ready (made ready then, and waited
            // for here), so that only the dictionary's rows differ between the two starts.
            SpellingMod::PrepareSpeller();
            SpellingMod::GetMacSpellingCorrections(QStringLiteral("teh"));
        }
        facets::settingsLoading(w).spellingDB = openedCopy(
            folder + QStringLiteral("/Spellings.db"), copies_, QStringLiteral("Spellings.db"));
        std::vector<MapItem> rules;
        QFile file(overridden(
            "LECTAVO_BENCH_RULES_", code, folder + QStringLiteral("/phonetic_rules.txt")));
        if (file.open(QIODevice::ReadOnly))
            for (auto &[lookup, mapsTo] :
                settingsload::parseSingleEqualsLines(QString::fromUtf8(file.readAll())))
                rules.push_back(MapItem { lookup, mapsTo });
        facets::predictionSettings(w).phoneticRules = rules;
        facets::predictionSettings(w).picturesArray = shippedMap(folder);
        PredictionFacet &p = facets::prediction(w);
        p.lastTypedWord.clear();
        p.lastTypedWordIsEndOfSentence = false;
        p.predictionIgnoreList.clear();
        p.predictionContenderList.clear();
        if (frmPrediction *window = frmPrediction::existing())
            window->HideFromUser();
        if (how == Start::Warmed) {
            // What the program starts as its start-up ends, its event loop turning until all of
            // it is done: the rows read on a thread of their own, and the main thread's steps.
            const auto begun = std::chrono::steady_clock::now();
            facets::predictionDictionaries(w).PrimeSuggestionsWhenIdle();
            p.WarmUpFirstKeys();
            while (!p.firstKeysWarmedUp() || prediction::SuggestionCache::of(db).warmingUp()) {
                fw::scheduler().pumpFor(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            warmMs_ = std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - begun)
                          .count();
        }
    }
    ~OurEngine() override
    {
        frmMain &w = theProgram->window();
        facets::predictionDictionaries(w).predictDBSubject.reset();
        facets::settingsLoading(w).spellingDB.reset();
    }
    bool suggest(const QString &, const QString &, QStringList &out) override
    {
        out.clear();
        if (shows_ == Shows::Nothing)
            return false;
        PredictionFacet &p = facets::prediction(theProgram->window());
        if (shows_ == Shows::NextWords)
            p.PredictNextWord(asked_);
        else
            p.RefreshPredictWindow(asked_);
        // The window's drawing: what the routine posted (placing, showing, repainting).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        frmPrediction *window = frmPrediction::existing();
        if (!window || window->hiddenFromUser)
            return true;
        for (int row = 0; row < 5; ++row) {
            const QString text = window->lblFSuggestion(row).Text();
            if (!text.isEmpty())
                out.append(text);
        }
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

    // A file to try in place of a shipped one: LECTAVO_BENCH_DICTIONARY_<code> (the basic
    // dictionary) and LECTAVO_BENCH_RULES_<code> (the phonetic rules), "-" and "_" alike in the
    // code ("LECTAVO_BENCH_RULES_en_GB"); shipped unless set.
    static QString overridden(const char *variable, const QString &code, const QString &shipped)
    {
        const QByteArray name = QByteArray(variable) + code.toLatin1().replace('-', '_');
        const QString given = qEnvironmentVariable(name.constData());
        return given.isEmpty() ? shipped : given;
    }

    static std::vector<MapItem> shippedMap(const QString &folder)
    {
        QFile file(folder + QStringLiteral("/pictures.ini"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        std::vector<MapItem> out;
        for (auto &[lookup, mapsTo] :
            settingsload::parseSingleEqualsLines(QString::fromUtf8(file.readAll())))
            out.push_back(MapItem { lookup, mapsTo });
        return out;
    }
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
        facets::prediction(theProgram->window()).UpdatePredictedWordData(received);
    }

public:
    // The warm-up's time on the clock from its start to its end.
    double warmMs() const { return warmMs_; }

private:
    double warmMs_ = 0;
    QTemporaryDir copies_;
    QString echo_;  // the word being typed, as the key monitor keeps it
    Shows shows_ = Shows::Nothing;
    QString asked_;  // the word the shown suggestions are for
};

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
    // Times each word (in lower case) was typed in full, never among the five shown.
    std::map<QString, long> neverShownOf;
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
                // LECTAVO_BENCH_SLOW=ms lists on stderr each query that took longer.
                static const double slow = qEnvironmentVariable("LECTAVO_BENCH_SLOW").toDouble();
                if (slow > 0 && ms > slow)
                    std::fprintf(stderr, "slow: %.1f ms at \"%s\" of \"%s\" (query %zu)\n", ms,
                        qPrintable(word.left(typed)), qPrintable(word), t.ms.size());
            }
            if (typed == word.size()) {
                ++t.neverShown;
                t.neverShownLetters += long(word.size());
                t.typedOf[word.toLower()] += long(word.size());
                ++t.neverShownOf[word.toLower()];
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
    // LECTAVO_BENCH_MISSES=1 lists on stderr the words never among the five, most often first.
    if (qEnvironmentVariableIntValue("LECTAVO_BENCH_MISSES") > 0) {
        std::vector<std::pair<long, QString>> misses;
        for (const auto &[word, times] : t.neverShownOf)
            misses.emplace_back(times, word);
        std::sort(misses.begin(), misses.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::fprintf(stderr, "%s: never shown:", name.c_str());
        for (const auto &[times, word] : misses)
            std::fprintf(stderr, " %s %ld", qPrintable(word), times);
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

// The first keys of a run: a text typed over a dictionary connection just opened, as the first
// words after the program is ready are, read ahead (Start::Warmed: the warm-up, to its end) or
// not (Start::Fresh), beside the same text over rows read before the first key
// (Start::Primed). Counted as typeWith counts; warm_ms is the warm-up's time on the clock, the
// time after the program is ready within which a key may still read its letter's rows.
void typeFirstKeys(benchmark::State &state, const std::string &name, const Text &text,
    const QString &code, Start start)
{
    Typing t;
    double warmMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<OurEngine>(code, QString(), start);
        warmMs = engine->warmMs();
        state.ResumeTiming();
        t = type(*engine, text.body);
    }
    report(state, t, name);
    if (start == Start::Warmed)
        state.counters["warm_ms"] = warmMs;
}

// The first paragraphs of a text, to at least words words: a short text of the first keys.
QString firstParagraphs(const QString &body, int words)
{
    QStringList taken;
    int counted = 0;
    for (const QString &paragraph : body.split(QStringLiteral("\n\n"))) {
        if (counted >= words)
            break;
        taken.append(paragraph);
        counted += int(paragraph.split(u' ', Qt::SkipEmptyParts).size());
    }
    return taken.join(QStringLiteral("\n\n"));
}

// Words spelt by sound: each spelling of the table is typed letter by letter as a word of its
// own (Return ends it), and what counts is whether the word meant is among the five shown,
// and after how many letters it first is. The table: bench/data/sound-spellings-en.tsv
// (spelling TAB word meant TAB set); set is "tune" or "held".
struct SoundSpelling
{
    QString spelling;
    QString intended;
};

std::vector<SoundSpelling> soundSpellings(const QString &path, const QString &set)
{
    std::vector<SoundSpelling> out;
    for (const QString &line : QString::fromUtf8(readFile(path)).split(u'\n')) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 3 && fields[2].trimmed() == set)
            out.push_back({ fields[0].trimmed(), fields[1].trimmed() });
    }
    return out;
}

void typeSoundSpellings(benchmark::State &state, const std::string &name,
    const std::vector<SoundSpelling> &table, Engine &engine)
{
    long shownAny = 0, shownAtEnd = 0, shownBeforeEnd = 0, letters = 0;
    std::vector<double> ms;  // each keystroke's suggestions, in the thread's processor time
    QStringList missed;
    for (const SoundSpelling &entry : table) {
        QStringList suggestions;
        qsizetype first = -1;
        bool atEnd = false;
        for (qsizetype typed = 1; typed <= entry.spelling.size(); ++typed) {
            engine.key(entry.spelling[typed - 1]);
            const double cpuStart = threadCpuMs();
            const bool asked = engine.suggest({}, entry.spelling.left(typed), suggestions);
            ms.push_back(threadCpuMs() - cpuStart);
            const bool here = asked && !shown(suggestions, entry.intended).isEmpty();
            if (here && first < 0)
                first = typed;
            atEnd = here;
        }
        engine.key(u'\n');
        if (first < 0) {
            missed.append(entry.spelling + u'>' + entry.intended);
            continue;
        }
        ++shownAny;
        shownAtEnd += atEnd;
        shownBeforeEnd += first < entry.spelling.size();
        letters += long(first);
    }
    const double n = double(std::max<std::size_t>(1, table.size()));
    state.counters["pairs"] = double(table.size());
    state.counters["shown_pct"] = 100.0 * double(shownAny) / n;
    state.counters["shown_at_end_pct"] = 100.0 * double(shownAtEnd) / n;
    state.counters["shown_before_end_pct"] = 100.0 * double(shownBeforeEnd) / n;
    state.counters["letters_when_shown"] = shownAny ? double(letters) / double(shownAny) : 0;
    state.counters["per_key_median_ms"] = percentile(ms, 0.5);
    state.counters["per_key_p99_ms"] = percentile(ms, 0.99);
    // LECTAVO_BENCH_MISSES=1 lists on stderr the spellings whose word was never shown.
    if (qEnvironmentVariableIntValue("LECTAVO_BENCH_MISSES") > 0)
        std::fprintf(stderr, "%s: never shown: %s\n", name.c_str(), qPrintable(missed.join(u' ')));
}

// The rows a dictionary may grow to before the word input's editor refuses it.
constexpr int kGrownRows = 500000;

// The English basic dictionary grown to kGrownRows words, as a user's imports and learning
// grow it: the shipped words' forms with common endings, each the user's own at score 1, under
// the beginnings real words have. Empty when it cannot be made.
QString grownDictionary(const QTemporaryDir &folder)
{
    const QString shipped = resources + QStringLiteral("/en-GB.lproj/Prediction/base.db");
    const QString grown = folder.filePath(QStringLiteral("grown.db"));
    if (!QFile::copy(shipped, grown))
        return {};
    QFile::setPermissions(grown, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fw::SQLiteDatabase db;
    db.setDatabaseFile(fw::FolderItem(grown));
    db.Connect();
    std::vector<QString> words;
    db.SelectEach(QStringLiteral("SELECT text FROM tbl_Prediction ORDER BY rowid"), {},
        [&](sqlite3_stmt *row) {
            words.push_back(fw::SQLiteDatabase::TextColumn(row, 0));
            return true;
        });
    std::int64_t rows = std::int64_t(words.size());
    db.BeginTransaction();
    static const char *const endings[] = { "s", "ed", "ing", "er", "ers", "ly", "ness", "est",
        "ful", "less", "ment", "ments", "ation", "ish", "like", "ism", "ist", "ists", "able", "al",
        "ings", "ed-up", "wise", "ward" };
    for (const char *ending : endings) {
        for (const QString &word : words) {
            if (rows >= kGrownRows)
                break;
            db.ExecuteKept(QStringLiteral("INSERT OR IGNORE INTO tbl_Prediction (text, "
                                          "matchText, pronounce, score, userWord) VALUES (?, ?, "
                                          "'', 1, 1)"),
                { fw::SQLValue(word + QLatin1String(ending)),
                    fw::SQLValue(word + QLatin1String(ending)) });
            rows += db.Changes();
        }
    }
    db.CommitTransaction();
    db.Close();
    return rows >= kGrownRows ? grown : QString();
}

void addTexts(std::vector<Text> &texts, const QString &name, const QString &path)
{
    texts.push_back({ name, path, {} });
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LECTAVO_AUDIO", "null");
    qputenv("LECTAVO_OFFLINE", "1");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The paragraphs held back from the corpora the dictionaries are counted from, written by
    // the build beside the benchmark.
    for (const auto &[texts, file] :
        { std::pair { &englishTexts, QStringLiteral("held-back-en.txt") },
            std::pair { &swedishTexts, QStringLiteral("held-back-sv.txt") } }) {
        const QString path = QStringLiteral(LECTAVO_BUILD_DIR "/bench/data/") + file;
        if (QFile::exists(path))
            addTexts(*texts, QStringLiteral("held-back"), path);
    }
    // Any text given: English, or Swedish when its path is given as "sv:<path>".
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("sv:")))
            addTexts(swedishTexts, QStringLiteral("given%1").arg(i), arg.mid(3));
        else
            addTexts(englishTexts, QStringLiteral("given%1").arg(i), arg);
    }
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
    theProgram = std::make_unique<Program>();
    QTemporaryDir grownFolder;
    const QString grown = grownDictionary(grownFolder);
    if (grown.isEmpty()) {
        std::fprintf(
            stderr, "bench_prediction: the dictionary of %d rows was not made\n", kGrownRows);
        return 1;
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
        benchmark::RegisterBenchmark(
            QString(QStringLiteral("BM_Typing_Ours/") + text.name).toStdString().c_str(),
            [&text](benchmark::State &state) {
                typeWith(state, "Ours/" + text.name.toStdString(), text, [] {
                    return std::make_unique<OurEngine>(QStringLiteral("en-GB"));
                });
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    const QString soundTable
        = QStringLiteral(LECTAVO_SOURCE_DIR "/bench/data/sound-spellings-en.tsv");
    for (const QString &set : { QStringLiteral("tune"), QStringLiteral("held") }) {
        const std::vector<SoundSpelling> table = soundSpellings(soundTable, set);
        if (table.empty()) {
            std::fprintf(stderr, "bench_prediction: no %s rows in %s\n", qPrintable(set),
                qPrintable(soundTable));
            return 1;
        }
        benchmark::RegisterBenchmark(
            QString(QStringLiteral("BM_SoundSpelling_Presage/") + set).toStdString().c_str(),
            [table, set](benchmark::State &state) {
                for (auto _ : state) {
                    PresageEngine engine;
                    typeSoundSpellings(state, "Presage/" + set.toStdString(), table, engine);
                }
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark(
            QString(QStringLiteral("BM_SoundSpelling_Ours/") + set).toStdString().c_str(),
            [table, set](benchmark::State &state) {
                for (auto _ : state) {
                    OurEngine engine(QStringLiteral("en-GB"));
                    typeSoundSpellings(state, "Ours/" + set.toStdString(), table, engine);
                }
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    // The first keys: a short text (the held-back paragraphs' first, to 100 words; about 400
    // suggestions) and the first English text, over a connection just opened.
    static std::vector<std::pair<Text, QString>> firstKeysTexts;
    for (const auto &[texts, code] : { std::pair { &englishTexts, QStringLiteral("en-GB") },
             std::pair { &swedishTexts, QStringLiteral("sv") } }) {
        for (const Text &text : *texts) {
            if (text.name == QStringLiteral("held-back"))
                firstKeysTexts.push_back({ Text { QStringLiteral("held-back-short"), text.path,
                                               firstParagraphs(text.body, 100) },
                    code });
        }
        if (code == QStringLiteral("en-GB"))
            firstKeysTexts.push_back({ texts->front(), code });
    }
    for (const auto &[text, code] : firstKeysTexts) {
        for (const auto &[start, label] : { std::pair { Start::Fresh, "fresh" },
                 std::pair { Start::Warmed, "warmed" }, std::pair { Start::Primed, "primed" } }) {
            const std::string name
                = "FirstKeys_" + code.toStdString() + "/" + text.name.toStdString() + "/" + label;
            benchmark::RegisterBenchmark(("BM_" + name).c_str(),
                [name, &text = text, code = code, start = start](benchmark::State &state) {
                    typeFirstKeys(state, name, text, code, start);
                })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
        }
    }
    // The speed at the most rows a dictionary may have; over the first English text.
    benchmark::RegisterBenchmark(
        QString(QStringLiteral("BM_Typing_Ours_500k/") + englishTexts.front().name)
            .toStdString()
            .c_str(),
        [&grown](benchmark::State &state) {
            typeWith(state, "Ours_500k/" + englishTexts.front().name.toStdString(),
                englishTexts.front(), [&grown] {
                    return std::make_unique<OurEngine>(QStringLiteral("en-GB"), grown);
                });
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    for (const Text &text : swedishTexts) {
        benchmark::RegisterBenchmark(
            QString(QStringLiteral("BM_Typing_Ours_Swedish/") + text.name).toStdString().c_str(),
            [&text](benchmark::State &state) {
                typeWith(state, "Ours_Swedish/" + text.name.toStdString(), text, [] {
                    return std::make_unique<OurEngine>(QStringLiteral("sv"));
                });
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theProgram.reset();
    return 0;
}
