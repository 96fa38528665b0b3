// Voice packages made by the tests: an Ed25519 key trusted by the test system root, zip
// archives built entry by entry (links and unusual names included), their signatures, and the
// stand-in Cerence voice files of one voice.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace voicetest {

struct Entry
{
    QString name;
    QByteArray data;
    bool link = false;  // a symbolic link whose target is data
};

// A key pair; the public half written where the program looks for trusted keys.
class SigningKey
{
public:
    SigningKey() { key_.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")); }
    void trustIn(const QString &keysFolder) const
    {
        QDir().mkpath(keysFolder);
        QFile out(keysFolder + QStringLiteral("/test.pem"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(publicPem());
    }
    // The public half, and the private key, in PEM form.
    QByteArray publicPem() const
    {
        return pem([this](BIO *bio) {
            PEM_write_bio_PUBKEY(bio, key_.get());
        });
    }
    QByteArray privatePem() const
    {
        return pem([this](BIO *bio) {
            PEM_write_bio_PrivateKey(bio, key_.get(), nullptr, nullptr, 0, nullptr, nullptr);
        });
    }
    QByteArray sign(const QByteArray &bytes) const
    {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        std::size_t size = 64;
        QByteArray signature(64, '\0');
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &size,
            reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
        EVP_MD_CTX_free(ctx);
        return signature;
    }

private:
    static QByteArray pem(const std::function<void(BIO *)> &write)
    {
        BIO *bio = BIO_new(BIO_s_mem());
        write(bio);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        const QByteArray text(data, qsizetype(size));
        BIO_free(bio);
        return text;
    }
    struct Free
    {
        void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
    };
    std::unique_ptr<EVP_PKEY, Free> key_;
};

// The bytes of a zip archive of the entries, in their order.
inline QByteArray zipOf(const std::vector<Entry> &entries, const QString &scratchFile)
{
    QFile::remove(scratchFile);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(scratchFile).constData(), ZIP_CREATE, &error);
    EXPECT_NE(archive, nullptr);
    std::vector<QByteArray> keep;  // the sources read the data at close
    for (const Entry &e : entries) {
        keep.push_back(e.data);
        zip_source_t *source
            = zip_source_buffer(archive, keep.back().constData(), keep.back().size(), 0);
        const zip_int64_t index = zip_file_add(
            archive, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0) << e.name.toStdString();
        if (e.link)
            zip_file_set_external_attributes(
                archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    EXPECT_EQ(zip_close(archive), 0);
    QFile in(scratchFile);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    QFile::remove(scratchFile);
    return bytes;
}

// The stand-in engine's files of one British English voice.
inline std::vector<Entry> cerenceVoice(const QString &name)
{
    const QString lower = name.toLower();
    const QString folder = QStringLiteral("Cerence Voices/speech/en-gb/") + lower + '/';
    return {
        { folder + lower + QStringLiteral(".hdr"),
            ("[vekit voice]\nname = " + name
                + "\nlanguage = British English\nlanguage-code = en-GB\ngender = male\n"
                  "quality = embedded-high\nsample-rate = 22050\ndata = vekit/"
                + lower + "/high\n")
                .toUtf8() },
        { folder + QStringLiteral("vekit_") + lower + QStringLiteral("_high.dat"),
            "[vekit voice data]\nespeak-voice = en-gb\npitch = 45\nwords-per-minute = 170\n" },
    };
}

// Every path under folder, relative to it, sorted.
inline QStringList treeOf(const QString &folder)
{
    QStringList out;
    QDir dir(folder);
    std::function<void(const QString &)> walk = [&](const QString &relative) {
        const QDir here(folder + '/' + relative);
        for (const QFileInfo &info : here.entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                 QDir::Name)) {
            const QString path
                = relative.isEmpty() ? info.fileName() : relative + '/' + info.fileName();
            out << path;
            if (info.isDir() && !info.isSymLink())
                walk(path);
        }
    };
    walk(QString());
    return out;
}

}  // namespace voicetest
