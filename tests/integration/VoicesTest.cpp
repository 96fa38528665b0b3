// The voices of the built program as a user gets them: started headless with a fresh home, it
// offers voices of each of its three engine plug-ins. A voice stored as the user's choice is
// taken at the next start only when the voice list has it; otherwise the start falls back to
// the language's default and saves that.
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <csignal>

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

}  // namespace
