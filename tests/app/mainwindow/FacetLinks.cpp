/*
 * Reads a source tree as plain text and finds where the code of one base class of the window uses
 * a part it has not declared. The bases come from the window's header, and their own headers are
 * then looked up among the window's includes. That pass fills the maps of parts, bases and links,
 * and it must finish before the sources are judged, because ownership and permission are looked up
 * there. Findings gather in the report's problems rather than stopping the run, and the table is
 * made from the finished report.
 */
#include "FacetLinks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace facettest {

namespace {

// A file that cannot be opened gives an empty text, just as an empty file does, so callers cannot
// tell the two apart.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// "a::b::C" gives "C"; a name without "::" comes back whole.
QString lastName(const QString &qualified)
{
    return qualified.section(QStringLiteral("::"), -1);
}

QStringList includesOf(const QString &text)
{
    // Takes quoted includes that start a line; those in angle brackets are passed over. The path
    // is kept as written, so it matches a part's header when both are relative to app/.
    static const QRegularExpression include(
        QStringLiteral("^#include \"([^\"]+)\""), QRegularExpression::MultilineOption);
    QStringList found;
    for (const auto &m : include.globalMatch(text))
        found << m.captured(1);
    return found;
}

// The public bases of a class definition.
QStringList basesOf(const QString &text, const QString &className)
{
    // The base list may run over several lines but must reach "{" before any ";", so a forward
    // declaration or a class without bases gives an empty list. The class name goes into the
    // pattern unescaped and has to be a plain identifier.
    const QRegularExpression definition(QStringLiteral("^class %1\\s*:([^{;]*)\\{").arg(className),
        QRegularExpression::MultilineOption);
    const auto m = definition.match(text);
    if (!m.hasMatch())
        return {};
    static const QRegularExpression base(QStringLiteral("public\\s+([\\w:]+)"));
    QStringList found;
    for (const auto &b : base.globalMatch(m.captured(1)))
        found << lastName(b.captured(1));
    return found;
}

bool definesClass(const QString &text, const QString &className)
{
    // The text after the name must reach a line's end without a ";". "class AFacet : public X"
    // passes, "class AFacet;" does not, and the word boundary keeps "class AFacetBase" from
    // counting.
    return QRegularExpression(
        QStringLiteral("^class %1\\b[^;]*$").arg(className), QRegularExpression::MultilineOption)
        .match(text)
        .hasMatch();
}

// The names and types of a facet's links: the fields of its Links.
std::vector<std::pair<QString, QString>> linksIn(const QString &text)
{
    // The body ends at the first "}", so the fields have to come before any inner brace.
    static const QRegularExpression block(QStringLiteral("struct Links\\s*\\{([^}]*)\\}"));
    // Expects the layout "Type &name;" with the ampersand against the name. "ns::CFacet &cee;" is
    // stored as the pair cee, CFacet: name first, type without its namespace.
    static const QRegularExpression field(QStringLiteral("([\\w:]+) &(\\w+);"));
    std::vector<std::pair<QString, QString>> found;
    const auto m = block.match(text);
    if (!m.hasMatch())
        return found;
    for (const auto &f : field.globalMatch(m.captured(1)))
        found.emplace_back(f.captured(2), lastName(f.captured(1)));
    return found;
}

}  // namespace

QString FacetLinksReport::table() const
{
    QString out = QStringLiteral("| Facet | Header | Uses |\n|---|---|---|\n");
    // headers.at throws for a facet without an entry; readFacetLinks adds to links and headers in
    // the same step, so the two stay matched.
    for (const auto &[facet, parts] : links) {
        QStringList shown;
        for (const QString &p : parts)
            shown << QLatin1Char('`') + p + QLatin1Char('`');
        out += QStringLiteral("| `%1` | app/%2 | %3 |\n")
                   .arg(facet, headers.at(facet),
                       shown.isEmpty() ? QStringLiteral("nothing")
                                       : shown.join(QStringLiteral(", ")));
    }
    return out;
}

