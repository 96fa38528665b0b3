// Downloading chosen voices from a loopback server: in queue order, with progress, each
// package checked and installed, so the voice loading then offers the voice; a package with a
// bad signature, a cut-off transfer or a zip-slip entry is refused with its message and leaves
// nothing behind; Cancel stops the run.
#include "app/core/ShellTestSupport.h"
#include "app/voices/VoicePackageFixture.h"
#include "core/GlobalMod.h"
#include "platform/framework/SpecialFolder.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"
#include "support/ThreadedLoopbackServer.h"
#include "voices/VoiceDownloader.h"
#include "voices/VoicePackage.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

using testsupport::LoopbackHttpServer;
using voicetest::Entry;

// The window's side of a run, as a record of calls.
class RecordingView : public voices::DownloadView
{
public:
    // Each call goes into one list in the order it came, so a test can compare the whole sequence
    // of a run at once, as in "UI on", "record ashby.zip", "label Ashby".
    void UpdateUI(bool downloading) override { calls << (downloading ? "UI on" : "UI off"); }
    void UpdateVoiceLabel(const QString &name) override { calls << "label " + name; }
    void UpdateProgress(double received, double total) override
    {
        // Progress is counted here and kept out of calls: how many reports a transfer makes is not
        // fixed, and an entry for each would break the exact comparisons of that list.
        ++progressReports;
        lastReceived = received;
        lastTotal = total;
    }
    void ResetUIAfterDownload() override { calls << "reset"; }
    void RecordDownload(const QString &fileName) override { calls << "record " + fileName; }
    void ShowMessage(const QString &text) override
    {
        // calls gets only a marker for the message's place in the sequence; the text itself goes
        // to messages, where tests compare it.
        calls << "message";
        messages << text;
        // An empty std::function throws when called, so the hook runs only where one is set.
        if (onMessage)
            onMessage();
    }
    QStringList calls;
    QStringList messages;
    int progressReports = 0;
    double lastReceived = 0;
    double lastTotal = 0;
    std::function<void()> onMessage;
};

// Compared in full, so any change of wording in the program must be made here too. A bad
// signature, an oversized package, an entry that climbs out of its folder and a 404 all end in
// this text; a cut-off transfer must not.
const QString refused
    = QStringLiteral("Error\n\nThe voice package failed its verification and was not installed.");

// GoogleTest builds a new fixture for each test, so the record in view starts empty every time.
// Within one test it is shared by all the runs, and its entries add up.
class VoiceDownloadRunTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        shelltest::ShellTest::SetUp();
        // Packages signed with this key pass the check from here on; without it even the good
        // packages would be refused.
        key.trustIn(voices::trustedKeysFolder());
        downloads = path("downloads");
        QDir().mkpath(downloads);
    }
    // A package served at /<name>.zip with its signature at /<name>.zip.sig.
    struct Served
    {
        QByteArray bytes;
        QByteArray signature;
    };
    // The bad signature is a real one by the trusted key, made over the bytes with "tampered"
    // added. It is well formed and fails only because it does not match the package that is
    // served.
    Served serve(const std::vector<Entry> &entries, bool goodSignature = true)
    {
        Served s;
        // The zip's bytes are kept in the result, so the next call can use the same scratch path
        // again.
        s.bytes = voicetest::zipOf(entries, path("scratch.zip"));
        s.signature = goodSignature ? key.sign(s.bytes) : key.sign(s.bytes + "tampered");
        return s;
    }
    // For the name "Ashby" this gives the file ashby.zip and the address base/ashby.zip, so a
    // server has to register its paths in lower case.
    voices::VoiceDownload voice(const QString &base, const QString &name)
    {
        return { name, name.toLower() + ".zip", base + "/" + name.toLower() + ".zip", 1 };
    }

    // A server of one package at /<file> with its signature at /<file>.sig.
    static std::unique_ptr<testsupport::ThreadedLoopbackServer> serverOf(
        const QByteArray &file, const Served &package)
    {
        // The package is captured by value, and each handler holds its own copy of the bytes. A
        // caller may therefore pass a temporary, as the test of each engine does.
        return std::make_unique<testsupport::ThreadedLoopbackServer>(
            [file, package](LoopbackHttpServer &s) {
                s.on("/" + file, [b = package.bytes](const auto &) {
                    return LoopbackHttpServer::ok(b);
                });
                s.on("/" + file + ".sig", [b = package.signature](const auto &) {
                    return LoopbackHttpServer::ok(b);
                });
            });
    }
    // Whether the voice loading offers that engine's voice.
    bool offered(VoiceTypes type, const QString &id)
    {
        // The voices are loaded anew on each call, so one installed since the last call is seen.
        // Type and id must both match, as a voice of the same id from another engine would prove
        // nothing.
        facets::voiceSelection(main()).LoadVoices(QString());
        for (const auto &v : facets::voiceSelection(main()).ttsVoiceList)
            if (v && v->voiceType == type && v->voiceID == id)
                return true;
        return false;
    }

    voicetest::SigningKey key;
    QString downloads;
    RecordingView view;
};

