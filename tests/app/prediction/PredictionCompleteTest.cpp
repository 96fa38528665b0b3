// Completing a suggestion: the keys sent to the front application through the key synthesis
// for what was typed and the word chosen, the Backspaces when the start differs, the usage
// event, a second pick during a completion, and a key that cannot be sent.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/input/InputTestSupport.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "platform/macos/AccessibilityFake.h"
#include "prediction/PredictionFacet.h"

namespace {

class PredictionCompleteTest : public inputtest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        keyboard->keys[4] = { "h", "H", "˙", "Ó", "\x08" };
        keyboard->keys[31] = { "o", "O", "ø", "Ø", "\x0f" };
        keyboard->keys[32] = { "u", "U", "¨", "¨", "\x15" };
        keyboard->keys[1] = { "s", "S", "ß", "Í", "\x13" };
        keyboard->keys[11] = { "b", "B", "∫", "ı", "\x02" };
        keyboard->keys[35] = { "p", "P", "π", "∏", "\x10" };
        keyboard->keys[37] = { "l", "L", "¬", "Ò", "\x0c" };
        facets::keystrokes(w()).MapKeycodes();
        GlobalMod::state().canUseGA = true;
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e.name);
        });
    }
    void TearDown() override
    {
        GoogleAnalyticsMod::setEventPoster(nullptr);
        InputTest::TearDown();
    }
    // The characters the presses typed, a Backspace as "<".
    QString typedText() const
    {
        QString out;
        for (const QString &p : keyboard->presses) {
            if (!p.startsWith(QStringLiteral("key ")))
                continue;
            const int charCode = p.mid(4).section(u'/', 0, 0).toInt();
            out += charCode == 8 ? QStringLiteral("<") : QString(QChar(charCode));
        }
        return out;
    }
    QStringList linesWith(const QString &part) const
    {
        QStringList out;
        for (const QString &l : const_cast<PredictionCompleteTest *>(this)->log().lines())
            if (l.contains(part))
                out.append(l);
        return out;
    }

    QStringList events;
};

TEST_F(PredictionCompleteTest, TheMissingLettersOrTheWholeWordAreTypedWithASpace)
{
    const struct
    {
        const char *typed;
        const char *word;
        const char *keys;
        int count;
    } cases[] = {
        { "", "house", "house ", 6 },
        { "hou", "house", "se ", 3 },
        { "Hou", "house", "se ", 3 },
        { "hous", "House", "e ", 2 },
        { "THE", "the", " ", 1 },
        { "teh", "the", "<<<the ", 4 },
        { "houses", "house", "<<<<<<house ", 6 },
        // A letter no key of the layout gives is left out; the rest is typed.
        { "hou", "houxse", "se ", 4 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.word);
        keyboard->presses.clear();
        events.clear();
        log().clear();
        facets::input(w()).echoWordText = QString::fromUtf8(c.typed);
        facets::prediction(w()).CompletePrediction(
            QString::fromUtf8(c.word), QString::fromUtf8(c.typed));
        EXPECT_EQ(typedText(), QString::fromUtf8(c.keys));
        EXPECT_FALSE(facets::prediction(w()).completingPrediction);
        EXPECT_EQ(events, QStringList { QStringLiteral("PredictionSuggestionSelected ") });
        EXPECT_EQ(linesWith(QStringLiteral("Number of characters to type is ")),
            QStringList {
                QStringLiteral("frmMain.CompletePrediction: Number of characters to type is %1")
                    .arg(c.count) });
        // The typed letters are erased exactly when the start differs.
        const bool erased = QString::fromUtf8(c.keys).startsWith(u'<');
        EXPECT_EQ(facets::input(w()).echoWordText.isEmpty(),
            erased || QString::fromUtf8(c.typed).isEmpty());
    }
    // Capitals are typed with Shift.
    keyboard->presses.clear();
    facets::prediction(w()).CompletePrediction(QStringLiteral("House"), QString());
    EXPECT_EQ(keyboard->presses.mid(0, 3), (QStringList { "Shift down", "key 72/4", "Shift up" }));
}

// F1 picks on its press, and while it is down its grab takes every key sent: the Backspaces
// lost there left "b" before "because". Nothing is sent until the key is up, and a key held
// past the wait has its grab ended before the first key goes.
TEST_F(PredictionCompleteTest, NothingIsSentWhileThePickingKeyIsHeld)
{
    const struct
    {
        const char *typed;
        const char *word;
        const char *keys;
        std::int64_t heldMs;
        bool loggedHeld;
    } cases[] = {
        { "becuz", "because", "<<<<<because ", 150, false },
        { "pepul", "people", "<<<<<people ", 120, false },
        { "hou", "house", "se ", 80, false },
        { "becuz", "because", "<<<<<because ", 5000, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " held " + std::to_string(c.heldMs) + " ms");
        keyboard->presses.clear();
        keyboard->pressesWhileHeld = 0;
        keyboard->pressesAtGrabRelease = -1;
        log().clear();
        const std::int64_t pressed = fw::nowMs();
        keyboard->heldUntilMs = pressed + c.heldMs;
        facets::prediction(w()).CompletePrediction(
            QString::fromUtf8(c.word), QString::fromUtf8(c.typed));
        EXPECT_EQ(typedText().toStdString(), c.keys);
        EXPECT_EQ(keyboard->pressesAtGrabRelease, 0) << "a key went before the grab was released";
        if (c.loggedHeld) {
            EXPECT_EQ(linesWith(QStringLiteral("a key is still held")).size(), 1);
        } else {
            EXPECT_EQ(keyboard->pressesWhileHeld, 0);
            EXPECT_TRUE(linesWith(QStringLiteral("a key is still held")).isEmpty());
        }
        keyboard->heldUntilMs = -1;
    }
}

