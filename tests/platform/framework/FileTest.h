// A fixture for tests of files and folders: items, files written and read by path, and the
// entries of a folder, all relative to the temporary root. The fault hook of atomic writes is
// removed after each case.
#pragma once

#include "platform/framework/AtomicFile.h"
#include "platform/framework/FolderItem.h"
#include "support/Fixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace testsupport {

class FileTest : public LectavoTest
{
protected:
    void TearDown() override
    {
        fw::setWriteFaultHook(nullptr);
        LectavoTest::TearDown();
    }
    fw::FolderItem item(const QString &relative) const { return fw::FolderItem(path(relative)); }
    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The file's bytes, or "<missing>".
    QByteArray readFile(const QString &relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every entry of the folder, hidden ones included, in name order.
    QStringList entries(const QString &folder) const
    {
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

}  // namespace testsupport
