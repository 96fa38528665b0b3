/*
 * Checks how texts are read from a bundle's Info.plist and how the bundle's folder is worked out
 * from the path of its executable. The reading cases build bundles in the fixture's folder, since
 * the reader is given a folder and finds the list in it; the layout case creates no files. A list
 * or key that is absent gives an empty text, while a list that is present but unusable raises.
 */
#include "platform/macos/Bundles.h"

#include "platform/framework/Error.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

#include <plist/plist.h>

namespace {

class BundlesTest : public testsupport::LectavoTest
{
protected:
    // Makes the folders but no Info.plist, so a case can leave the list out.
    QString bundle(const QString &name)
    {
        const QString b = path(name);
        QDir().mkpath(b + QStringLiteral("/Contents"));
        return b;
    }
    // Contents must exist already, so bundle() comes first. A second call replaces the earlier
    // list. A failed ASSERT leaves this helper, not the test that called it.
    void writeInfo(const QString &b, const QByteArray &bytes)
    {
        QFile f(b + QStringLiteral("/Contents/Info.plist"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(BundlesTest, TextsAreReadFromXmlAndBinaryLists)
{
    const QString xml = bundle(QStringLiteral("Word.app"));
    writeInfo(xml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>CFBundleShortVersionString</key><string>16.78</string>"
        "<key>CFBundleName</key><string>Microsoft Wörd</string>"
        "<key>LSMinimumSystemVersion</key><integer>12</integer></dict></plist>");
    EXPECT_EQ(
        macos::bundleInfoText(fw::FolderItem(xml), QStringLiteral("CFBundleShortVersionString")),
        QStringLiteral("16.78"));
    EXPECT_EQ(macos::bundleInfoText(fw::FolderItem(xml), QStringLiteral("CFBundleName")),
        QStringLiteral("Microsoft Wörd"));
    EXPECT_EQ(macos::bundleInfoText(fw::FolderItem(xml), QStringLiteral("LSMinimumSystemVersion")),
        QString())
        << "a number is no text";
    EXPECT_EQ(macos::bundleInfoText(fw::FolderItem(xml), QStringLiteral("Missing")), QString());

    // The dictionary takes over the string node, so freeing it frees both. The buffer from
    // plist_to_bin is freed separately, after QByteArray has copied its bytes.
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string("com.example.Binary"));
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &bin, &length);
    const QString binary = bundle(QStringLiteral("Binary.app"));
    writeInfo(binary, QByteArray(bin, int(length)));
    plist_to_bin_free(bin);
    plist_free(dict);
    EXPECT_EQ(macos::bundleInfoText(fw::FolderItem(binary), QStringLiteral("CFBundleIdentifier")),
        QStringLiteral("com.example.Binary"));
}

TEST_F(BundlesTest, AMissingListSaysNothingAndABrokenOneRaises)
{
    EXPECT_EQ(macos::bundleInfoText(fw::FolderItem(bundle(QStringLiteral("Empty.app"))),
                  QStringLiteral("CFBundleIdentifier")),
        QString());
    // Here even the bundle's folder is absent, where Empty.app has a Contents folder with no list
    // in it.
    EXPECT_EQ(macos::bundleInfoText(fw::FolderItem(path(QStringLiteral("None.app"))),
                  QStringLiteral("CFBundleIdentifier")),
        QString());
    EXPECT_EQ(
        macos::bundleInfoText(fw::FolderItem(), QStringLiteral("CFBundleIdentifier")), QString());
    // Plain text, an empty file, a list whose root is an array, and one cut off inside its
    // dictionary. All four are written into the same Broken.app in turn.
    for (const QByteArray &broken : { QByteArray("not a list"), QByteArray(),
             QByteArray("<?xml version=\"1.0\"?><plist><array/></plist>"),
             QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>") }) {
        const QString b = bundle(QStringLiteral("Broken.app"));
        writeInfo(b, broken);
        EXPECT_THROW(macos::bundleInfoText(fw::FolderItem(b), QStringLiteral("a")), fw::Error)
            << broken.constData();
    }
}

TEST(BundleLayout, TheBundleIsFoundOnlyInTheBundleLayout)
{
    struct Case
    {
        const char *executable;
        const char *bundle;
        const char *program;
    };
    // A bundle is found when the executable lies in MacOS inside Contents; one of the two names
    // alone is not enough. Otherwise the program's folder is two levels above the executable, so
    // /opt/lectavo/bin/Lectavo gives /opt/lectavo. The relative path gives neither.
    const Case cases[] = {
        { "/Applications/Tools/Lectavo.app/Contents/MacOS/Lectavo",
            "/Applications/Tools/Lectavo.app", "/Applications/Tools/Lectavo.app" },
        { "/opt/lectavo/bin/Lectavo", "", "/opt/lectavo" },
        { "/x/Contents/Other/exe", "", "/x/Contents" },
        { "/x/MacOS/exe", "", "/x" },
        { "relative/exe", "", "" },
    };
    for (const Case &c : cases) {
        // A null item stands for no bundle, and it is turned into an empty text before its path
        // would be asked for.
        EXPECT_EQ(macos::bundleOfExecutable(QLatin1String(c.executable)).isNull()
                ? QString()
                : macos::bundleOfExecutable(QLatin1String(c.executable)).NativePath(),
            QLatin1String(c.bundle))
            << c.executable;
        const fw::FolderItem program = macos::programBundleFolder(QLatin1String(c.executable));
        EXPECT_EQ(program.isNull() ? QString() : program.NativePath(), QLatin1String(c.program))
            << c.executable;
    }
}

}  // namespace
