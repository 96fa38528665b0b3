// The program's reading pass over a Writer document: Play with the Word highlight reads the
// document word by word, each spoken word is the one marked in Writer (read back over UNO
// after each step), and the document's own colours are back at the end.
#include "WordDrivers.h"
#include "app/support/AppFixture.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "platform/framework/Color.h"
#include "platform/framework/Error.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/X11Selection.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordEventPlaces.h"
#include "reading/WordPatternsFacet.h"

namespace {

using docapps::Rgb;
using Apps = LectavoMod::CurrentApplications;
using Highlight = LectavoMod::HighlightTypes;
using Status = LectavoMod::VoiceStatus;

const Rgb blue16 { 0, 0, 65535 };

// The Writer application, watched: after each word step, what Writer shows marked.
class Watched : public macos::ScriptableApplication
{
public:
    Watched(std::shared_ptr<macos::ScriptableApplication> inner, officetest::WordDriver &driver)
        : inner_(std::move(inner))
        , driver_(driver)
    { }
    QString applicationName() const override { return inner_->applicationName(); }
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        if (!answering)
            notAnswering();
        const QVariant result = inner_->runHandler(call);
        calls.append(call.name.toLower());
        if (call.name.toLower() == QLatin1String("nextsentence"))
            sentences.append(result.toString());
        {
            const auto [start, end] = driver_.selection();
            if (end > start)
                selections.append(driver_.text().mid(start, end - start));
        }
        if (call.name.toLower().startsWith(QLatin1String("nextword"))) {
            Step step;
            step.spoken = result.toString();
            step.event = lastEvent;
            step.start = driver_.selection().first;
            const auto [start, end] = driver_.selection();
            step.marked = driver_.text().mid(start, end - start);
            for (qsizetype i = 0; i < driver_.text().size() - 1; ++i)
                if (driver_.format(i).colour == blue16)
                    step.blue += driver_.text().at(i);
            steps.push_back(step);
        }
        return result;
    }
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override
    {
        if (!answering)
            notAnswering();
        return inner_->runStatements(lines, properties);
    }
    // False: every call fails as the office's do while it is busy or stopped.
    bool answering = true;

    struct Step
    {
        QString spoken;  // the word the handler gave to speak
        QString marked;  // Writer's selection
        QString blue;  // the characters Writer shows in the reading colour
        QString event;  // the words of the utterance the engine was saying then
        qsizetype start = 0;  // where the marked text begins in the document
    };
    QString lastEvent;
    std::vector<Step> steps;
    QStringList calls;
    QStringList sentences;  // what each sentence fetch gave to speak
    QStringList selections;  // what Writer showed selected after each call

private:
    [[noreturn]] static void notAnswering()
    {
        throw fw::Error(-600, QStringLiteral("Application isn’t running."));
    }
    std::shared_ptr<macos::ScriptableApplication> inner_;
    officetest::WordDriver &driver_;
};

class NoSelection : public macos::SelectionSource
{
public:
    QString primarySelection() override { return {}; }
    QString frontWindowClass() override { return QStringLiteral("libreoffice-writer"); }
    bool sendControlC() override { return true; }
};

class WriterReadingPassTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setEnv("LECTAVO_AUDIO", QStringLiteral("null-fast"));
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        driver = officetest::makeWriterDriver();
    }
    void TearDown() override
    {
        if (app) {
            facets::speaking(w()).ShutUp(QStringLiteral("test"));
            facets::voiceSelection(w()).nssp.reset();
        }
        app.reset();
        watched.reset();
        driver.reset();
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }
    bool openAndStart(const QString &text, const QString &voiceName = QStringLiteral("Test"))
    {
        QString why;
        if (!driver || !driver->open(text, why)) {
            skipWhy = why;
            return false;
        }
        watched = std::make_shared<Watched>(driver->application(), *driver);
        macos::registerScriptableApplication(watched);
        startApp();
        app->StageCode = 0;
        facets::wordPatterns(w()).CompileWordPatterns();
        facets::installedSoftware(w()).wordExists = true;
        facets::highlightControls(w()).lblHighlightExample.setTextColor(fw::Color::RGB(0, 0, 255));
        facets::checkControls(w()).lblHomophoneExample.setTextColor(fw::Color::RGB(255, 0, 0));
        facets::wordBridge(w()).InitWordAppleScript();
        EXPECT_TRUE(facets::wordBridge(w()).initialisedWordScript);
        facets::input(w()).lectavoHasFocus = false;
        facets::readingClipboard(w()).selectionSource = std::make_shared<NoSelection>();
        auto v = std::make_shared<TTSVoice>();
        v->voiceName = voiceName;
        v->voiceType = VoiceTypes::System;
        facets::voiceSelection(w()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
        facets::voiceSelection(w()).currentVoice = v;
        return true;
    }
    bool runPass()
    {
        return testsupport::pumpUntil(
            [&] {
                return facets::reading(w()).quitTalking
                    && facets::speaking(w()).currentVoiceStatus == Status::Idle;
            },
            60000);
    }

    std::unique_ptr<officetest::WordDriver> driver;
    std::shared_ptr<Watched> watched;
    QString skipWhy;
};

