// Each facet of the main window reaches only the parts it declares, and docs/facets.md shows
// them as they are. Set LECTAVO_WRITE_FACET_DOCS=1 to write the table into the page.
#include "FacetLinks.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The line break belongs to the marker. The text between the markers can then equal the table
// exactly, since the table starts with its heading row and ends with a line break.
const QString kBegin = QStringLiteral("<!-- facet links: begin -->\n");
const QString kEnd = QStringLiteral("<!-- facet links: end -->");

TEST(FacetLinksTest, TheCheckerFindsEachKindOfUndeclaredReach)
{
    const auto report
        = facettest::readFacetLinks(QStringLiteral(LECTAVO_SOURCE_DIR "/tests/data/facet-links"));
    // The order is part of the check: findings about sources come first, by path, so b/ stands
    // before c/, and the unused links follow from the later pass over the facets.
    EXPECT_EQ(report.problems,
        (QStringList { QStringLiteral("b/BFacet.cpp (BFacet) uses CFacet without declaring it"),
            QStringLiteral("c/Helper.cpp includes the whole window"),
            QStringLiteral("AFacet declares cee and never uses it") }));
    ASSERT_EQ(report.links.size(), 3u);
    EXPECT_EQ(report.links[0].first, QStringLiteral("AFacet"));
    EXPECT_EQ(report.links[0].second, (QStringList { "BFacet", "CFacet" }));
    EXPECT_TRUE(report.links[1].second.isEmpty());
    EXPECT_TRUE(report.table().contains(QStringLiteral("| `BFacet` | app/b/BFacet.h | nothing |")))
        << report.table().toStdString();
}

TEST(FacetLinksTest, EveryFacetReachesOnlyWhatItDeclares)
{
    const auto report = facettest::readFacetLinks(QStringLiteral(LECTAVO_SOURCE_DIR));
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
    // Without any facets there would be no problems either, so the count keeps the check above
    // from passing on an empty reading.
    EXPECT_GT(report.links.size(), 20u) << "the window's facets were not found";
}

TEST(FacetLinksTest, ThePageShowsTheFacetsAsTheyAre)
{
    const auto report = facettest::readFacetLinks(QStringLiteral(LECTAVO_SOURCE_DIR));
    QFile file(QStringLiteral(LECTAVO_SOURCE_DIR "/docs/facets.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString page = QString::fromUtf8(file.readAll());
    file.close();
    const qsizetype begin = page.indexOf(kBegin);
    const qsizetype end = page.indexOf(kEnd);
    ASSERT_TRUE(begin >= 0 && end > begin) << "docs/facets.md lacks the table's markers";
    const QString shown = page.mid(begin + kBegin.size(), end - begin - kBegin.size());
    // Writes when the variable is set and the table differs, then returns, because shown still
    // holds the old text and the comparison below would fail. Without the variable an outdated
    // page fails the test.
    if (qEnvironmentVariableIsSet("LECTAVO_WRITE_FACET_DOCS") && shown != report.table()) {
        page.replace(begin + kBegin.size(), shown.size(), report.table());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(page.toUtf8());
        return;
    }
    EXPECT_EQ(shown, report.table()) << "run the test with LECTAVO_WRITE_FACET_DOCS=1";
}

}  // namespace
