// The voice windows against a loopback download server and fixture voice trees: the Add
// voices window lists the voices not installed with their sizes, ticks add up, and a chosen
// set downloads in row order and is installed; the Manage voices window lists the engine
// voices and removes the chosen one after confirmation; the Online voices window stores the
// choice and reloads the voice list; the please-wait window's place. Pictures of the three
// windows go to the build's screenshots folder.
#include "app/core/ShellTestSupport.h"
#include "app/voices/VoicePackageFixture.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Localization.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "reading/SonwellMod.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"
#include "support/Screenshots.h"
#include "support/ThreadedLoopbackServer.h"
#include "support/WithoutAdministratorRights.h"
#include "voices/HeldFolder.h"
#include "voices/VoicePackage.h"
#include "voices/frmAddVoices.h"
#include "voices/frmOnlineVoices.h"
#include "voices/frmVoices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

using testsupport::LoopbackHttpServer;

class VoiceWindowsTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        shelltest::ShellTest::SetUp();
        GlobalMod::state().onlineAnswer.reset();
        macos::setReachabilityResponder([](const QString &) {
            return std::optional<std::uint32_t>(macos::ReachabilityFlags::Reachable);
        });
        key.trustIn(voices::trustedKeysFolder());
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages << d.Message;
            explanations << d.Explanation;
            return answer;
        });
        start(LectavoType::Main);
        launch();
        // The start-up sets the row colours; the cases' App is not started that far.
        GlobalMod::QueryRowColours();
    }
    void TearDown() override
    {
        fw::setMessageDialogResponder(nullptr);
        shelltest::ShellTest::TearDown();
    }
    QByteArray listOf(const QString &base, const QStringList &names, const QStringList &sizes)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><voices>";
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString file = names[i].split(' ').last().toLower() + ".zip";
            xml += ("<file><name>" + names[i] + "</name><filename>" + file
                + "</filename><downloadLink>" + base + "/" + file + "</downloadLink><size>"
                + sizes[i] + "</size></file>")
                       .toUtf8();
        }
        return xml + "</voices>";
    }
    // Row texts of column 1, in row order.
    QStringList rows(frmAddVoices &w)
    {
        QStringList out;
        for (int r = 0; r < w.lstVoices.RowCount(); ++r)
            out << w.lstVoices.CellTextAt(r, 1) + " " + w.lstVoices.CellTextAt(r, 2);
        return out;
    }

    voicetest::SigningKey key;
    QStringList messages, explanations;
    fw::MessageDialog::Buttons answer = fw::MessageDialog::Buttons::Action;
};

