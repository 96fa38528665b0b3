// A picture folder of the test's own in place of the program's, given back when the test ends,
// so that a test can add or leave out word pictures without touching the shipped ones.
// Main thread only.
#pragma once

#include "platform/framework/Graphics.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace apptest {

class PictureFolder
{
public:
    // Makes folder the pictures' folder; withShipped copies the shipped pictures in first (the
    // windows' own among them).
    PictureFolder(const QString &folder, bool withShipped)
        : previous_(fw::Picture::resourceFolder())
        , folder_(folder)
    {
        QDir().mkpath(folder_);
        fw::Picture::setResourceFolder(folder_);
        if (!withShipped)
            return;
        for (const QString &name : QDir(previous_).entryList({ QStringLiteral("*.png") }))
            QFile::copy(previous_ + u'/' + name, folder_ + u'/' + name);
    }
    ~PictureFolder() { fw::Picture::setResourceFolder(previous_); }
    PictureFolder(const PictureFolder &) = delete;
    PictureFolder &operator=(const PictureFolder &) = delete;

    const QString &path() const { return folder_; }
    bool exists() const { return QDir(folder_).exists(); }

private:
    QString previous_;
    QString folder_;
};

}  // namespace apptest