TEST_F(VoiceDownloadRunTest, AGoodPackageIsInstalledAndTheVoiceLoadingOffersIt)
{
    start(LectavoType::Main);
    launch();
    const Served ashby = serve(voicetest::cerenceVoice("Ashby"));
    const auto server = serverOf("ashby.zip", ashby);
    voices::DownloadRun run(view, downloads);
    run.voicesToDownload = { voice(server->base(), "Ashby") };
    run.DownloadVoices();
    // The file is recorded before its label is shown, and the empty label after the last voice
    // clears the name before the reset.
    EXPECT_EQ(
        view.calls, QStringList({ "UI on", "record ashby.zip", "label Ashby", "label ", "reset" }));
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();
    EXPECT_GE(view.progressReports, 1);
    // The last report has to stand at the package's full size. The signature is fetched from an
    // address of its own, and a progress report for it after the package's would fail here.
    EXPECT_EQ(view.lastReceived, double(ashby.bytes.size()));
    // The package file is gone from the download folder; the voice is in place.
    EXPECT_TRUE(voicetest::treeOf(downloads).isEmpty());
    EXPECT_TRUE(
        QFile::exists(voices::systemVoiceRoot() + "/Cerence Voices/speech/en-gb/ashby/ashby.hdr"));

    EXPECT_TRUE(offered(VoiceTypes::Cerence, "Ashby"));
}

TEST_F(VoiceDownloadRunTest, APackageOfEachEngineIsOfferedByThatEngineOnceInstalled)
{
    start(LectavoType::Main);
    launch();
    // The engine library of the Acapela kind lies in the program tree: the build tree here.
    GlobalMod::ModuleState &g = GlobalMod::state();
    // g refers to the program's shared state, so the loads made by offered() below see this folder
    // and name. The name is the last part of the same path.
    const QFileInfo tree(QStringLiteral(LECTAVO_BUILD_DIR));
    g.appFolder = fw::FolderItem(tree.absolutePath());
    g.appName = tree.fileName();
    struct Case
    {
        VoiceTypes type;
        QString id;
        std::vector<Entry> files;
    };
    // The id is the one the engine gives the voice, and its source differs: for Acapela it matches
    // the file name without its ending (Ingrid22k_NT, not the name Ingrid inside), for CereProc
    // the VOICE_NAME line (Clara) and not the file name.
    const Case cases[] = {
        { VoiceTypes::Cerence, "Ashby", voicetest::cerenceVoice("Ashby") },
        { VoiceTypes::Acapela, "Ingrid22k_NT",
            { { "Acapela Voices/Voices/22k/NT/Ingrid/Ingrid22k_NT.acavoice",
                "[AcaVoice]\nname = Ingrid\nlanguage = en-GB\nsynthesis = en\n" } } },
        { VoiceTypes::CereProc, "Clara",
            { { "CereProc Voices/cerevoice_clara_6.1.1_24k_cerewave.voice",
                "CPRCKIT-VOICE 1\nVOICE_NAME=Clara\nSAMPLE_RATE=16000\nSYNTHESIS_VOICE=en\n"
                "COUNTRY_CODE_ISO=GB\nLANGUAGE_CODE_ISO=en\nLANGUAGE_CODE_MICROSOFT=809\n" } } },
    };
    for (const Case &c : cases) {
        // The server is a named local so that it lives until DownloadVoices has returned. Each
        // round has its own, which lets all the cases use the same path.
        const auto server = serverOf("voice.zip", serve(c.files));
        voices::DownloadRun run(view, downloads);
        run.voicesToDownload = { { c.id, "voice.zip", server->base() + "/voice.zip", 1 } };
        run.DownloadVoices();
        // view is not cleared between rounds, so a message from one case makes the later ones fail
        // here as well; the first id reported is the one to look at.
        EXPECT_TRUE(view.messages.isEmpty())
            << c.id.toStdString() << " " << view.messages.join('\n').toStdString();
        EXPECT_TRUE(offered(c.type, c.id)) << c.id.toStdString();
    }
}