TEST_F(VoiceWindowsTest, AddVoicesListsTheVoicesNotInstalledAndDownloadsTheTickedOnesInRowOrder)
{
    std::map<QByteArray, QByteArray> files;
    for (const char *name : { "Bryn", "Carys" }) {
        const QByteArray bytes
            = voicetest::zipOf(voicetest::cerenceVoice(name), path("scratch.zip"));
        files["/" + QByteArray(name).toLower() + ".zip"] = bytes;
        files["/" + QByteArray(name).toLower() + ".zip.sig"] = key.sign(bytes);
    }
    QByteArray list;
    testsupport::ThreadedLoopbackServer server([&](LoopbackHttpServer &s) {
        s.on("/partner/external/voice_downloader_cerence_mac.php", [&list](const auto &) {
            return LoopbackHttpServer::ok(list);
        });
        s.on("/partner/external/download_tracker.php", [](const auto &) {
            return LoopbackHttpServer::ok("ok");
        });
        for (const auto &[file, bytes] : files)
            s.on(file, [b = bytes](const auto &) {
                return LoopbackHttpServer::ok(b);
            });
    });
    // "Marlow" is installed as the stand-in's Marlow-Ml, when the tree has it; Carys and Bryn
    // are not. The server lists them unsorted.
    list = listOf(server.base(), { "Welsh Carys", "English Bryn", "American Marlow" },
        { "0.5", "85.3", "12" });
    voices::setDownloadServerForTesting(server.base());
    // The user agreed to usage reports: each download is reported.
    GlobalMod::state().canUseGA = true;
    facets::voiceSelection(main()).ttsVoiceList.push_back(std::make_shared<TTSVoice>());
    facets::voiceSelection(main()).ttsVoiceList.back()->voiceID = QStringLiteral("Marlow-Ml");

    frmAddVoices &w = fw::WindowInstance<frmAddVoices>::get();
    EXPECT_EQ(rows(w), QStringList({ "English Bryn 85.3MB", "Welsh Carys .5MB" }));
    EXPECT_EQ(w.lblTotalSize.Text(), "Total size: 0.0MB");
    EXPECT_FALSE(w.btnDownload.Enabled());
    // A press on a name ticks its row; the totals follow.
    w.lstVoices_CellPressed(1, 1, 5, 5);
    EXPECT_EQ(w.lblTotalSize.Text(), "Total size: .5MB");
    EXPECT_TRUE(w.btnDownload.Enabled());
    // A press on the box itself is the list's to tick: the handler adds no second tick.
    EXPECT_FALSE(w.lstVoices_CellPressed(0, 0, 5, 5));
    EXPECT_FALSE(w.lstVoices.CellCheckBoxValueAt(0, 0));
    EXPECT_EQ(w.lblTotalSize.Text(), "Total size: .5MB");
    w.lstVoices.setCellCheckBoxValueAt(0, 0, true);
    w.lstVoices_CellAction(0, 0);
    EXPECT_EQ(w.lblTotalSize.Text(), "Total size: 85.8MB");
    testsupport::writeScreenshot(w.widget(), QStringLiteral("voices-add.png"));

    w.btnDownload_Pressed();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    server.stop();
    QStringList reports;
    for (const auto &r : server.requests())
        if (r.path == "/partner/external/download_tracker.php")
            reports << QString::fromUtf8(r.body).section('&', 1, 1);
    // Row order (sorted by name), not the server's order.
    EXPECT_EQ(reports, QStringList({ "downloadFilename=bryn.zip", "downloadFilename=carys.zip" }));
    for (const char *voice : { "bryn", "carys" })
        EXPECT_TRUE(QFile::exists(voices::systemVoiceRoot() + "/Cerence Voices/speech/en-gb/"
            + voice + "/" + voice + ".hdr"))
            << voice;
    // The installed voices left the offer; the voice list was read again from the disk, where
    // the stand-in Marlow-Ml of this case is not, so that voice is offered now.
    EXPECT_EQ(rows(w), QStringList({ "American Marlow 12.0MB" }));
    EXPECT_TRUE(w.lstVoices.Visible());
    EXPECT_FALSE(w.btnCancel.Visible());
    EXPECT_EQ(w.lblTotalSize.Text(), "Total size: .0MB");
    QStringList ids;
    for (const auto &v : facets::voiceSelection(main()).ttsVoiceList)
        if (v && v->voiceType == VoiceTypes::Cerence)
            ids << v->voiceID;
    EXPECT_TRUE(ids.contains("Bryn") && ids.contains("Carys")) << ids.join(' ').toStdString();
}

