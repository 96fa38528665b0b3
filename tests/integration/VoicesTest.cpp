// The voices of the built program as a user gets them: started headless with a fresh home, it
// offers voices of each of its three engine plug-ins. A voice stored as the user's choice is
// taken at the next start only when the voice list has it; otherwise the start falls back to
// the language's default and saves that. The voices are listed without espeak-ng in the program,
// which opens it (and the sound libraries it links) at the start only to echo typed letters.
#include "RunningProgram.h"
#include "Waiting.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

namespace {

using integration::ProgramHome;

// The profile dictionary of the stored settings that holds the chosen voice, or nullptr.
plist_t voiceProfile(plist_t root)
{
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return nullptr;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    plist_t found = nullptr;
    for (;;) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, it, &key, &value);
        if (!key)
            break;
        free(key);
        if (!found && plist_get_node_type(value) == PLIST_DICT
            && plist_dict_get_item(value, "voicename"))
            found = value;
    }
    free(it);
    return found;
}

QString storedVoice(const ProgramHome &home)
{
    plist_t root = home.preferences();
    QString name;
    if (plist_t profile = voiceProfile(root)) {
        char *text = nullptr;
        plist_get_string_val(plist_dict_get_item(profile, "voicename"), &text);
        if (text)
            name = QString::fromUtf8(text);
        free(text);
    }
    plist_free(root);
    return name;
}

// One run to its ready state and a quit, which saves the settings.
QString run(ProgramHome &home)
{
    QProcess program;
    if (!home.start(program))
        return QStringLiteral("not ready: ") + QString::fromUtf8(program.readAllStandardError());
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    return integration::cleanExit(program, 15000);
}

TEST(Voices, TheProgramOffersVoicesOfEachOfItsThreeEngines)
{
    ProgramHome home;
    ASSERT_TRUE(home.valid());
    QString problem = run(home);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_FALSE(storedVoice(home).isEmpty()) << "the first run stored no voice";

    // One stand-in voice of each engine: Cerence (Nuvoxa), Acapela (Bravik), CereProc (Cavrel).
    for (const char *voice : { "Vantra Ashby", "Vantra Astrid", "Vantra Clara" }) {
        SCOPED_TRACE(voice);
        plist_t root = home.preferences();
        plist_t profile = voiceProfile(root);
        ASSERT_NE(profile, nullptr);
        plist_dict_set_item(profile, "voicename", plist_new_string(voice));
        ASSERT_TRUE(home.writePreferences(root));
        plist_free(root);
        ASSERT_EQ(storedVoice(home), QString::fromLatin1(voice));

        problem = run(home);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_TRUE(storedVoice(home).startsWith(QLatin1String(voice) + QStringLiteral(" - ")))
            << "the voice list lacks it: the run chose " << storedVoice(home).toStdString();
    }
}

// espeak-ng and the sound libraries it links: once PulseAudio is in, it stays for the run.
constexpr const char *kVoiceLibraries[]
    = { "libespeak-ng.so", "libpcaudio.so", "libpulse.so", "libpulse-simple.so", "libsndfile.so" };

// The main edition, which offers the echo of typed letters.
TEST(Voices, TheVoiceIsOpenedAtTheStartOnlyWhenTypedLettersAreEchoed)
{
    const QString mainEdition = QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM);
    ProgramHome home;
    ASSERT_TRUE(home.valid());
    QProcess program;
    ASSERT_TRUE(home.start(program, {}, 60000, mainEdition))
        << program.readAllStandardError().toStdString();
    // A new user's settings echo no typed letter: the voices are listed, and nothing of the
    // voice is in the ready program.
    for (const char *library : kVoiceLibraries) {
        const QStringList mapped
            = integration::mappedFiles(program.processId(), QString::fromLatin1(library));
        EXPECT_TRUE(mapped.isEmpty()) << mapped.join(u' ').toStdString();
    }
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_EQ(integration::cleanExit(program, 15000), QString());
    ASSERT_FALSE(storedVoice(home).isEmpty()) << "the run listed no voice";

    plist_t root = home.preferences();
    plist_t profile = voiceProfile(root);
    ASSERT_NE(profile, nullptr);
    // A run stores what the user changed: the letter echo is the default's, off.
    if (plist_t echo = plist_dict_get_item(profile, "echocharacters")) {
        std::uint8_t on = 1;
        plist_get_bool_val(echo, &on);
        EXPECT_EQ(on, 0) << "a new user's letters are echoed";
    }
    plist_dict_set_item(profile, "echocharacters", plist_new_bool(1));
    ASSERT_TRUE(home.writePreferences(root));
    plist_free(root);

    // A typed letter is spoken as its key goes down: the voice is opened once the start-up is
    // done, not at the first key.
    ASSERT_TRUE(home.start(program, {}, 60000, mainEdition))
        << program.readAllStandardError().toStdString();
    EXPECT_TRUE(integration::waitUntil([&] {
        return !integration::mappedFiles(program.processId(), QStringLiteral("libespeak-ng.so"))
                    .isEmpty();
    })) << "the voice was not opened";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 15000), QString());
}

}  // namespace
