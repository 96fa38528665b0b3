// The main edition's first start in a fresh home (offscreen): by the time it is ready, the
// profile's copies of the shipped spelling database and prediction dictionaries, which it makes
// during the start-up's pauses, are in place and whole, and nothing of the making is left.
#include "RunningProgram.h"
#include "Waiting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

using integration::ProgramHome;
using integration::stop;

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FirstStartFilesProgramTest, TheProfilesCopiesAreWholeOnceTheProgramIsReady)
{
    ProgramHome home;
    ASSERT_TRUE(home.valid());
    QProcess program;
    ASSERT_TRUE(home.start(program, {}, 120000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)));
    const QString data = QFileInfo(home.preferencesPath()).absolutePath()
        + QStringLiteral("/../data/com.vantrasoftware.Lectavo");
    // The one profile of a first start.
    const QStringList profiles = QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(profiles.size(), 1) << profiles.join(u' ').toStdString();
    const QString profile = data + u'/' + profiles.front();
    const QString shipped = QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources/")
        + profiles.front() + QStringLiteral(".lproj");
    QStringList copies { QStringLiteral("Spellings.db") };
    for (const QString &name :
        QDir(shipped + QStringLiteral("/Prediction")).entryList({ QStringLiteral("*.db") }))
        copies << QStringLiteral("Prediction/") + name;
    ASSERT_GT(copies.size(), 1) << "no shipped prediction dictionary for "
                                << profiles.front().toStdString();
    for (const QString &copy : copies) {
        SCOPED_TRACE(copy.toStdString());
        const QByteArray original = bytesOf(shipped + u'/' + copy);
        ASSERT_FALSE(original.isEmpty());
        EXPECT_TRUE(bytesOf(profile + u'/' + copy) == original);
    }
    QStringList parts;
    for (QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        if (file.endsWith(QStringLiteral(".part")))
            parts << file;
    }
    EXPECT_TRUE(parts.isEmpty()) << parts.join(u' ').toStdString();
    stop(program);
}

}  // namespace
