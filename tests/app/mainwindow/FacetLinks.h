// What the main window's facets declare they use, read from the sources: each facet's links
// (its header's Links), and every place where a facet's code or header reaches a part of the
// window it did not declare, a link it declares and never uses, or code outside the
// composition that includes the whole window. Read as text: the compiler already refuses a
// reach through the window itself, since outside the composition the window's type is
// incomplete; what it cannot see is a facet's file that includes another facet's header and
// reaches it through the facets' accessors.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace facettest {

struct FacetLinksReport
{
    // Facet class -> the parts it declares (class names, sorted), in the window's base order.
    std::vector<std::pair<QString, QStringList>> links;
    // Facet class -> its header, relative to app/.
    std::map<QString, QString> headers;
    QStringList problems;
    // The Markdown table of the facets and their links.
    QString table() const;
};

// Reads root/app (root is a source tree).
FacetLinksReport readFacetLinks(const QString &root);

}  // namespace facettest