TEST_F(VoiceDownloadRunTest, APackagePastTheLimitIsRefusedAsItArrivesAndLeavesNothing)
{
    start(LectavoType::Main);
    launch();
    // Bytes that do not compress, so the package itself is large.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run. The top byte of each step is taken because
    // the low bits of such a generator repeat after a short cycle (the lowest eight after 256
    // steps) and would compress well.
    std::uint32_t seed = 12345;
    for (char &c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    std::vector<Entry> big = voicetest::cerenceVoice("Ashby");
    big.push_back({ "Cerence Voices/speech/en-gb/ashby/padding.dat", noise });
    // The package is signed properly, so its size is the only thing left to refuse it for.
    const auto server = serverOf("ashby.zip", serve(big));
    const QStringList before = voicetest::treeOf(voices::systemVoiceRoot());
    voices::DownloadRun run(view, downloads);
    // The noise alone is 65536 bytes, sixteen times this limit, so the zip stays well past it
    // whatever the other entries add.
    run.maxPackageBytes = 4096;
    run.voicesToDownload = { voice(server->base(), "Ashby") };
    run.DownloadVoices();
    EXPECT_EQ(view.messages, QStringList { refused });
    EXPECT_TRUE(voicetest::treeOf(downloads).isEmpty());
    EXPECT_EQ(voicetest::treeOf(voices::systemVoiceRoot()), before);
}

TEST_F(VoiceDownloadRunTest, WhereTheSystemFolderCannotBeWrittenTheVoiceGoesToTheUsersOwn)
{
    start(LectavoType::Main);
    launch();
    // Nothing can be made under a "Speech" that is a file, whoever the user is.
    const QString speech = fw::SpecialFolder::Library().NativePath() + "/Speech";
    // The folder has to go first: a file cannot be opened for writing where a folder of that name
    // stands.
    QDir(speech).removeRecursively();
    QFile file(speech);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Checks that the user's folder is the one chosen before anything is downloaded; otherwise a
    // failure further down could not be told from one in the download.
    ASSERT_EQ(voices::installVoiceRoot(), voices::userVoiceRoot());

    const Served ashby = serve(voicetest::cerenceVoice("Ashby"));
    const auto server = serverOf("ashby.zip", ashby);
    voices::DownloadRun run(view, downloads);
    run.voicesToDownload = { voice(server->base(), "Ashby") };
    run.DownloadVoices();
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();
    EXPECT_TRUE(
        QFile::exists(voices::userVoiceRoot() + "/Cerence Voices/speech/en-gb/ashby/ashby.hdr"));

    EXPECT_TRUE(offered(VoiceTypes::Cerence, "Ashby"));
}

TEST_F(VoiceDownloadRunTest, TheEngineOffersTheVoicesOfBothFoldersTogether)
{
    start(LectavoType::Main);
    launch();
    // One voice in the system's folder, one in the user's.
    for (const auto &[name, root] :
        { std::pair { QStringLiteral("Ashby"), voices::systemVoiceRoot() },
            std::pair { QStringLiteral("Bryn"), voices::userVoiceRoot() } }) {
        const Served package = serve(voicetest::cerenceVoice(name));
        const QString file = path(name + ".zip");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(package.bytes);
        // Closing writes out what QFile still buffers. installPackage opens the package by its
        // name and could otherwise read a shortened file.
        out.close();
        // Called directly and not through a run, because the root is a parameter here and each
        // voice can be sent to a folder of the test's choice.
        const voices::InstallResult result
            = voices::installPackage(file, package.signature, root, voices::trustedKeysFolder());
        ASSERT_EQ(result.failure, voices::PackageFailure::None) << result.detail.toStdString();
    }
    // Asked only after both installs, so that a voice in one folder hiding those of the other
    // would show.
    EXPECT_TRUE(offered(VoiceTypes::Cerence, "Ashby"));
    EXPECT_TRUE(offered(VoiceTypes::Cerence, "Bryn"));
}

TEST_F(VoiceDownloadRunTest, RefusedPackagesShowTheMessageAndLeaveNothingAndTheNextStillComes)
{
    start(LectavoType::Main);
    std::vector<Entry> slip = voicetest::cerenceVoice("Carys");
    // The first ".." takes back "Cerence Voices" and the second leaves the folder being unpacked
    // into. As install folders lie in the voice root, the file would land in the root itself. The
    // package is signed properly, so only this entry can have it refused.
    slip.push_back({ "Cerence Voices/../../escaped.txt", "x" });
    const Served bad = serve(voicetest::cerenceVoice("Bryn"), false);
    const Served slipped = serve(slip);
    const Served good = serve(voicetest::cerenceVoice("Dilys"));
    testsupport::ThreadedLoopbackServer server([&](LoopbackHttpServer &s) {
        for (const auto &[name, served] : { std::pair { "bryn", bad },
                 std::pair { "carys", slipped }, std::pair { "dilys", good } }) {
            const QByteArray file = "/" + QByteArray(name) + ".zip";
            s.on(file, [b = served.bytes](const auto &) {
                return LoopbackHttpServer::ok(b);
            });
            s.on(file + ".sig", [b = served.signature](const auto &) {
                return LoopbackHttpServer::ok(b);
            });
        }
        s.on("/missing.zip", [](const auto &) {
            return LoopbackHttpServer::status(404, "no");
        });
    });
    const QStringList before = voicetest::treeOf(voices::systemVoiceRoot());
    voices::DownloadRun run(view, downloads);
    // The three that fail come before the good one, so its arrival shows that a refusal does not
    // end the queue.
    run.voicesToDownload = { voice(server.base(), "Bryn"), voice(server.base(), "Carys"),
        voice(server.base(), "Missing"), voice(server.base(), "Dilys") };
    run.DownloadVoices();
    EXPECT_EQ(view.messages, QStringList({ refused, refused, refused }));
    // A download is recorded when it starts, before its outcome is known, so the refused and the
    // missing packages are listed too.
    EXPECT_EQ(view.calls.filter("record "),
        QStringList(
            { "record bryn.zip", "record carys.zip", "record missing.zip", "record dilys.zip" }));
    EXPECT_TRUE(voicetest::treeOf(downloads).isEmpty())
        << voicetest::treeOf(downloads).join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(root() + "/escaped.txt"));
    EXPECT_FALSE(QFile::exists(voices::systemVoiceRoot() + "/escaped.txt"));
    QStringList after = voicetest::treeOf(voices::systemVoiceRoot());
    // Only the good voice came in.
    for (const QString &item : before)
        after.removeAll(item);
    // What remains is new since the snapshot. The three parent folders are allowed because the
    // first voice installed may have to create them; anything else must belong to dilys, so a
    // trace of bryn or carys fails.
    for (const QString &item : after)
        EXPECT_TRUE(item.contains("dilys") || item == "Cerence Voices"
            || item == "Cerence Voices/speech" || item == "Cerence Voices/speech/en-gb")
            << item.toStdString();
    EXPECT_TRUE(
        QFile::exists(voices::systemVoiceRoot() + "/Cerence Voices/speech/en-gb/dilys/dilys.hdr"));
}

