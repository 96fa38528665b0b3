// The desktop entry and the application icon, in the build tree and as cmake --install puts
// them under a prefix: the entry is valid, offers the program for the documents it opens, its
// Exec line hands the chosen files to the program as the documents of its command line, and
// its icon is there at every freedesktop size.
#include "core/App.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using DesktopEntryTest = testsupport::LectavoTest;

const QString entryName = QStringLiteral("com.vantrasoftware.Lectavo.desktop");

// The keys of the [Desktop Entry] group, values as written.
QMap<QString, QString> readEntry(const QString &file)
{
    QMap<QString, QString> keys;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&f);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'[')) {
            group = line;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (group == QLatin1String("[Desktop Entry]") && equals > 0 && !line.startsWith(u'#'))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// What a launcher runs for an Exec value and a list of files, by the desktop entry rules: the
// string escapes first, then words split at spaces outside double quotes (where \ escapes
// " ` $ and \), then %F replaced by the files, one argument each, and %% by %.
QStringList expandExec(const QString &value, const QStringList &files)
{
    QString exec;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            exec += next == u's' ? QChar(u' ') : next == u't' ? QChar(u'\t') : next;
        } else {
            exec += value[i];
        }
    }
    QStringList words;
    QString word;
    bool quoted = false, inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size())
                word += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c == u' ') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    QStringList argv;
    for (const QString &w : words) {
        if (w == QLatin1String("%F"))
            argv << files;
        else
            argv << QString(w).replace(QLatin1String("%%"), QLatin1String("%"));
    }
    return argv;
}

struct Finished
{
    int exitCode = -1;
    QString output;
};

Finished run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Finished r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

// The checks that hold for the entry wherever it lies: valid, its documents, its program and
// the files it hands on, its icon beside it under share/icons.
void expectEntry(const QString &share, const QString &program, const QString &folder)
{
    const QString file = share + QStringLiteral("/applications/") + entryName;
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const Finished validation = run(QStringLiteral("desktop-file-validate"), { file });
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    EXPECT_TRUE(validation.output.trimmed().isEmpty()) << validation.output.toStdString();

    const QMap<QString, QString> entry = readEntry(file);
    EXPECT_EQ(entry.value("Type"), "Application");
    // The menus of the desktop give the name the program's windows and menus give: its
    // edition's (the Swedish-market edition is Pomerel).
    EXPECT_EQ(entry.value("Name"), LECTAVO_EDITION == 3 ? "Pomerel" : "Lectavo");

    // Every document the program opens from the desktop (the inputs of a scan from a file)
    // is offered to it, by the desktop's own reading of the file names.
    const QStringList types = entry.value("MimeType").split(u';', Qt::SkipEmptyParts);
    QMimeDatabase mime;
    for (const char *name : { "a.pdf", "a.jpg", "a.jpeg", "a.png", "a.tif", "a.tiff" }) {
        const QString type
            = mime.mimeTypeForFile(QString::fromLatin1(name), QMimeDatabase::MatchExtension).name();
        EXPECT_TRUE(types.contains(type)) << name << " is " << type.toStdString();
    }
    EXPECT_EQ(types.size(), 4) << entry.value("MimeType").toStdString();

    // The launcher starts this program with the chosen files, and they become the documents
    // of its command line, in order, names with spaces and non-Latin letters included.
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList files;
    for (const char *name : { "letter one.pdf", "brev å.PNG", "scan.tiff" }) {
        const QString path = QDir(folder).absoluteFilePath(QString::fromUtf8(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        files << path;
    }
    const QStringList argv = expandExec(entry.value("Exec"), files);
    ASSERT_FALSE(argv.isEmpty());
    EXPECT_EQ(argv.first(), program);
    EXPECT_EQ(argv.mid(1), files) << entry.value("Exec").toStdString();
    QStringList documents;
    for (const fw::FolderItem &item : App::documentsFromArguments(argv.mid(1), QDir::rootPath()))
        documents << item.NativePath();
    EXPECT_EQ(documents, files);
    EXPECT_EQ(entry.value("TryExec"), program);

    // The icon the entry names, at every freedesktop size and as a scalable drawing.
    const QString icon = entry.value("Icon");
    ASSERT_FALSE(icon.isEmpty());
    const QString hicolor = share + QStringLiteral("/icons/hicolor/");
    for (int pixels : { 16, 22, 24, 32, 48, 64, 128, 256, 512 }) {
        const QString png = hicolor + QStringLiteral("%1x%1/apps/").arg(pixels) + icon + ".png";
        const QImage image(png);
        EXPECT_EQ(image.size(), QSize(pixels, pixels)) << png.toStdString();
        // Drawn, not blank: the centre is opaque and the corners are clear.
        EXPECT_EQ(image.pixelColor(pixels / 2, pixels / 2).alpha(), 255) << png.toStdString();
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << png.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(hicolor + QStringLiteral("scalable/apps/") + icon + ".svg"));
}

TEST_F(DesktopEntryTest, TheBuildTreesEntryStartsTheBuildTreesProgram)
{
    expectEntry(QStringLiteral(LECTAVO_BUILD_DIR "/share"),
        QStringLiteral(LECTAVO_BUILD_DIR "/bin/Lectavo"), path(QStringLiteral("documents")));
    // The About window's picture is the same icon.
    const QImage appIcon(
        QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources/Pictures/AppIcon.png"));
    EXPECT_EQ(appIcon.size(), QSize(512, 512));
}

TEST_F(DesktopEntryTest, AnInstalledEntryStartsTheInstalledProgramWhateverThePrefix)
{
    // A prefix with a space is quoted in the Exec line, a percent sign doubled.
    for (const char *folder : { "prefix", "my programs", "100%" }) {
        SCOPED_TRACE(folder);
        const QString prefix = path(QString::fromUtf8(folder));
        const Finished install = run(QStringLiteral(LECTAVO_CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(LECTAVO_BUILD_DIR),
                QStringLiteral("--prefix"), prefix, QStringLiteral("--component"),
                QStringLiteral("desktop") });
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
        expectEntry(prefix + QStringLiteral("/share"), prefix + QStringLiteral("/bin/Lectavo"),
            path(QStringLiteral("documents")));
    }
}

}  // namespace