// The download report tells the maker what the user did, as a usage event does: without the
// user's consent to usage events it is not sent, and the download goes on all the same.
TEST_F(VoiceWindowsTest, WithoutConsentNoDownloadIsReportedAndTheVoiceIsInstalled)
{
    const QByteArray bytes = voicetest::zipOf(voicetest::cerenceVoice("Bryn"), path("scratch.zip"));
    const QByteArray signature = key.sign(bytes);
    QByteArray list;
    testsupport::ThreadedLoopbackServer server([&](LoopbackHttpServer &s) {
        s.on("/partner/external/voice_downloader_cerence_mac.php", [&list](const auto &) {
            return LoopbackHttpServer::ok(list);
        });
        s.on("/partner/external/download_tracker.php", [](const auto &) {
            return LoopbackHttpServer::ok("ok");
        });
        s.on("/bryn.zip", [bytes](const auto &) {
            return LoopbackHttpServer::ok(bytes);
        });
        s.on("/bryn.zip.sig", [signature](const auto &) {
            return LoopbackHttpServer::ok(signature);
        });
    });
    list = listOf(server.base(), { "English Bryn" }, { "1" });
    voices::setDownloadServerForTesting(server.base());
    GlobalMod::state().canUseGA = false;
    frmAddVoices &w = fw::WindowInstance<frmAddVoices>::get();
    ASSERT_EQ(w.lstVoices.RowCount(), 1);
    w.lstVoices.setCellCheckBoxValueAt(0, 0, true);
    w.lstVoices_CellAction(0, 0);
    w.btnDownload_Pressed();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    server.stop();
    QStringList paths;
    for (const auto &r : server.requests())
        paths << QString::fromUtf8(r.path);
    EXPECT_FALSE(paths.contains("/partner/external/download_tracker.php"))
        << paths.join(' ').toStdString();
    EXPECT_TRUE(paths.contains("/bryn.zip")) << paths.join(' ').toStdString();
    EXPECT_TRUE(
        QFile::exists(voices::systemVoiceRoot() + "/Cerence Voices/speech/en-gb/bryn/bryn.hdr"));
}

TEST_F(VoiceWindowsTest, ClosingTheAddWindowDuringARunCancelsItAndThenCloses)
{
    // The package is never answered, so the run waits until the window is closed.
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/partner/external/voice_downloader_cerence_mac.php", [](const auto &) {
            return LoopbackHttpServer::ok("<voices><file><name>English Slow</name>"
                                          "<filename>slow.zip</filename><downloadLink>"
                                          "http://127.0.0.1:9/slow.zip</downloadLink>"
                                          "<size>3</size></file></voices>");
        });
    });
    voices::setDownloadServerForTesting(server.base());
    frmAddVoices &w = fw::WindowInstance<frmAddVoices>::get();
    ASSERT_EQ(w.lstVoices.RowCount(), 1);
    const QString download = w.tempDir;
    EXPECT_TRUE(QFileInfo(download).isDir());
    w.lstVoices.setCellCheckBoxValueAt(0, 0, true);
    // The address is replaced by one that never answers once the run has begun.
    testsupport::ThreadedLoopbackServer silent([](LoopbackHttpServer &s) {
        s.on("/slow.zip", [](const auto &) {
            LoopbackHttpServer::Response r;
            r.answer = false;
            return r;
        });
    });
    w.voiceArray[0].downloadLink = silent.base() + "/slow.zip";
    bool closedDuringRun = false;
    QTimer::singleShot(300, [&] {
        w.Close();
        closedDuringRun = w.isClosed();
    });
    w.btnDownload_Pressed();
    EXPECT_TRUE(closedDuringRun);
    // Cancelled, not run out: the transfer's time-out would have shown its message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(w.run.voicesToDownload.empty());
    EXPECT_TRUE(w.run.voiceDownloader && w.run.voiceDownloader->downloadCompleted);
    EXPECT_FALSE(w.run.running());
    EXPECT_EQ(fw::WindowInstance<frmAddVoices>::existing(), nullptr);
    // The private download folder went with the window.
    EXPECT_FALSE(QFileInfo::exists(download));
}

