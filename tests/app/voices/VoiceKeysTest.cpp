// The keys voice packages are checked against: the program tree holds the keys folder where
// the program looks for it, with its note, and the build's key setting puts there exactly the
// public keys it names, refusing anything else (a private key above all).
#include "app/support/AppFixture.h"
#include "app/voices/VoicePackageFixture.h"
#include "voices/VoicePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

class VoiceKeysTest : public apptest::AppTest
{
protected:
    struct Finished
    {
        int exitCode = -1;
        QString output;
    };
    // The build's step that fills the keys folder, as the build runs it.
    Finished makeKeys(const QStringList &keys, const QString &folder)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(LECTAVO_CMAKE_COMMAND),
            { QStringLiteral("-DKEYS=") + keys.join('|'),
                QStringLiteral("-DREADME=" LECTAVO_SOURCE_DIR "/app/resources/voices/keys/README"),
                QStringLiteral("-DDEST=") + folder, QStringLiteral("-P"),
                QStringLiteral(LECTAVO_SOURCE_DIR "/app/resources/tools/make_voice_keys.cmake") });
        Finished r;
        if (!p.waitForFinished(60000))
            return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromLocal8Bit(p.readAll());
        return r;
    }
    QString write(const QString &name, const QByteArray &contents)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return file;
    }
    // A package signed by key, and whether the keys of folder let it pass.
    bool passes(const voicetest::SigningKey &key, const QString &folder, QString *why = nullptr)
    {
        const QByteArray bytes = voicetest::zipOf(voicetest::cerenceVoice("Ashby"), path("s.zip"));
        const QString package = write(QStringLiteral("package.zip"), bytes);
        return voices::verifyPackageSignature(package, key.sign(bytes), folder, why);
    }
    QStringList filesOf(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// A public key of another kind than Ed25519.
QByteArray ellipticCurvePublicKey()
{
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QByteArray pem(data, int(size));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

TEST_F(VoiceKeysTest, TheProgramTreeHoldsTheKeysFolderWhereTheProgramLooks)
{
    // As the installed program finds it: from its own folder, with no system root given.
    const QString testRoot = qEnvironmentVariable("LECTAVO_SYSTEM_ROOT");
    setEnv("LECTAVO_SYSTEM_ROOT", QString());
    const QString folder = voices::trustedKeysFolder();
    setEnv("LECTAVO_SYSTEM_ROOT", testRoot);
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(),
        QFileInfo(QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/keys")).canonicalFilePath());
    ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    QFile readme(folder + QStringLiteral("/README"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readme.readAll().contains("LECTAVO_VOICE_KEYS"));
    // Every key file the tree ships is one the program can check with.
    EXPECT_EQ(voices::trustedKeyFiles(folder),
        QDir(folder).entryList({ QStringLiteral("*.pem") }, QDir::Files, QDir::Name));
}

TEST_F(VoiceKeysTest, TheKeySettingPutsExactlyTheGivenKeysThere)
{
    const voicetest::SigningKey maker;
    const voicetest::SigningKey second;
    const voicetest::SigningKey stranger;
    const QString keys = path(QStringLiteral("tree/keys"));
    const QString makerKey = write(QStringLiteral("maker.pem"), maker.publicPem());
    const QString secondKey = write(QStringLiteral("second.pem"), second.publicPem());
    Finished made = makeKeys({ makerKey, secondKey }, keys);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    EXPECT_EQ(filesOf(keys), QStringList({ "README", "maker.pem", "second.pem" }));
    EXPECT_TRUE(passes(maker, keys));
    EXPECT_TRUE(passes(second, keys));
    EXPECT_FALSE(passes(stranger, keys));

    // A key taken out of the setting is no longer trusted.
    made = makeKeys({ makerKey }, keys);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    EXPECT_EQ(filesOf(keys), QStringList({ "README", "maker.pem" }));
    EXPECT_FALSE(passes(second, keys));
    made = makeKeys({}, keys);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    EXPECT_EQ(filesOf(keys), QStringList({ "README" }));
    QString why;
    EXPECT_FALSE(passes(maker, keys, &why));
    EXPECT_TRUE(why.startsWith("no trusted key")) << why.toStdString();
}

TEST_F(VoiceKeysTest, AnythingButOneEd25519PublicKeyFailsTheBuildAndChangesNothing)
{
    const voicetest::SigningKey maker;
    const QString keys = path(QStringLiteral("tree/keys"));
    const QString makerKey = write(QStringLiteral("maker.pem"), maker.publicPem());
    ASSERT_EQ(makeKeys({ makerKey }, keys).exitCode, 0);
    struct Case
    {
        const char *what;
        QString file;
    };
    const std::vector<Case> cases = {
        { "a private key", write(QStringLiteral("private.pem"), maker.privatePem()) },
        { "a private key after a public one",
            write(QStringLiteral("both.pem"), maker.publicPem() + maker.privatePem()) },
        { "a key of another kind", write(QStringLiteral("ec.pem"), ellipticCurvePublicKey()) },
        { "not named .pem", write(QStringLiteral("maker.key"), maker.publicPem()) },
        { "no key at all", write(QStringLiteral("text.pem"), "a voice key\n") },
        { "a missing file", path(QStringLiteral("missing.pem")) },
    };
    for (const Case &c : cases) {
        const Finished made = makeKeys({ c.file, makerKey }, keys);
        EXPECT_NE(made.exitCode, 0) << c.what;
        EXPECT_TRUE(made.output.contains(QFileInfo(c.file).fileName()))
            << c.what << ": " << made.output.toStdString();
        EXPECT_EQ(filesOf(keys), QStringList({ "README", "maker.pem" })) << c.what;
    }
    EXPECT_TRUE(passes(maker, keys));
}

}  // namespace