// Sentences with numbers, dates, amounts and addresses that espeak-ng speaks as several words
// each, and a sentence after each: read with the Word highlight through the real synthesizer.
struct WordEventCase
{
    const char *name;
    const char *voice;  // the synthesizer's voice
    const char *text;
};

const WordEventCase kWordEventCases[] = {
    { "Year", "en-GB", "It opened in 1895. Gamma delta." },
    { "Date", "en-GB", "On 12/05/2024 we met. Alpha beta." },
    { "PageRange", "en-GB", "Pages 12-14 were read. Epsilon zeta." },
    { "Pounds", "en-GB", "It cost \u00a325 today. Eta theta." },
    { "TitleAfterYear", "en-GB", "We met 12 boys in 1650. Dr. Jones said hi." },
    { "Decimal", "en-GB", "It was 3.5 metres long. Iota kappa." },
    { "Pence", "en-GB", "It cost \u00a325.99 and 50p, then. Lambda mu." },
    { "Address", "en-GB", "Write to anna@example.org today. Nu xi." },
    { "SwedishName", "sv", "Vi m\u00f6ter Anna-Karin, kl. 9 i morgon. Omikron pi." },
    { "SwedishDate", "sv", "Det h\u00e4nde den 12/05/2024 i Lund. Rho sigma." },
    { "SwedishYear", "sv", "Huset byggdes 1895 och kostade 3,5 miljoner. Tau ypsilon." },
};

class WriterWordEventTest : public WriterReadingPassTest,
                            public ::testing::WithParamInterface<WordEventCase>
{ };