// Each opening downloads into a folder of its own, which it holds while it is open: one left
// by a program that was killed (its package still in it) goes at the next opening, one that
// another running instance holds stays, and the window's own goes when it closes.
TEST_F(VoiceWindowsTest, TheAddWindowRemovesTheDownloadFoldersOfRunsThatNoLongerGoOn)
{
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/partner/external/voice_downloader_cerence_mac.php", [](const auto &) {
            return LoopbackHttpServer::ok("<voices/>");
        });
    });
    voices::setDownloadServerForTesting(server.base());
    const QString temporary = fw::SpecialFolder::Temporary().NativePath();
    const QString prefix = GlobalMod::state().appID + ".Voices-";
    const QString killed = temporary + '/' + prefix + "Killed";
    ASSERT_TRUE(QDir().mkpath(killed));
    QFile package(killed + "/zed.zip");
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("a package downloaded before the program was killed");
    package.close();
    const voices::HeldFolder othersOpening(temporary, prefix);
    ASSERT_FALSE(othersOpening.path().isEmpty());

    frmAddVoices &w = fw::WindowInstance<frmAddVoices>::get();
    const QString own = w.tempDir;
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_TRUE(own.startsWith(temporary + '/' + prefix)) << own.toStdString();
    EXPECT_TRUE(QFileInfo(othersOpening.path()).isDir());
    w.Close();
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo(othersOpening.path()).isDir());
}

TEST_F(VoiceWindowsTest, TheAddWindowsSizesAndProgressFollowThePatterns)
{
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/partner/external/voice_downloader_cerence_mac.php", [](const auto &) {
            return LoopbackHttpServer::ok("<voices/>");
        });
    });
    voices::setDownloadServerForTesting(server.base());
    frmAddVoices &w = fw::WindowInstance<frmAddVoices>::get();
    w.UpdateProgress(1572864, 3145728);
    EXPECT_EQ(w.progBarDownload.MaximumValue(), 3145728);
    EXPECT_EQ(w.progBarDownload.Value(), 1572864);
    EXPECT_EQ(w.lblDownloadProgress.Text(), "1.5 / 3.0 MB");
    w.UpdateVoiceLabel("Anna");
    EXPECT_EQ(w.lblVoice.Text(), "Downloading Anna");
    w.UpdateVoiceLabel(QString());
    EXPECT_EQ(w.lblVoice.Text(), QString());
    w.voiceArray = { { "Big", "big.zip", "https://localhost/big.zip", 1536 } };
    w.lstVoices.AddRow({ QString(), "Big", "1536.0MB" });
    w.lstVoices.setCellCheckBoxValueAt(0, 0, true);
    w.UpdateTotalSizeLabel();
    EXPECT_EQ(w.lblTotalSize.Text(), "Total size: 1.50GB");
    w.voiceArray[0].size = 1024;
    w.UpdateTotalSizeLabel();
    EXPECT_EQ(w.lblTotalSize.Text(), "Total size: 1024.0MB");
    w.UpdateUI(true);
    EXPECT_FALSE(w.lstVoices.Visible());
    EXPECT_TRUE(w.btnCancel.Visible());
    EXPECT_FALSE(w.btnClose.Enabled());
    EXPECT_FALSE(w.btnDownload.Enabled());
    w.UpdateVoiceLabel("Anna");
    testsupport::writeScreenshot(w.widget(), QStringLiteral("voices-add-downloading.png"));
}

