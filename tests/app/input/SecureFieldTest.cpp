// The focused field's kind as the accessibility service tells it, reaching the typing echo
// and learning: a password field pauses both, any other field or no answer lets them run.
#include "InputTestSupport.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/macos/AccessibilityFake.h"
#include "prediction/PredictionFacet.h"

#include <gtest/gtest.h>

namespace {

class SecureFieldTest : public inputtest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        fake = std::make_shared<macos::FakeAccessibility>();
        macos::AccessibilityMBS::setBackendForTesting(fake);
        frmMain &m = w();
        tick(facets::speechControls(m).chkCharacters);
        tick(facets::speechControls(m).chkWords);
        facets::prediction(m).bPredicting = true;
        tick(facets::predictControls(m).chkAutoAdd);
    }
    std::shared_ptr<macos::FakeAccessibility> fake;
};

TEST_F(SecureFieldTest, TheFocusedRoleDecidesTheAnswer)
{
    struct Case
    {
        std::optional<bool> password;
        macos::SecureField answer;
    };
    for (const Case &c : std::vector<Case> { { true, macos::SecureField::Yes },
             { false, macos::SecureField::No }, { std::nullopt, macos::SecureField::Unknown } }) {
        fake->focusedPassword = c.password;
        EXPECT_EQ(macos::SecureInput::focusedFieldIsSecure(), c.answer);
    }
    EXPECT_EQ(fake->asked, (QStringList { "focus", "focus", "focus" }));
}

TEST_F(SecureFieldTest, APasswordFieldPausesEchoAndLearning)
{
    fake->focusedPassword = true;
    type("cat ");
    EXPECT_TRUE(calls.filter(QStringLiteral("speak")).isEmpty()) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.filter(QStringLiteral("learn")).isEmpty());
    EXPECT_EQ(facets::input(w()).echoWordText, QString());
    // The next field is an ordinary one, or one the service cannot tell: echo and learning
    // run again.
    for (const std::optional<bool> answer : { std::optional<bool>(false), std::optional<bool>() }) {
        calls.clear();
        fake->focusedPassword = answer;
        type("cat ");
        EXPECT_EQ(calls.filter(QStringLiteral("speak \"c\" 6")).size(), 1);
        EXPECT_EQ(calls.filter(QStringLiteral("learn \"cat\"")).size(), 1);
    }
}

}  // namespace
