// A voice package: a zip archive of one voice's files, laid out as they lie in the folder
// "Vantra Software" of the Speech folder ("Cerence Voices/speech/en-gb/ashby/ashby.hdr"), with
// a detached Ed25519 signature of the archive's bytes. The signature is checked against the
// trusted keys before the archive is opened; the archive is unpacked into a private folder of
// the voice root, each entry checked (no absolute path, no "..", no link, sizes within the
// limits), and the voice's files are moved into place only once all of them are there.
#pragma once

#include "voices/HeldFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace voices {

inline constexpr std::int64_t ed25519SignatureBytes = 64;

struct PackageLimits
{
    std::int64_t maxPackageBytes = std::int64_t(1) << 30;  // the archive file
    std::int64_t maxEntryBytes = std::int64_t(1) << 30;  // one unpacked entry
    std::int64_t maxTotalBytes = std::int64_t(2) << 30;  // all unpacked entries
    std::int64_t maxEntries = 10000;
};

enum class PackageFailure {
    None,
    Signature,  // no trusted key, a bad or missing signature, or an unreadable package
    Archive,  // not a zip, or an entry refused
    Conflict,  // one of its files is installed already
    NotWritable,  // the voice root cannot be written
};

struct InstallResult
{
    PackageFailure failure = PackageFailure::None;
    QString detail;  // why, for the log
    QStringList placed;  // the items moved into the voice root
    StaleFolders stale;  // folders of earlier installs that no longer run, removed first
};

// The engine folders a package may bring voices for.
QStringList engineFolderNames();

// The trusted keys: "keys" of the system folder; the voice root: "Speech/Vantra Software".
QString trustedKeysFolder();
QString systemVoiceRoot();
// The same folder in the user's own data folder ("lectavo/Speech/Vantra Software" of
// $XDG_DATA_HOME, else ~/.local/share), which the engines also read.
QString userVoiceRoot();
// Where a new voice goes: the system voice root when the user may write there (or create it),
// else the user's own.
QString installVoiceRoot();
// Both voice roots, the system's first.
QStringList voiceRoots();

// The key files of keysFolder that hold a key the check uses, by name.
QStringList trustedKeyFiles(const QString &keysFolder);

// Whether signature is an Ed25519 signature of the file's bytes by one of the keys (PEM
// public keys, files ending ".pem") in keysFolder.
bool verifyPackageSignature(const QString &packageFile, const QByteArray &signature,
    const QString &keysFolder, QString *why = nullptr, const PackageLimits &limits = {});

// Removes what installs that no longer run left in the voice root, checks the signature, then
// unpacks and places the voice. Nothing of a refused package stays in the voice root.
InstallResult installPackage(const QString &packageFile, const QByteArray &signature,
    const QString &voiceRoot, const QString &keysFolder, const PackageLimits &limits = {});

// Whether an archive entry's name (without a folder's trailing "/") may be unpacked: relative,
// "/"-separated, no empty, "." or ".." piece, no backslash, under one of the engine folders. An
// engine folder itself may only be a folder: a file of its name would take its place.
bool acceptableEntryName(const QString &name, bool isFolder = false);

}  // namespace voices
