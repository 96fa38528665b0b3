// The libraries the dynamic loader maps before the program's first line runs: the program and
// its engine plug-ins leave espeak-ng and PulseAudio (with the sound libraries each brings) to
// be opened at their first use, the first speech (a helper program lists the voices),
// AT-SPI (with GObject) to its module, opened at the first accessibility question,
// link-grammar to the first English grammar check, Hunspell to the first dictionary, and Qt
// Network (with Kerberos and the proxy resolver under it) to the HTTP module, opened at the
// first request.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kLoader = QStringLiteral("/lib64/ld-linux-x86-64.so.2");

// What the loader maps for file and everything it needs, one library a line.
QString loadedAtStart(const QString &file)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kLoader, { QStringLiteral("--list"), file });
    if (!p.waitForFinished(30'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAll());
}

TEST(LoadedLibraries, TheProgramAndItsPlugInsOpenSpeechAndSoundLibrariesWhenFirstUsed)
{
    if (!QFile::exists(kLoader))
        GTEST_SKIP() << "no x86-64 dynamic loader here to ask";
    const QString build = QStringLiteral(LECTAVO_BUILD_DIR);
    const QStringList files
        = { build + QStringLiteral("/bin/Lectavo"), QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM),
              build + QStringLiteral("/lib/lectavo/liblectavo_espeak.so"),
              build + QStringLiteral("/lib/lectavo/plugins/libNuvoxa.so"),
              build + QStringLiteral("/lib/lectavo/plugins/libCavrel.so"),
              build + QStringLiteral("/lib/lectavo/plugins/libBravik.so"),
              build + QStringLiteral("/lib/lectavo/engines/libacatts.so") };
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString loaded = loadedAtStart(file);
        // The loader answers for each: an empty answer would make the checks below pass.
        ASSERT_TRUE(loaded.contains(QLatin1String("libc.so.6"))) << loaded.toStdString();
        for (const char *later : { "libespeak-ng.so", "libpulse-simple.so", "libpulse.so",
                 "libpcaudio.so", "libsndfile.so", "libatspi.so", "libgobject-2.0.so",
                 "liblink-grammar.so", "libhunspell", "libQt6Network.so", "libkrb5.so",
                 "libgssapi_krb5.so", "libproxy.so" })
            EXPECT_FALSE(loaded.contains(QLatin1String(later)))
                << later << " is mapped at the start:\n"
                << loaded.toStdString();
    }
}

}  // namespace
