// The splash window's look, fixed when it opens: the partner logo by edition and interface
// language, and the grey text on the light picture of the partner edition.
#include "ShellTestSupport.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Localization.h"

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

// Checks the looks the splash window takes on when it is created. Edition, interface language and
// dark mode are therefore set first, then frmSplash::reset() drops the existing window and
// frmSplash::shared() builds one under the new conditions. The two fixtures undo their global
// overrides in TearDown, so that the next test starts from the defaults.
struct LogoCase
{
    LectavoType edition;
    const char *language;
    bool logo;
};

class SplashLogoTest : public ShellTest, public ::testing::WithParamInterface<LogoCase>
{
protected:
    void TearDown() override
    {
        frmSplash::reset();
        fw::setInterfaceLanguage({});
        ShellTest::TearDown();
    }
};

TEST_P(SplashLogoTest, ThePartnerLogoShowsInTheSwedishMarketEditionOrASwedishInterface)
{
    const LogoCase c = GetParam();
    start(c.edition);
    fw::setInterfaceLanguage(QString::fromLatin1(c.language));
    // Makes sure the language override took effect, since a row run in the wrong language could
    // pass for the wrong reason.
    ASSERT_EQ(GlobalMod::strLanguage() == QLatin1String("sv"), qstrcmp(c.language, "sv") == 0);
    // start() may already have opened a splash with the earlier language; without the reset its
    // logo would be the one examined.
    frmSplash::reset();
    EXPECT_EQ(frmSplash::shared().cnvPartnerLogo.Visible(), c.logo);
}

// Pomerel shows the logo even in English, Nerida does not even in Swedish, and Main follows the
// language.
INSTANTIATE_TEST_SUITE_P(EditionsAndLanguages, SplashLogoTest,
    ::testing::Values(LogoCase { LectavoType::Main, "en-GB", false },
        LogoCase { LectavoType::Main, "sv", true }, LogoCase { LectavoType::SE, "sv", true },
        LogoCase { LectavoType::Pomerel, "en-GB", true },
        LogoCase { LectavoType::Pomerel, "sv", true },
        LogoCase { LectavoType::Nerida, "sv", false }));

class SplashTextTest : public ShellTest
{
protected:
    void TearDown() override
    {
        frmSplash::reset();
        fw::setDarkModeOverride(std::nullopt);
        ShellTest::TearDown();
    }
};

TEST_F(SplashTextTest, OnlyTheLightPartnerPictureTurnsBothLabelsGrey)
{
    const fw::ColorGroup grey(fw::Color::RGB(0x55, 0x55, 0x55));
    for (const bool dark : { false, true }) {
        start(LectavoType::Nerida);
        fw::setDarkModeOverride(dark);
        frmSplash::reset();
        frmSplash &splash = frmSplash::shared();
        // With dark false the label must equal the grey, with dark true it must not.
        EXPECT_EQ(splash.lblVersion.TextColor() == grey, !dark) << "dark " << dark;
        EXPECT_EQ(splash.lblLoading.TextColor() == grey, !dark) << "dark " << dark;
    }
    // The light picture alone is not enough: another edition keeps its own text colour.
    start(LectavoType::Main);
    fw::setDarkModeOverride(false);
    frmSplash::reset();
    EXPECT_FALSE(frmSplash::shared().lblLoading.TextColor() == grey);
}

}  // namespace
