// The partner dictionary window: its layout, opening and closing with its bounds, the search,
// the speech switch, the speech on hover and the look-up.
#include "partner/frmNeridaDictionary.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/NeridaModTexts.h"
#include "partner/PartnerWindowsFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"

namespace frmNeridaDictionary {

namespace {

using Instance = fw::WindowInstance<Window>;

// This runs in the constructor's initialiser list, before the members declared after the new
// canvas exist, so it may use nothing of the window but PlaceControl.
fw::DesktopCanvas &pictureButton(Window &w, const char *name, std::int64_t left)
{
    auto &c = w.PlaceControl<fw::DesktopCanvas>(QLatin1String(name), left, 8, 22, 22);
    c.setTransparent(true);
    c.setAllowTabStop(false);
    return c;
}

// A match at the start is enough, so a word class followed by more text on its line counts too; an
// empty wordClasses gives false.
bool startsWithWordClass(const QString &line, const QStringList &wordClasses)
{
    for (const QString &wordClass : wordClasses)
        if (fw::textBeginsWith(line, wordClass))
            return true;
    return false;
}

}  // namespace

// Stored bounds, the appearance's pictures and the first look-up wait for Opening. The layout
// fills kHeight: the search row ends at 8 + 22 = 30, the view begins at 35 and is 311 high, and 35
// + 311 = 346.
Window::Window()
    : fw::DesktopWindow(Kinds::Floating)
    , htmlDefinition(PlaceControl<fw::DesktopHTMLViewer>(
          QStringLiteral("htmlDefinition"), 0, 35, kWidth, 311, 1))
    , pgwWaiting(
          PlaceControl<fw::DesktopProgressWheel>(QStringLiteral("pgwWaiting"), 188, 55, 28, 28))
    , txtSearch(PlaceControl<fw::DesktopTextField>(QStringLiteral("txtSearch"), 13, 8, 321, 22, 0))
    , cnvSearch(pictureButton(*this, "cnvSearch", 338))
    , cnvMute(pictureButton(*this, "cnvMute", 377))
{
    setTitle(NeridaMod::strNRDictionary());
    setWidth(kWidth);
    setHeight(kHeight);
    setMinimumWidth(250);
    setMinimumHeight(200);
    setMaximumWidth(32000);
    setMaximumHeight(32000);
    setResizeable(true);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::MainScreen);
    setVisibleOnOpen(true);
    setHasBackgroundColor(false);
    setMenuBar(GlobalMod::programMenuBar());

    // Both timers stay off until needed: MouseMove starts tmrSpeak and Opening starts
    // tmrLoadDefinition, each in Single mode.
    tmrSpeak.setRunMode(fw::Timer::RunModes::Off);
    tmrSpeak.Action = [this] {
        tmrSpeak_Action();
    };
    tmrLoadDefinition.setRunMode(fw::Timer::RunModes::Off);
    tmrLoadDefinition.Action = [this] {
        tmrLoadDefinition_Action();
    };

    htmlDefinition.setLockLeft(true);
    htmlDefinition.setLockTop(true);
    htmlDefinition.setLockRight(true);
    htmlDefinition.setLockBottom(true);

    // The busy indicator keeps its size, centred over the view's width (it is never shown while
    // the look-up runs on the main thread).
    pgwWaiting.setVisible(false);
    pgwWaiting.setAllowTabStop(false);
    pgwWaiting.setLockLeft(false);
    pgwWaiting.setLockTop(true);

    txtSearch.setHint(NeridaMod::strNRSearch());
    txtSearch.setHasBorder(true);
    txtSearch.setBackgroundColor(fw::ColorGroup(fw::Color::White()));
    txtSearch.setHasBackgroundColor(true);
    txtSearch.setTextColor(fw::ColorGroup(fw::Color::Black()));
    txtSearch.setLockLeft(true);
    txtSearch.setLockTop(true);
    txtSearch.setLockRight(true);

    // Edges are locked once the window has its size, so that they keep the laid-out distances.
    for (fw::DesktopCanvas *c : { &cnvSearch, &cnvMute }) {
        c->setLockLeft(false);
        c->setLockTop(true);
        c->setLockRight(true);
    }
    cnvSearch.setBackdrop(fw::Picture::Named(QStringLiteral("search")));
    cnvMute.setBackdrop(fw::Picture::Named(QStringLiteral("unmute")));

    txtSearch.KeyDown = [this](const QString &key) {
        return txtSearch_KeyDown(key);
    };
    cnvSearch.MouseDown = [this](int x, int y) {
        return cnvSearch_MouseDown(x, y);
    };
    cnvMute.MouseDown = [this](int x, int y) {
        return cnvMute_MouseDown(x, y);
    };
    // The window's own pointer moves: over the view, and over the search row's controls.
    htmlDefinition.MouseMove = [this](int, int y) {
        MouseMove(int(htmlDefinition.Top()) + y);
    };
    htmlDefinition.MouseExit = [this] {
        MouseExit();
    };
    for (fw::DesktopUIControl *c : { static_cast<fw::DesktopUIControl *>(&txtSearch),
             static_cast<fw::DesktopUIControl *>(&cnvSearch),
             static_cast<fw::DesktopUIControl *>(&cnvMute) })
        c->MouseMove = [this, c](int, int y) {
            MouseMove(int(c->Top()) + y);
        };
}

