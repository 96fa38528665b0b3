// The Extras list of a first start: the word processor, web browser, file manager and
// calculator of the desktop, found through desktop entries in folders of the case's own (the
// user's defaults first, then the menus' categories), and a first load that lists them.
#include "extras/ExtrasDefaults.h"

#include "app/mainwindow/SettingsLoadingFixture.h"
#include "core/AppTexts.h"
#include "extras/ExtrasFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Menu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class ExtrasDefaultsTest : public loadtest::SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        folders.data = { path(QStringLiteral("xdg/home-data")), path(QStringLiteral("xdg/local")),
            path(QStringLiteral("xdg/system")) };
        folders.config
            = { path(QStringLiteral("xdg/home-config")), path(QStringLiteral("xdg/etc")) };
    }
    // A desktop entry in the applications folder of data (relative to the case's root).
    QString app(const QString &data, const QString &id, const QByteArray &body)
    {
        const QString file = path(data + QStringLiteral("/applications/") + id);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\n" + body + "\n");
        return file;
    }
    void write(const QString &relative, const QByteArray &text)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // "title <url>" for each default entry.
    QStringList defaults(const QString &language = QStringLiteral("en-GB"))
    {
        QStringList out;
        for (const QVariant &v : extras::defaultEntries(folders, language, QStringLiteral("Calc")))
            out << v.toMap().value(QStringLiteral("title")).toString() + QStringLiteral(" <")
                    + v.toMap().value(QStringLiteral("url")).toString() + QLatin1Char('>');
        return out;
    }
    QString listed(const QString &title, const QString &file) const
    {
        return title + QStringLiteral(" <") + file + QLatin1Char('>');
    }

    extras::DesktopFolders folders;
};

TEST_F(ExtrasDefaultsTest, TheUsersDefaultsComeFirstThenTheMenusCategories)
{
    const QString writer
        = app(QStringLiteral("xdg/system"), QStringLiteral("office-writer.desktop"),
            "Name=Office Writer\nName[sv]=Ordbehandlare\nExec=true --writer %U\n"
            "Categories=Office;WordProcessor;\nMimeType=application/vnd.oasis.opendocument.text;");
    const QString otherWriter = app(QStringLiteral("xdg/system"), QStringLiteral("a-words.desktop"),
        "Name=A Words\nExec=true\nCategories=Office;WordProcessor;");
    const QString surfer = app(QStringLiteral("xdg/local"), QStringLiteral("surfer.desktop"),
        "Name=Surfer\nExec=true %u\nCategories=Network;\n"
        "MimeType=x-scheme-handler/https;x-scheme-handler/http;");
    const QString rover = app(QStringLiteral("xdg/system"), QStringLiteral("rover.desktop"),
        "Name=Rover\nExec=true %u\nCategories=Network;WebBrowser;");
    // The user's choice names an application that is not installed first.
    app(QStringLiteral("xdg/system"), QStringLiteral("gone.desktop"),
        "Name=Gone\nExec=lectavo-no-such-program %u\nCategories=Network;WebBrowser;");
    const QString files = app(QStringLiteral("xdg/system"), QStringLiteral("org-files.desktop"),
        "Name=Files\nExec=true\nCategories=System;FileManager;");
    // Calculators the menus of this desktop do not show come after the one they do.
    app(QStringLiteral("xdg/system"), QStringLiteral("a-hidden-calc.desktop"),
        "Name=Hidden\nExec=true\nNoDisplay=true\nCategories=Utility;Calculator;");
    app(QStringLiteral("xdg/system"), QStringLiteral("b-kde-calc.desktop"),
        "Name=K\nExec=true\nOnlyShowIn=KDE;\nCategories=Utility;Calculator;");
    app(QStringLiteral("xdg/system"), QStringLiteral("c-xfce-free-calc.desktop"),
        "Name=NotX\nExec=true\nNotShowIn=XFCE;\nCategories=Utility;Calculator;");
    const QString calc = app(QStringLiteral("xdg/system"), QStringLiteral("d-calc.desktop"),
        "Name=Sums\nExec=true\nCategories=Utility;Calculator;");
    folders.desktops = { QStringLiteral("xfce") };
    // The desktop's own file counts before the common one, the user's before the system's.
    write(QStringLiteral("xdg/home-config/xfce-mimeapps.list"),
        "[Added Associations]\nx-scheme-handler/https=rover.desktop;\n"
        "[Default Applications]\nx-scheme-handler/https=gone.desktop;surfer.desktop;\n");
    write(QStringLiteral("xdg/home-config/mimeapps.list"),
        "[Default Applications]\nx-scheme-handler/https=rover.desktop\n");
    write(QStringLiteral("xdg/etc/mimeapps.list"),
        "[Default Applications]\napplication/vnd.oasis.opendocument.text=office-writer.desktop\n");

    EXPECT_EQ(defaults(),
        (QStringList { listed(QStringLiteral("Office Writer"), writer),
            listed(QStringLiteral("Surfer"), surfer), listed(QStringLiteral("Files"), files),
            listed(QStringLiteral("Calc"), calc) }));
    EXPECT_EQ(
        defaults(QStringLiteral("sv")).front(), listed(QStringLiteral("Ordbehandlare"), writer));

    // Without the user's choices, each role takes the first of its category: by folder, then
    // by id.
    QFile::remove(path(QStringLiteral("xdg/home-config/xfce-mimeapps.list")));
    QFile::remove(path(QStringLiteral("xdg/home-config/mimeapps.list")));
    QFile::remove(path(QStringLiteral("xdg/etc/mimeapps.list")));
    EXPECT_EQ(defaults(),
        (QStringList { listed(QStringLiteral("A Words"), otherWriter),
            listed(QStringLiteral("Rover"), rover), listed(QStringLiteral("Files"), files),
            listed(QStringLiteral("Calc"), calc) }));
}