FacetLinksReport readFacetLinks(const QString &root)
{
    FacetLinksReport report;
    const QString app = root + QStringLiteral("/app/");
    const QString windowHeader = QStringLiteral("mainwindow/frmMain.h");
    const QString window = readText(app + windowHeader);
    // Everything below derives from this text, so the missing header is reported as the single
    // problem.
    if (window.isEmpty()) {
        report.problems << QStringLiteral("no ") + windowHeader;
        return report;
    }
    // The parts of the window: its facets, and the control sets the layout facet is made of.
    // A base in a namespace is another module's (the desktop window, the global routines).
    QStringList facets;
    {
        static const QRegularExpression base(QStringLiteral("public\\s+([\\w:]+)"));
        const QRegularExpression definition(
            QStringLiteral("^class frmMain\\s*:([^{;]*)\\{"), QRegularExpression::MultilineOption);
        // If the class definition is not found, the captured text is empty and no facets are
        // collected. Otherwise they keep the order of the base list, which is also the order of
        // the report's links.
        for (const auto &b : base.globalMatch(definition.match(window).captured(1)))
            if (!b.captured(1).contains(QLatin1String("::")))
                facets << b.captured(1);
    }
    std::map<QString, QString> headerOfPart;
    std::map<QString, QStringList> partsOfHeader;
    std::map<QString, QStringList> basesOfPart;
    std::map<QString, std::vector<std::pair<QString, QString>>> linksOf;
    QStringList headers = includesOf(window);
    for (int i = 0; i < headers.size(); ++i) {
        const QString text = readText(app + headers[i]);
        for (const QString &facet : facets) {
            // The first included header that defines a facet is taken as its header; later ones
            // are passed over.
            if (!definesClass(text, facet) || headerOfPart.count(facet))
                continue;
            headerOfPart[facet] = headers[i];
            partsOfHeader[headers[i]] << facet;
            basesOfPart[facet] = basesOf(text, facet);
            linksOf[facet] = linksIn(text);
            // The control sets' headers are the layout facet's own.
            for (const QString &base : basesOfPart[facet]) {
                // A control set is looked for in the headers that the facet's header includes
                // directly. A base found in none of them gets no header, and so no include can be
                // charged to it.
                for (const QString &h : includesOf(text)) {
                    if (definesClass(readText(app + h), base) && !headerOfPart.count(base)) {
                        headerOfPart[base] = h;
                        partsOfHeader[h] << base;
                    }
                }
            }
        }
    }
    // These files put the window together and need all its parts, so they are exempt from the
    // checks below.
    std::set<QString> composition { QStringLiteral("mainwindow/frmMain.cpp"), windowHeader,
        QStringLiteral("core/App.cpp") };

    // Each source: the facets whose methods it defines, and what it includes.
    std::map<QString, QStringList> filesOf;  // facet -> its .cpp files
    QDirIterator it(app, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
        QDirIterator::Subdirectories);
    std::vector<std::pair<QString, QString>> sources;
    while (it.hasNext()) {
        const QString path = it.next();
        // Cutting off the app folder leaves a path such as "b/BFacet.cpp", the same form as the
        // include paths it is compared with.
        sources.emplace_back(path.mid(app.size()), readText(path));
    }
    // The directory walk has no fixed order. Sorting by path makes the problems come out in the
    // same order on every run.
    std::sort(sources.begin(), sources.end());
    for (const auto &[relative, text] : sources) {
        if (composition.count(relative))
            continue;
        const QStringList includes = includesOf(text);
        // Comes before the search for owners, so it also catches a source that belongs to no
        // facet.
        if (includes.contains(windowHeader))
            report.problems << relative + QStringLiteral(" includes the whole window");
        // Whose code this is: a facet's header, or a source defining a facet's methods.
        QStringList owners
            = partsOfHeader.count(relative) ? partsOfHeader[relative] : QStringList();
        if (relative.endsWith(QLatin1String(".cpp"))) {
            for (const QString &facet : facets) {
                // Looks for "AFacet::name(" or "AFacet::~AFacet(". One source may hold code of
                // several facets and then has several owners.
                if (QRegularExpression(QStringLiteral("\\b%1::~?\\w+\\s*\\(").arg(facet))
                        .match(text)
                        .hasMatch()) {
                    owners << facet;
                    filesOf[facet] << relative;
                }
            }
        }
        owners.removeDuplicates();
        if (owners.isEmpty())
            continue;
        // An owner may use itself, the types in its links and its own bases. With several owners
        // the permissions are joined, so a link declared by one of them covers the whole file.
        std::set<QString> allowed(owners.begin(), owners.end());
        for (const QString &owner : owners) {
            for (const auto &[name, type] : linksOf[owner])
                allowed.insert(type);
            for (const QString &base : basesOfPart[owner])
                allowed.insert(base);
        }
        for (const QString &include : includes) {
            if (!partsOfHeader.count(include))
                continue;
            for (const QString &part : partsOfHeader[include]) {
                if (!allowed.count(part))
                    report.problems << QStringLiteral("%1 (%2) uses %3 without declaring it")
                                           .arg(relative, owners.join(QStringLiteral(", ")), part);
            }
        }
    }

    // Every declared link is used by the facet's code.
    for (const QString &facet : facets) {
        if (!headerOfPart.count(facet))
            continue;
        QString code;
        // Just the .cpp files are searched. The header holds the declaration itself, so with it
        // included no link could look unused.
        for (const QString &file : filesOf[facet])
            for (const auto &[relative, text] : sources)
                if (relative == file)
                    code += text;
        QStringList parts;
        for (const auto &[name, type] : linksOf[facet]) {
            parts << type;
            // Matches the whole word, so a longer name that contains the link's name does not
            // count as its use.
            if (!QRegularExpression(QStringLiteral("\\b%1\\b").arg(name)).match(code).hasMatch())
                report.problems
                    << QStringLiteral("%1 declares %2 and never uses it").arg(facet, name);
        }
        parts.sort();
        report.links.emplace_back(facet, parts);
        report.headers[facet] = headerOfPart[facet];
    }
    return report;
}

}  // namespace facettest