Window::~Window() = default;

void Window::Opening()
{
    fw::guard("frmNeridaDictionary.Opening", [&] {
        frmMain &m = facets::mainWindow();
        // Only a stored value above 0 is applied, each tested on its own; otherwise the
        // constructor's size or the default location stays in force.
        if (facets::settingsLoading(m).frmNeridaDictionaryLeft > 0)
            setLeft(facets::settingsLoading(m).frmNeridaDictionaryLeft);
        if (facets::settingsLoading(m).frmNeridaDictionaryTop > 0)
            setTop(facets::settingsLoading(m).frmNeridaDictionaryTop);
        if (facets::settingsLoading(m).frmNeridaDictionaryWidth > 0)
            setWidth(facets::settingsLoading(m).frmNeridaDictionaryWidth);
        if (facets::settingsLoading(m).frmNeridaDictionaryHeight > 0)
            setHeight(facets::settingsLoading(m).frmNeridaDictionaryHeight);
        facets::partnerWindows(m).frmNeridaDictionaryShown = true;
        ++openings;
        UpdateMuteButton();
        cnvSearch.setBackdrop(fw::Picture::Named(QStringLiteral("search"), fw::isDarkMode()));
        // The look-up runs from the timer and reads the word only then, so a lookupWord changed
        // within those 200 ms is the one looked up.
        tmrLoadDefinition.setRunMode(fw::Timer::RunModes::Single);
    });
}

void Window::Closing()
{
    fw::guard("frmNeridaDictionary.Closing", [&] {
        frmMain &m = facets::mainWindow();
        facets::settingsLoading(m).frmNeridaDictionaryLeft = Left();
        facets::settingsLoading(m).frmNeridaDictionaryTop = Top();
        facets::settingsLoading(m).frmNeridaDictionaryWidth = Width();
        facets::settingsLoading(m).frmNeridaDictionaryHeight = Height();
        facets::speaking(m).ShutUp(QStringLiteral("frmNeridaDictionary.Closing"));
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("DictionaryClosed"),
            QStringLiteral("Feature"), QStringLiteral("Dictionary"));
        facets::partnerWindows(m).frmNeridaDictionaryShown = false;
    });
}

// This reads the setting once, so code that changes speakCheckOnHover has to call it for the
// picture to follow. The picture shows the present state: speech on gives "unmute", while speech
// off in dark mode gives "mute", recorded in mutePicture as "mute_dm".
void Window::UpdateMuteButton()
{
    fw::guard("frmNeridaDictionary.UpdateMuteButton", [&] {
        const bool speaks = facets::settingsLoading().speakCheckOnHover;
        const bool dark = fw::isDarkMode();
        const QString name = speaks ? QStringLiteral("unmute") : QStringLiteral("mute");
        cnvMute.setBackdrop(fw::Picture::Named(name, dark));
        mutePicture = dark ? name + QStringLiteral("_dm") : name;
    });
}

QString Window::GetDefinitionNB(const QString &word)
{
    (void)word;
    return {};
}

void Window::tmrSpeak_Action()
{
    fw::guard("frmNeridaDictionary.tmrSpeak.Action", [&] {
        frmMain &m = facets::mainWindow();
        // Both conditions are checked when the timer fires, not when the pointer came in, so
        // speech switched off in the meantime stays silent, and so does an empty view.
        if (facets::settingsLoading(m).speakCheckOnHover && !definitionPlainText.isEmpty())
            facets::input(m).needs.SpeakIt(definitionPlainText,
                LectavoMod::VoiceStatus::HoverAndCaptions, true,
                QStringLiteral("frmNeridaDictionary.tmrSpeak.Action"));
    });
}

void Window::tmrLoadDefinition_Action()
{
    fw::guard("frmNeridaDictionary.tmrLoadDefinition.Action", [&] {
        LookupDefinition(facets::checkCommands().lookupWord);
    });
}

bool Window::txtSearch_KeyDown(const QString &key)
{
    if (key == QString(QChar(13)))
        LookupDefinition(txtSearch.Text());
    return false;
}

bool Window::cnvSearch_MouseDown(int, int)
{
    LookupDefinition(txtSearch.Text());
    return false;
}

bool Window::cnvMute_MouseDown(int, int)
{
    frmMain &m = facets::mainWindow();
    // The switch flips the main window's setting, so the choice outlives this window.
    // UpdateMuteButton must come after it, as it reads the new value.
    facets::settingsLoading(m).speakCheckOnHover = !facets::settingsLoading(m).speakCheckOnHover;
    UpdateMuteButton();
    return false;
}