// Where the application tells what stands before its caret, the Backspaces go only when it is
// the word typed, whole: a word the key monitor has without its first letter ("ecuz" of
// "becuz") would leave that letter before the chosen word, and text that is not the word
// would be lost.
TEST_F(PredictionCompleteTest, TheBackspacesGoOnlyWhenTheTextBeforeTheCaretIsTheWordTyped)
{
    auto accessibility = std::make_shared<macos::FakeAccessibility>();
    macos::AccessibilityMBS::setBackendForTesting(accessibility);
    const struct
    {
        const char *before;  // nullptr: not told
        const char *typed;
        const char *word;
        const char *keys;  // nullptr: nothing, and the failure logged
    } cases[] = {
        { "I said becuz", "becuz", "because", "<<<<<because " },
        { "becuz", "becuz", "because", "<<<<<because " },
        { "(\nPepul", "Pepul", "people", "<<<<<people " },
        { nullptr, "pepul", "people", "<<<<<people " },
        { "becuz", "ecuz", "because", nullptr },
        { "I said becu", "becuz", "because", nullptr },
        // Letters that begin the word are typed on, with nothing to check.
        { "xyz", "hou", "house", "se " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.before ? c.before : "(not told)") + " / " + c.typed);
        keyboard->presses.clear();
        events.clear();
        log().clear();
        accessibility->textBeforeCaret
            = c.before ? std::optional<QString>(QString::fromUtf8(c.before)) : std::nullopt;
        facets::prediction(w()).CompletePrediction(
            QString::fromUtf8(c.word), QString::fromUtf8(c.typed));
        EXPECT_FALSE(facets::prediction(w()).completingPrediction);
        if (c.keys) {
            EXPECT_EQ(typedText().toStdString(), c.keys);
            EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(keyboard->presses.isEmpty()) << typedText().toStdString();
            EXPECT_TRUE(events.isEmpty());
            ASSERT_EQ(log().failures().size(), 1);
            EXPECT_TRUE(log().failures()[0].contains(QStringLiteral("nothing is replaced")))
                << log().failures()[0].toStdString();
        }
    }
    macos::AccessibilityMBS::setBackendForTesting(nullptr);
}

TEST_F(PredictionCompleteTest, AnEmptyWordTypesLogsAndSendsNothing)
{
    log().clear();
    facets::prediction(w()).CompletePrediction(QString(), QStringLiteral("ho"));
    EXPECT_TRUE(keyboard->presses.isEmpty());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(linesWith(QStringLiteral("frmMain.CompletePrediction")).isEmpty());
    EXPECT_FALSE(facets::prediction(w()).completingPrediction);
}

TEST_F(PredictionCompleteTest, APickDuringACompletionIsIgnored)
{
    bool picked = false;
    keyboard->afterPress = [&](int, std::int64_t) {
        if (picked)
            return;
        picked = true;
        // The event loop runs between the keys: a second pick arrives here.
        EXPECT_TRUE(facets::prediction(w()).completingPrediction);
        facets::prediction(w()).CompletePrediction(QStringLiteral("cat"), QString());
    };
    facets::prediction(w()).CompletePrediction(QStringLiteral("house"), QStringLiteral("ho"));
    EXPECT_TRUE(picked);
    EXPECT_EQ(typedText(), QStringLiteral("use "));
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(linesWith(QStringLiteral("the pick is ignored")).size(), 1);
    EXPECT_FALSE(facets::prediction(w()).completingPrediction);
    // Once it has ended, the next pick completes again.
    keyboard->afterPress = nullptr;
    keyboard->presses.clear();
    facets::prediction(w()).CompletePrediction(QStringLiteral("cat"), QStringLiteral("c"));
    EXPECT_EQ(typedText(), QStringLiteral("at "));
}

TEST_F(PredictionCompleteTest, ASuggestionThatCanBeNoWordTypesNothing)
{
    const QString hundred(100, u'h');
    const struct
    {
        const char *what;
        QString word;
        bool typed;
    } cases[] = {
        { "the longest word", hundred, true },
        { "one character longer", hundred + u'o', false },
        { "a whole file as one word", QString(100000, u'u'), false },
        { "a control character", QStringLiteral("ho\x01use"), false },
        { "a line end", QStringLiteral("hou\nse"), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        keyboard->presses.clear();
        events.clear();
        log().clear();
        facets::prediction(w()).CompletePrediction(c.word, QStringLiteral("h"));
        EXPECT_FALSE(facets::prediction(w()).completingPrediction);
        if (c.typed) {
            EXPECT_EQ(typedText(), c.word.mid(1) + u' ');
            EXPECT_TRUE(log().failures().isEmpty());
        } else {
            EXPECT_TRUE(keyboard->presses.isEmpty()) << keyboard->presses.size() << " presses";
            EXPECT_TRUE(events.isEmpty());
            ASSERT_EQ(log().failures().size(), 1);
            EXPECT_TRUE(log().failures()[0].startsWith(
                QStringLiteral("frmMain.CompletePrediction Error (22): the suggestion of ")))
                << log().failures()[0].toStdString();
        }
    }
}

TEST_F(PredictionCompleteTest, AKeyThatCannotBeSentEndsTheCompletionWithoutTheEvent)
{
    keyboard->failOnKey = 51;
    facets::prediction(w()).CompletePrediction(QStringLiteral("the"), QStringLiteral("teh"));
    EXPECT_TRUE(typedText().isEmpty());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(facets::prediction(w()).completingPrediction);
    ASSERT_FALSE(log().failures().isEmpty());
    EXPECT_TRUE(
        log().failures().last().startsWith(QStringLiteral("frmMain.CompletePrediction Error (")));
}

}  // namespace
