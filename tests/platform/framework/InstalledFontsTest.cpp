// The installed fonts through fontconfig, under configurations of the tests' own over chosen
// font files of the set-up's font packages, and under the system's own.
#include "platform/framework/InstalledFonts.h"

#include "support/Fixture.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TestFont;

class InstalledFontsTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        fw::setFontConfigurationFile({});
        LectavoTest::TearDown();
    }
    void use(std::initializer_list<TestFont> fonts)
    {
        QString why;
        const QString configuration
            = testsupport::makeFontConfiguration(path(QStringLiteral("fonts")), fonts, &why);
        ASSERT_FALSE(configuration.isEmpty()) << why.toStdString();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        fw::setFontConfigurationFile(configuration);
    }
};

TEST_F(InstalledFontsTest, AFamilyIsInstalledUnderTheNameItsFontGives)
{
    use({ TestFont::DejaVuSans, TestFont::LiberationSans });
    const struct
    {
        const char *asked;
        const char *installed;
    } cases[] = {
        { "DejaVu Sans", "DejaVu Sans" },
        { "dejavu sans", "DejaVu Sans" },  // letter case aside
        { "DejaVuSans", "DejaVu Sans" },  // and spaces, as fontconfig compares families
        { "Liberation Sans", "Liberation Sans" },
        { "Comic Neue", "" },  // installed on the machine, perhaps, but not here
        { "Arial", "" },  // a family another stands in for is not installed
        { "sans-serif", "" },
        { "", "" },
        { "   ", "" },
        { "Dejavu Sans\"; rm", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(fw::installedFontFamily(QString::fromUtf8(c.asked)), QLatin1String(c.installed));
    }
}

TEST_F(InstalledFontsTest, AMatchFollowsTheConfigurationsSubstitutions)
{
    use({ TestFont::ComicNeue, TestFont::DejaVuSans });
    EXPECT_EQ(fw::matchedFontFamily(QStringLiteral("sans-serif")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fw::matchedFontFamily(QStringLiteral("Comic Neue")), QStringLiteral("Comic Neue"));
    // A family that is not installed still gets one of those that are.
    const QString other = fw::matchedFontFamily(QStringLiteral("Trebuchet MS"));
    EXPECT_TRUE(other == QLatin1String("DejaVu Sans") || other == QLatin1String("Comic Neue"))
        << other.toStdString();

    use({});
    EXPECT_EQ(fw::matchedFontFamily(QStringLiteral("sans-serif")), QString()) << "no fonts";
    EXPECT_EQ(fw::installedFontFamily(QStringLiteral("DejaVu Sans")), QString());
}

TEST_F(InstalledFontsTest, AConfigurationThatDoesNotLoadIsLoggedAndHasNoFonts)
{
    fw::setFontConfigurationFile(path(QStringLiteral("no-such/fonts.conf")));
    EXPECT_EQ(
        log().lines().filter(QStringLiteral("does not load; no fonts are installed")).size(), 1)
        << log().lines().join(u'\n').toStdString();
    EXPECT_EQ(fw::installedFontFamily(QStringLiteral("DejaVu Sans")), QString());
    EXPECT_EQ(fw::matchedFontFamily(QStringLiteral("sans-serif")), QString());
}

// The set-up installs DejaVu Sans (fonts-dejavu-core): the system's configuration has it.
TEST_F(InstalledFontsTest, TheSystemsConfigurationComesBack)
{
    use({});
    fw::setFontConfigurationFile({});
    EXPECT_EQ(
        fw::installedFontFamily(QStringLiteral("dejavu sans")), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(fw::matchedFontFamily(QStringLiteral("sans-serif")).isEmpty());
}

}  // namespace