// A word of letters, as the user reads it in the document.
QStringList lettersWords(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isLetter()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

TEST_P(WriterWordEventTest, EveryWordIsSpokenOnceWithTheBoxOnTheWordSpoken)
{
    const WordEventCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (!openAndStart(text))
        GTEST_SKIP() << skipWhy.toStdString();
    auto &nssp = *facets::voiceSelection(w()).nssp;
    QString voice;
    for (std::int64_t i = 0; i < macos::NSSpeechSynthesizerMBS::availableVoicesCount(); ++i) {
        const QString id = macos::NSSpeechSynthesizerMBS::availableVoice(i);
        const auto attributes = macos::NSSpeechSynthesizerMBS::attributesForVoice(id);
        if (attributes
            && attributes->Language.startsWith(QString::fromLatin1(c.voice), Qt::CaseInsensitive)) {
            voice = id;
            break;
        }
    }
    if (voice.isEmpty())
        GTEST_SKIP() << "no espeak-ng voice for " << c.voice;
    ASSERT_TRUE(nssp.setVoice(voice));

    // The utterances as the engine is given them (one per finished piece), and the word the
    // engine says at each event.
    QStringList utterances;
    bool pieceEnded = true;
    facets::speechEvents(w()).speechEventObserver = [&](const SpeechEventsFacet::SpeechEvent &e) {
        if (e.kind == SpeechEventsFacet::SpeechEvent::Kind::Finish) {
            pieceEnded = true;
        } else if (e.kind == SpeechEventsFacet::SpeechEvent::Kind::Word) {
            if (pieceEnded)
                utterances.append(e.text);
            pieceEnded = false;
            watched->lastEvent = e.text.mid(qsizetype(e.position), qsizetype(e.length));
        }
    };

    facets::reading(w()).highlightType = Highlight::Word;
    facets::input(w()).currentApplicationType = Apps::Word;
    facets::reading(w()).PressPlay(QStringLiteral("test"));
    ASSERT_TRUE(runPass()) << watched->calls.join(QLatin1Char('\n')).toStdString();

    // Each piece went to the engine once, and together they are the whole document.
    EXPECT_EQ(utterances.join(QLatin1Char(' ')).simplified().toStdString(),
        text.simplified().toStdString())
        << utterances.join(QStringLiteral(" | ")).toStdString();

    QStringList boxes;
    qsizetype after = -1;
    for (const auto &step : watched->steps) {
        const QString box = step.marked.trimmed();
        const std::string trace
            = "box \"" + box.toStdString() + "\" at \"" + step.event.toStdString() + "\"";
        boxes.append(box);
        // A word of the document, not the comma and space before it nor a lone full stop.
        ASSERT_FALSE(box.isEmpty()) << trace;
        EXPECT_TRUE(box.front().isLetterOrNumber()) << trace;
        EXPECT_TRUE(box.back().isLetterOrNumber()) << trace;
        // On the word the engine is saying.
        const QString said = step.event.trimmed();
        EXPECT_TRUE(!said.isEmpty()
            && (said.contains(box, Qt::CaseInsensitive) || box.contains(said, Qt::CaseInsensitive)))
            << trace;
        // Moving on through the document, never back.
        EXPECT_GT(step.start, after) << trace;
        after = step.start;
    }
    // Nothing but words ever shows selected, not even for a moment: no lone mark.
    for (const QString &selected : watched->selections)
        EXPECT_TRUE(selected.trimmed().isEmpty()
            || (selected.trimmed().front().isLetterOrNumber()
                && selected.trimmed().back().isLetterOrNumber()))
            << "selected \"" << selected.toStdString() << "\"";
    // No word of the document is passed over by the box.
    const QStringList expected = lettersWords(text);
    EXPECT_EQ(lettersWords(boxes.join(QLatin1Char(' '))).join(QLatin1Char(' ')).toStdString(),
        expected.join(QLatin1Char(' ')).toStdString())
        << boxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_TRUE(driver->automaticColour(i)) << i;
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sentences, WriterWordEventTest, ::testing::ValuesIn(kWordEventCases),
    [](const ::testing::TestParamInfo<WordEventCase> &row) {
        return std::string(row.param.name);
    });

TEST_F(WriterReadingPassTest, EachSpokenWordIsTheOneMarkedInWriterAndTheColoursComeBack)
{
    const QString text = QStringLiteral("One two three. Four five.");
    if (!openAndStart(text))
        GTEST_SKIP() << skipWhy.toStdString();
    // The document's own colour is Writer's automatic one.
    for (qsizetype i = 0; i < text.size(); ++i)
        ASSERT_TRUE(driver->automaticColour(i)) << i;

    facets::reading(w()).highlightType = Highlight::Word;
    facets::input(w()).currentApplicationType = Apps::Word;
    facets::reading(w()).PressPlay(QStringLiteral("test"));
    ASSERT_TRUE(runPass()) << watched->calls.join(QLatin1Char('\n')).toStdString();

    ASSERT_GE(watched->steps.size(), 5u) << watched->calls.join(QLatin1Char('\n')).toStdString();
    QStringList spoken;
    for (const auto &step : watched->steps) {
        // What is spoken is what Writer shows selected and in the reading colour, and only it.
        EXPECT_EQ(step.marked, step.spoken);
        EXPECT_EQ(step.blue, step.spoken);
        spoken.append(step.spoken.trimmed());
    }
    EXPECT_EQ(spoken.join(QLatin1Char(' ')).simplified(), QStringLiteral("One two three Four five"))
        << spoken.join('|').toStdString();
    // Given back as it was: automatic, not a black of the program's.
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_TRUE(driver->automaticColour(i)) << i;
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

// The user reads the document to its end and presses Check at once, without a click into it:
// the check is of the document's last word, and its mark is gone when the window is closed.
TEST_F(WriterReadingPassTest, CheckRightAfterPlayToTheEndOpensOnTheLastWordAndLeavesNoColour)
{
    const QString text = QStringLiteral("We went to the park today.\rThe dog had fun.");
    if (!openAndStart(text))
        GTEST_SKIP() << skipWhy.toStdString();
    facets::reading(w()).highlightType = Highlight::Sentence;
    facets::input(w()).currentApplicationType = Apps::Word;
    driver->select(11, 11);
    facets::reading(w()).PressPlay(QStringLiteral("test"));
    ASSERT_TRUE(runPass()) << watched->calls.join(QLatin1Char('\n')).toStdString();
    // Word's end of the document: the caret before the final paragraph mark, not after it.
    EXPECT_TRUE(facets::reading(w()).AtEndOfDoc(Apps::Word));

    facets::checkCommands(w()).PressCheck(false);
    frmCheck::Window *check = frmCheck::existing();
    ASSERT_NE(check, nullptr) << "no Check window; log: "
                              << log().failures().join(u'\n').toStdString();
    EXPECT_EQ(SpellingMod::currentCheckItem ? SpellingMod::currentCheckItem->word : QString(),
        QStringLiteral("fun"));
    check->PressClose();
    EXPECT_EQ(frmCheck::existing(), nullptr);
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_TRUE(driver->automaticColour(i)) << i;
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
}

}  // namespace

namespace {

using officetest::longParagraphs;
using officetest::longText;

// Play by sentences from the caret near the end of a long document reads every sentence from
// there to the end once, in order, with the document as it was afterwards; the mirror held
// only a part of it.
TEST_F(WriterReadingPassTest, PlayNearTheEndOfALongDocumentReadsOnToItsEnd)
{
    const QString text = longText();
    if (!openAndStart(text))
        GTEST_SKIP() << skipWhy.toStdString();
    const qsizetype from = text.size() - longText(longParagraphs - 3).size();
    driver->select(from, from);
    facets::reading(w()).highlightType = Highlight::Sentence;
    facets::input(w()).currentApplicationType = Apps::Word;
    facets::reading(w()).PressPlay(QStringLiteral("test"));
    ASSERT_TRUE(runPass()) << watched->calls.join(QLatin1Char('\n')).toStdString();
    QStringList read;
    for (const QString &sentence : std::as_const(watched->sentences))
        if (!sentence.trimmed().isEmpty())
            read.append(sentence.trimmed());
    EXPECT_EQ(read.join(QLatin1Char(' ')).toStdString(),
        longText(longParagraphs - 3).replace(QLatin1Char('\r'), QLatin1Char(' ')).toStdString());
    EXPECT_LT(driver->model().document.size(), text.size() / 4);
    EXPECT_TRUE(facets::reading(w()).AtEndOfDoc(Apps::Word));
    for (const qsizetype at : { from, from + 500, text.size() - 1 })
        EXPECT_TRUE(driver->automaticColour(at)) << at;
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

// Stop in the middle of a long document ends the reading at once: no sentence is fetched after
// it, and the sentence being read is no longer marked.
TEST_F(WriterReadingPassTest, StopEndsAReadingOfALongDocumentAtOnce)
{
    const QString text = longText();
    if (!openAndStart(text))
        GTEST_SKIP() << skipWhy.toStdString();
    const qsizetype from = text.size() - longText(longParagraphs / 2).size();
    driver->select(from, from);
    facets::reading(w()).highlightType = Highlight::Sentence;
    facets::input(w()).currentApplicationType = Apps::Word;
    facets::reading(w()).PressPlay(QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return !watched->sentences.isEmpty()
                && facets::speaking(w()).currentVoiceStatus == Status::ReadingDocument;
        },
        30000));
    facets::speaking(w()).PressStop(QStringLiteral("frmMain.tlbMain.Pressed"), true);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
    const qsizetype fetched = watched->sentences.size();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(watched->sentences.size(), fetched);
    // The last sentence fetched, where the caret stays, is no longer marked.
    const QString last = watched->sentences.back().trimmed();
    const qsizetype at = text.indexOf(last);
    ASSERT_GE(at, from) << last.toStdString();
    const qsizetype caret = driver->selection().first;
    EXPECT_GE(caret, at);
    EXPECT_LE(caret, at + last.size() + 1);
    for (qsizetype i = at; i < at + last.size(); ++i)
        EXPECT_TRUE(driver->automaticColour(i)) << i;
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
}

}  // namespace

