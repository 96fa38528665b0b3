// The fixture of the check sessions over documents: the lookups' fixture (the real spell
// checker, the program's database schema) with the Word and Pages models running behind the
// program's script host, their handler libraries built by the main window, the end messages
// answered and recorded, and Word as the front application. The models check their documents
// with a checker of their own in British English, as the program's checker does.
#pragma once

#include "LookupFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckWindowFacet.h"
#include "core/InstalledSoftwareFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"

#include <memory>

namespace sessiontest {

using docapps::Rgb;
using docapps::Span;
using LectavoMod::CurrentApplications;
using SpellingMod::CheckModes;

// Another program's selection, as the X server would give it.
class ProgramSelection : public macos::SelectionSource
{
public:
    QString primarySelection() override { return primary; }
    QString frontWindowClass() override { return QStringLiteral("xedit xedit"); }
    bool sendControlC() override { return false; }
    QString primary;
};

class DocumentSessionTest : public lookuptest::LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        word = std::make_shared<docapps::WordApplication>();
        pages = std::make_shared<docapps::PagesApplication>();
        auto checker = std::make_shared<macos::NSSpellCheckerMBS>();
        word->spelling.setChecker(checker);
        pages->spelling.setChecker(checker);
        word->documentLanguage = QStringLiteral("en-GB");
        pages->documentLanguage = QStringLiteral("en-GB");
        macos::registerScriptableApplication(word);
        macos::registerScriptableApplication(pages);
        facets::installedSoftware(main()).wordExists = true;
        facets::installedSoftware(main()).pagesExists = true;
        // The examples' colours as the settings give them when none are stored: the libraries
        // are built in them.
        facets::highlightControls(main()).lblHighlightExample.setTextColor(
            fw::Color::RGB(0, 0, 255));
        facets::checkControls(main()).lblHomophoneExample.setTextColor(fw::Color::RGB(255, 0, 0));
        buildLibraries();
        fw::setMessageDialogResponder([this](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
            messages << dialog.Message + QStringLiteral(" / ") + dialog.Explanation;
            return fw::MessageDialog::Buttons::Action;
        });
        frmCheck::reset();
        SpellingMod::sessionCalls.clear();
    }
    void TearDown() override
    {
        fw::setMessageDialogResponder(nullptr);
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
        LookupTest::TearDown();
    }

    // The libraries again, after a change of the settings that enter them.
    void buildLibraries()
    {
        facets::wordBridge(main()).InitWordAppleScript();
        facets::pagesPowerPointBridge(main()).InitPagesAppleScript();
        ASSERT_TRUE(facets::wordBridge(main()).initialisedWordScript
            && facets::pagesPowerPointBridge(main()).initialisedPagesScript);
    }

    // A Word document with the caret (or the selection start to end) at the given places.
    void openWord(const QString &text, qsizetype caret, qsizetype end = -1)
    {
        word->open(QStringLiteral("Document1"), text);
        word->select(caret, end < 0 ? caret : end);
        SpellingMod::appStringFocusedWhenCheckOpened = QStringLiteral("Microsoft Word");
    }
    void openPages(const QString &text, qsizetype caret)
    {
        pages->open(text);
        pages->select(caret, caret);
        SpellingMod::appStringFocusedWhenCheckOpened = QStringLiteral("Pages");
    }

    // Another program in front of this one, with the selection it returns.
    std::shared_ptr<ProgramSelection> selectInAnotherProgram()
    {
        auto selection = std::make_shared<ProgramSelection>();
        facets::readingClipboard(main()).selectionSource = selection;
        facets::input(main()).lectavoHasFocus = false;
        return selection;
    }

    // The words the Check window was shown, in order.
    static QStringList shownWords()
    {
        QStringList words;
        for (const frmCheck::Showing &s : frmCheck::showings)
            words << s.word;
        return words;
    }
    // The font colour of the character at i of the Word document or the Pages body text.
    Rgb wordColourAt(qsizetype i) const { return word->document.format(i).colour; }
    Rgb pagesColourAt(qsizetype i) const { return pages->body.format(i).colour; }

    std::shared_ptr<docapps::WordApplication> word;
    std::shared_ptr<docapps::PagesApplication> pages;
    QStringList messages;  // "message / explanation" of each message shown
};

}  // namespace sessiontest