void Window::MouseMove(int y)
{
    fw::guard("frmNeridaDictionary.MouseMove", [&] {
        frmMain &m = facets::mainWindow();
        const bool overDefinition = y >= htmlDefinition.Top();
        // Over the definition with the voice idle, the timer is set going; over it during speech,
        // neither branch runs and the speech goes on; above it, speech is stopped. The view's top
        // edge counts as over it: with a Top of 35, y = 35 does and y = 34 does not.
        if (facets::speaking(m).currentVoiceStatus == LectavoMod::VoiceStatus::Idle
            && overDefinition)
            tmrSpeak.setRunMode(fw::Timer::RunModes::Single);
        else if (!overDefinition)
            facets::speaking(m).ShutUp(QStringLiteral("frmNeridaDictionary.MouseMove"));
    });
}

void Window::MouseExit()
{
    facets::speaking().ShutUp(QStringLiteral("frmNeridaDictionary.MouseExit"));
}

void Window::LookupDefinition(const QString &word)
{
    // Recorded as it came, before trimming and before the early returns, so lookups holds empty
    // requests too.
    lookups.append(word);
    fw::guard("frmNeridaDictionary.LookupDefinition", [&] {
        const QString wanted = word.trimmed();
        // Cleared before the early return, so that hovering over an emptied view does not speak
        // the previous word's definition.
        definitionPlainText.clear();
        if (wanted.isEmpty()) {
            htmlDefinition.LoadPage(QString());
            return;
        }
        const QString &language = GlobalMod::state().appLanguage;
        const fw::FolderItem &ownDictionary = facets::spellingData().dictionaryFile;
        QString definition;
        // isNull is tested first, so Exists is asked only of a real file item. Without the file,
        // or without an entry for the word in it, definition stays empty and the system dictionary
        // gets its turn.
        const bool hasOwn = !ownDictionary.isNull() && ownDictionary.Exists();
        if (hasOwn)
            definition = SpellingMod::GetDefinition(wanted);
        const bool own = !definition.isEmpty();
        const frmCheck::DefinitionWords words = frmCheck::DefinitionWordsFor(language);
        if (!own) {
            definition = SpellingMod::GetAppleDefinition(wanted);
            // An empty answer is not rewritten, so that the test for a missing definition below
            // still recognises it.
            if (!definition.isEmpty())
                definition
                    = frmCheck::RewriteDefinition(definition, wanted, wanted, language, words);
        }
        if (definition.isEmpty()) {
            const QString none = texts::fillPlaceholder(
                App::strNoDefinition(), QStringLiteral("{0}"), wanted, texts::Occurrences::First);
            // The line contains the word as typed, so it is escaped for the page; a search for R&D
            // needs that. Speech gets the unescaped text.
            htmlDefinition.LoadPage(
                QStringLiteral("<p><i>") + none.toHtmlEscaped() + QStringLiteral("</i></p>"));
            definitionPlainText = none;
            return;
        }
        // The headword line in bold, word classes in italic, every other line as it is.
        const QStringList lines = definition.split(u'\n');
        QString html;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).toHtmlEscaped();
            // An empty paragraph has no height in HTML, so a blank line gets a non-breaking space.
            // The order of the tests matters: the first of several lines is bold even if it starts
            // with a word class. With "noun" among the word classes, a system entry with the lines
            // "house", "noun" and "a building" comes out bold, italic and plain.
            if (line.isEmpty())
                html += QStringLiteral("<p>&nbsp;</p>");
            else if (i == 0 && lines.size() > 1)
                html += QStringLiteral("<p><b>") + line + QStringLiteral("</b></p>");
            else if (!own && startsWithWordClass(lines.at(i), words.wordClasses))
                html += QStringLiteral("<p><i>") + line + QStringLiteral("</i></p>");
            else
                html += QStringLiteral("<p>") + line + QStringLiteral("</p>");
        }
        htmlDefinition.LoadPage(html);
        // Speech is made from the definition's text, not from html, so that no tags or escapes are
        // read out.
        definitionPlainText = frmCheck::Window::DefinitionForSpeech(definition);
    });
}

void Show()
{
    fw::guard("frmNeridaDictionary.Show", [] {
        if (Window *w = Instance::existing()) {
            w->Show();
            return;
        }
        Instance::get();
    });
}

// Without an open window the word is not recorded in lookups either, as the window's own method
// does the recording.
void LookupDefinition(const QString &word)
{
    if (Window *w = Instance::existing())
        w->LookupDefinition(word);
}

void Close()
{
    if (Window *w = Instance::existing())
        w->Close();
    facets::partnerWindows().frmNeridaDictionaryShown = false;
}

Window *existing()
{
    return Instance::existing();
}

}  // namespace frmNeridaDictionary