namespace {

// A pass that ends while the office does not answer (busy or stopped: its calls fail) leaves
// its sentence coloured; once the office answers again the colour comes off without another
// press. The pass ends by the user's Stop, or by itself when its sentence ends and the next
// one cannot be fetched.
class WriterOwedColoursTest : public WriterReadingPassTest,
                              public ::testing::WithParamInterface<bool>
{ };

TEST_P(WriterOwedColoursTest, ColoursTheOfficeDidNotTakeOffComeOffWhenItAnswers)
{
    const bool byStop = GetParam();
    const QString text = QStringLiteral("One two three. Four five six. Seven eight nine.");
    if (!openAndStart(text))
        GTEST_SKIP() << skipWhy.toStdString();
    const auto coloured = [&] {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!driver->automaticColour(i))
                return true;
        return false;
    };
    facets::reading(w()).highlightType = Highlight::Sentence;
    facets::input(w()).currentApplicationType = Apps::Word;
    facets::reading(w()).PressPlay(QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return facets::speaking(w()).currentVoiceStatus == Status::ReadingDocument
                && coloured();
        },
        30000));
    watched->answering = false;
    if (byStop)
        facets::speaking(w()).PressStop(QStringLiteral("frmMain.tlbMain.Pressed"), true);
    ASSERT_TRUE(runPass());
    // Nothing can take the colour off while the office does not answer.
    clock().advance(5000);
    testsupport::pumpFor(50);
    ASSERT_TRUE(coloured());

    watched->answering = true;
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            clock().advance(500);
            return !coloured();
        },
        30000))
        << watched->calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
    // Once off, it is not asked again.
    const qsizetype calls = watched->calls.size();
    clock().advance(5000);
    testsupport::pumpFor(50);
    EXPECT_EQ(watched->calls.size(), calls);
}

INSTANTIATE_TEST_SUITE_P(ByStopOrAtTheSentencesEnd, WriterOwedColoursTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &param) {
        return std::string(param.param ? "ByStop" : "AtTheSentencesEnd");
    });

}  // namespace