TEST_F(VoiceWindowsTest, ManageVoicesListsTheEngineVoicesAndRemovesTheChosenOneAfterAsking)
{
    const QString cerence = voices::systemVoiceRoot() + "/Cerence Voices";
    for (const char *file : { "speech/en-gb/ashby/ashby.hdr", "speech/en-gb/bryn/bryn.hdr",
             "speech/en-gb/carys/carys.hdr" }) {
        QDir().mkpath(QFileInfo(cerence + "/" + file).path());
        QFile f(cerence + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    facets::voiceSelection(main()).cerenceFolder = fw::FolderItem(cerence);
    auto voice = [](VoiceTypes type, const QString &id) {
        auto v = std::make_shared<TTSVoice>();
        v->voiceType = type;
        v->voiceID = id;
        v->displayName = id + " - English";
        return v;
    };
    facets::voiceSelection(main()).ttsVoiceList = { voice(VoiceTypes::System, "Daniel"),
        voice(VoiceTypes::Cerence, "Ashby"), voice(VoiceTypes::CereProc, "Clara"),
        voice(VoiceTypes::Cerence, "Bryn"), voice(VoiceTypes::Cerence, "Carys") };
    frmVoices &w = fw::WindowInstance<frmVoices>::get();
    ASSERT_EQ(w.lstVoices.RowCount(), 3);
    EXPECT_EQ(w.lstVoices.CellTextAt(0, 0), "Ashby - English");
    EXPECT_EQ(w.lstVoices.CellTextAt(1, 0), "Bryn - English");
    EXPECT_EQ(w.lstVoices.CellTextAt(2, 0), "Carys - English");
    EXPECT_FALSE(w.segAddRemoveVoices.SegmentAt(1).Enabled);
    // One chosen row is enough to remove.
    w.lstVoices.setRowSelectedAt(0, true);
    EXPECT_TRUE(w.segAddRemoveVoices.SegmentAt(1).Enabled);
    w.lstVoices.setRowSelectedAt(2, true);
    EXPECT_TRUE(w.segAddRemoveVoices.SegmentAt(1).Enabled);
    testsupport::writeScreenshot(w.widget(), QStringLiteral("voices-manage.png"));

    // Declined: nothing goes.
    answer = fw::MessageDialog::Buttons::Cancel;
    w.segAddRemoveVoices_Pressed(1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Ashby - English\nCarys - English"));
    EXPECT_TRUE(QFile::exists(cerence + "/speech/en-gb/ashby/ashby.hdr"));
    // Agreed: exactly the two voices' folders go.
    answer = fw::MessageDialog::Buttons::Action;
    w.segAddRemoveVoices_Pressed(1);
    EXPECT_EQ(voicetest::treeOf(cerence),
        QStringList(
            { "speech", "speech/en-gb", "speech/en-gb/bryn", "speech/en-gb/bryn/bryn.hdr" }));
}

// A voice in a folder the user may not change: the user is told which voice stays and that an
// administrator may remove it; the voices that could go are gone.
TEST_F(VoiceWindowsTest, AVoiceTheUserMayNotRemoveIsNamedWithWhy)
{
    const QString root = voices::systemVoiceRoot();
    const QString cerence = root + "/Cerence Voices";
    for (const char *file : { "speech/en-gb/ashby/ashby.hdr", "speech/sv-se/sixten/sixten.hdr" }) {
        QDir().mkpath(QFileInfo(cerence + "/" + file).path());
        QFile f(cerence + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    facets::voiceSelection(main()).cerenceFolder = fw::FolderItem(cerence);
    for (const char *id : { "Ashby", "Sixten" }) {
        auto v = std::make_shared<TTSVoice>();
        v->voiceType = VoiceTypes::Cerence;
        v->voiceID = id;
        v->displayName = QString::fromLatin1(id) + " - Voice";
        facets::voiceSelection(main()).ttsVoiceList.push_back(v);
    }
    frmVoices &w = fw::WindowInstance<frmVoices>::get();
    ASSERT_EQ(w.lstVoices.RowCount(), 2);
    w.lstVoices.setRowSelectedAt(0, true);
    w.lstVoices.setRowSelectedAt(1, true);
    const QString english = cerence + "/speech/en-gb";
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(english, readOnly));
    {
        const testsupport::WithoutAdministratorRights asUser;
        w.segAddRemoveVoices_Pressed(1);
    }
    ASSERT_TRUE(QFile::setPermissions(english, readOnly | QFile::WriteOwner));
    ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[1], "These voices could not be removed:\n\nAshby - Voice");
    EXPECT_EQ(explanations[1],
        "Their files lie in " + root
            + ", which only an administrator may change. Please ask your administrator to "
              "remove them.");
    EXPECT_TRUE(QFile::exists(english + "/ashby/ashby.hdr"));
    EXPECT_FALSE(QFile::exists(cerence + "/speech/sv-se/sixten"));
}

TEST_F(VoiceWindowsTest, OnlineVoicesStoresEachChangeAndReloadsTheVoiceListOnClose)
{
    ASSERT_TRUE(facets::speechEngines(main()).sonwell);
    auto &list = facets::speechEngines(main()).sonwell->GetVoiceList();
    list.clear();
    for (const auto &[id, language, name] : { std::tuple { "sv-SE-Zed", "Swedish", "Zed" },
             std::tuple { "en-GB-Amy", "English", "Amy" },
             std::tuple { "en-GB-Bob", "English", "Bob" } }) {
        auto v = std::make_shared<TTSVoice>();
        v->voiceType = VoiceTypes::Online;
        v->voiceID = id;
        v->languageName = language;
        v->voiceName = name;
        list.push_back(v);
    }
    const auto store = macos::NSUserDefaultsMBS::standardUserDefaults();
    store->setStringArrayValue("SelectedOnlineVoices", { "en-GB-Bob", "gone-voice" });
    frmOnlineVoices &w = fw::WindowInstance<frmOnlineVoices>::get();
    ASSERT_EQ(w.lstOnlineVoices.RowCount(), 3);
    EXPECT_EQ(w.lstOnlineVoices.CellTextAt(0, 1), "English Amy");
    EXPECT_EQ(w.lstOnlineVoices.CellTextAt(1, 1), "English Bob");
    EXPECT_EQ(w.lstOnlineVoices.CellTextAt(2, 1), "Swedish Zed");
    EXPECT_FALSE(w.lstOnlineVoices.CellCheckBoxValueAt(0, 0));
    EXPECT_TRUE(w.lstOnlineVoices.CellCheckBoxValueAt(1, 0));
    EXPECT_FALSE(w.voicesChanged);
    testsupport::writeScreenshot(w.widget(), QStringLiteral("voices-online.png"));

    // A cell action in column 1 stores nothing.
    w.lstOnlineVoices_CellAction(0, 1);
    EXPECT_FALSE(w.voicesChanged);
    w.lstOnlineVoices.setCellCheckBoxValueAt(2, 0, true);
    w.lstOnlineVoices_CellAction(2, 0);
    EXPECT_TRUE(w.voicesChanged);
    EXPECT_EQ(store->stringArrayForKey("SelectedOnlineVoices").value_or(QStringList()),
        QStringList({ "en-GB-Bob", "sv-SE-Zed" }));
    // Closing rebuilds the voice list: a new online voice object, and the reload logged.
    const auto before = facets::speechEngines(main()).sonwell;
    w.Close();
    EXPECT_NE(facets::speechEngines(main()).sonwell, before);
    EXPECT_EQ(fw::WindowInstance<frmProgressWheel>::existing(), nullptr);
}

// Closing Online Voices after a change rebuilds the voice list; the voice the user reads with
// stays when the list still holds it, rather than the language's default voice coming back.
TEST_F(VoiceWindowsTest, ClosingOnlineVoicesKeepsTheVoiceInUse)
{
    VoiceSelectionFacet &voices = facets::voiceSelection(main());
    fw::DesktopPopupMenu &menu = facets::speechControls(main()).cboVoiceName;
    const QString before = voices.currentVoice ? voices.currentVoice->voiceID : QString();
    // Another voice than the one the start chose, as the user picks it in the pop-up.
    int other = -1;
    for (int row = 0; row <= menu.LastRowIndex() && other < 0; ++row) {
        bool ok = false;
        const qlonglong index = menu.RowTagAt(row).toLongLong(&ok);
        if (ok && index >= 0 && index < qlonglong(voices.ttsVoiceList.size())
            && voices.ttsVoiceList[std::size_t(index)]->voiceID != before)
            other = row;
    }
    ASSERT_GE(other, 0) << "one voice only";
    menu.setSelectedRowIndex(other);
    ASSERT_TRUE(voices.currentVoice);
    const QString chosen = voices.currentVoice->voiceID;
    ASSERT_NE(chosen, before);

    frmOnlineVoices &w = fw::WindowInstance<frmOnlineVoices>::get();
    w.voicesChanged = true;  // a voice ticked
    w.Close();
    ASSERT_TRUE(voices.currentVoice);
    EXPECT_EQ(voices.currentVoice->voiceID.toStdString(), chosen.toStdString());
    EXPECT_EQ(voices.ttsVoiceList[std::size_t(menu.RowTagAt(menu.SelectedRowIndex()).toLongLong())]
                  ->voiceID,
        chosen);
}

// The user's close after a change puts up the please-wait window while the voice list is
// rebuilt; once it is rebuilt the window is gone again.
TEST_F(VoiceWindowsTest, AUsersCloseAfterAChangeTakesThePleaseWaitWindowDownAgain)
{
    frmOnlineVoices &w = fw::WindowInstance<frmOnlineVoices>::get();
    w.Show();
    w.voicesChanged = true;  // a voice ticked
    ASSERT_NE(w.widget()->windowHandle(), nullptr);
    w.widget()->windowHandle()->close();
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(fw::WindowInstance<frmProgressWheel>::existing(), nullptr);
}

// Under a Swedish interface the voice windows show Swedish texts: their titles, their labels
// and the question before voices are removed.
TEST_F(VoiceWindowsTest, TheVoiceWindowsShowTheTextsOfTheInterfaceLanguage)
{
    struct English
    {
        ~English() { fw::setInterfaceLanguage({}); }
    } english;
    fw::setInterfaceLanguage(QStringLiteral("sv"));

    frmOnlineVoices &online = fw::WindowInstance<frmOnlineVoices>::get();
    EXPECT_EQ(online.Title(), QString::fromUtf8("Onlineröster"));
    EXPECT_EQ(
        online.lblTitle.Text(), QString::fromUtf8("Markera de röster du vill se i röstlistan:"));
    testsupport::writeScreenshot(online.widget(), QStringLiteral("voices-online-sv.png"));
    online.Close();

    const QString cerence = voices::systemVoiceRoot() + "/Cerence Voices";
    QDir().mkpath(cerence + "/speech/en-gb/ashby");
    QFile(cerence + "/speech/en-gb/ashby/ashby.hdr").open(QIODevice::WriteOnly);
    facets::voiceSelection(main()).cerenceFolder = fw::FolderItem(cerence);
    auto voice = std::make_shared<TTSVoice>();
    voice->voiceType = VoiceTypes::Cerence;
    voice->voiceID = QStringLiteral("Ashby");
    voice->displayName = QStringLiteral("Ashby - Engelska");
    facets::voiceSelection(main()).ttsVoiceList = { voice };
    frmVoices &installed = fw::WindowInstance<frmVoices>::get();
    EXPECT_EQ(installed.Title(), QString::fromUtf8("Röster"));
    EXPECT_EQ(installed.lblTitle.Text(), QString::fromUtf8("Installerade röster:"));
    ASSERT_EQ(installed.lstVoices.RowCount(), 1);
    installed.lstVoices.setRowSelectedAt(0, true);
    answer = fw::MessageDialog::Buttons::Cancel;
    installed.segAddRemoveVoices_Pressed(1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8("Ta bort de här rösterna från datorn?")))
        << messages[0].toStdString();
}

TEST_F(VoiceWindowsTest, ThePleaseWaitWindowStands200PointsBelowTheCentre)
{
    frmProgressWheel &w = fw::WindowInstance<frmProgressWheel>::get();
    const fw::DesktopDisplay screen = fw::DesktopDisplay::DisplayAt(0);
    EXPECT_EQ(w.Width(), 278);
    EXPECT_EQ(w.Height(), 160);
    EXPECT_EQ(w.Top(), screen.Top + (screen.Height - 160) / 2 + 200);
    EXPECT_EQ(w.lblTitle.Text(), "Title");
    EXPECT_EQ(w.lblDescription.Text(), "Description");
    w.Close();
}

}  // namespace