TEST_F(VoiceDownloadRunTest, ACutOffTransferIsAnErrorAndLeavesNoFile)
{
    start(LectavoType::Main);
    // A server that announces more than it sends, then closes.
    QTcpServer cutter;
    ASSERT_TRUE(cutter.listen(QHostAddress::LocalHost, 0));
    // This server has no thread of its own. Its signals are delivered while DownloadVoices, called
    // below on the same thread, lets events run as it waits.
    QObject::connect(&cutter, &QTcpServer::newConnection, &cutter, [&cutter] {
        while (QTcpSocket *socket = cutter.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // 100000 bytes are announced and 1000 sent, so the connection closes 99000 short.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
                socket->write(QByteArray(1000, 'z'));
                socket->flush();
                // Unlike abort(), this closes only after the pending bytes are written, so the
                // client gets the start of the body and then the early end.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    const QString base = "http://127.0.0.1:" + QString::number(cutter.serverPort());
    const QStringList before = voicetest::treeOf(voices::systemVoiceRoot());
    voices::DownloadRun run(view, downloads);
    run.voicesToDownload = { voice(base, "Cut") };
    run.DownloadVoices();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages.front().startsWith("Error\n\n"));
    // A broken transfer must not be reported as a failed verification; beyond the common opening,
    // the wording is left open.
    EXPECT_NE(view.messages.front(), refused);
    EXPECT_TRUE(voicetest::treeOf(downloads).isEmpty())
        << voicetest::treeOf(downloads).join(' ').toStdString();
    EXPECT_EQ(voicetest::treeOf(voices::systemVoiceRoot()), before);
}

TEST_F(VoiceDownloadRunTest, CancelDropsTheRestOfTheQueue)
{
    start(LectavoType::Main);
    // The first package is never answered, so the run waits until Cancel.
    testsupport::ThreadedLoopbackServer server([&](LoopbackHttpServer &s) {
        s.on("/slow.zip", [](const auto &) {
            LoopbackHttpServer::Response r;
            r.answer = false;
            return r;
        });
    });
    voices::DownloadRun run(view, downloads);
    run.voicesToDownload = { voice(server.base(), "Slow"), voice(server.base(), "Next") };
    // Set before the run starts because DownloadVoices does not return until the run is over; the
    // timer fires while it waits for the answer that never comes.
    QTimer::singleShot(300, [&run] {
        run.Cancel();
    });
    run.DownloadVoices();
    // There is no "record next.zip", as the second download never starts, and no empty label
    // before the reset, unlike a run that reaches its end.
    EXPECT_EQ(view.calls, QStringList({ "UI on", "record slow.zip", "label Slow", "reset" }));
    EXPECT_TRUE(run.voicesToDownload.empty());
    EXPECT_TRUE(run.voiceDownloader->downloadCompleted);
    EXPECT_TRUE(voicetest::treeOf(downloads).isEmpty());
}

}  // namespace