TEST_F(ExtrasDefaultsTest, OnlyApplicationsThatCanStartAreListedEachOnce)
{
    // One program for the browser and the file manager; a word processor that is not there;
    // a calculator in a terminal.
    const QString both = app(QStringLiteral("xdg/system"), QStringLiteral("both.desktop"),
        "Name=Both\nExec=true\nCategories=WebBrowser;FileManager;");
    app(QStringLiteral("xdg/system"), QStringLiteral("words.desktop"),
        "Name=Words\nTryExec=lectavo-no-such-program\nExec=true\nCategories=WordProcessor;");
    app(QStringLiteral("xdg/system"), QStringLiteral("calc.desktop"),
        "Name=Calc\nExec=true\nTerminal=true\nCategories=Calculator;");
    app(QStringLiteral("xdg/system"), QStringLiteral("link.desktop"),
        "Name=Link\nType=Link\nURL=https://example.org\nCategories=WebBrowser;");
    EXPECT_EQ(defaults(), QStringList { listed(QStringLiteral("Both"), both) });

    // A user's entry of the same id stands for the system's: hidden, it removes it.
    app(QStringLiteral("xdg/home-data"), QStringLiteral("both.desktop"), "Name=Both\nHidden=true");
    EXPECT_TRUE(defaults().isEmpty());
    // Nothing installed at all: an empty list, no failure.
    folders.data = { path(QStringLiteral("xdg/nothing")) };
    EXPECT_TRUE(defaults().isEmpty());
}

TEST_F(ExtrasDefaultsTest, TheSessionsFoldersFollowTheVariables)
{
    setEnv("XDG_CURRENT_DESKTOP", QStringLiteral("X-Cinnamon:GNOME"));
    setEnv("XDG_DATA_DIRS", path(QStringLiteral("xdg/system")));
    const extras::DesktopFolders session = extras::desktopFolders();
    EXPECT_EQ(
        session.desktops, (QStringList { QStringLiteral("x-cinnamon"), QStringLiteral("gnome") }));
    // Tests run in Qt's test mode: only the case's own folders, never the machine's.
    EXPECT_EQ(session.data, QStringList { qEnvironmentVariable("XDG_DATA_HOME") });
    EXPECT_EQ(session.config, QStringList { qEnvironmentVariable("XDG_CONFIG_HOME") });
}

TEST_F(ExtrasDefaultsTest, AFirstStartListsTheDesktopsApplications)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString writer = data + QStringLiteral("/applications/writer.desktop");
    const QString calc = data + QStringLiteral("/applications/calc.desktop");
    QDir().mkpath(data + QStringLiteral("/applications"));
    for (const auto &[file, body] :
        { std::pair(writer, QByteArray("Name=Writer\nExec=true\nCategories=WordProcessor;")),
            std::pair(calc, QByteArray("Name=Sums\nExec=true\nCategories=Calculator;")) }) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\n" + body + "\n");
    }
    load();
    const auto &files = facets::settingsLoading(main()).extrasFiles;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].toMap().value(QStringLiteral("url")).toString(), writer);
    EXPECT_EQ(files[1].toMap().value(QStringLiteral("title")).toString(), App::strCalculator());
    facets::extras(main()).LoadExtrasMenus();
    fw::DesktopMenuItem *menu
        = facets::window(main()).MenuBar()->Child(QStringLiteral("mnuExtras"));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->Count(), 3);
    EXPECT_EQ(menu->MenuAt(0).Text(), QStringLiteral("Writer"));
    EXPECT_EQ(menu->MenuAt(1).Text(), App::strCalculator());
}

}  // namespace
