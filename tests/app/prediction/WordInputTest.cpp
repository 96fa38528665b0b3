// The one-line input window through the real window offscreen: its layout, the fitting of its
// width to the label on the test's clock, the label's hover speech, the field's paste key,
// Cancel, and OK for a new prediction dictionary and the user word lists, seen in the
// "Prediction" folder and the chooser.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/prediction/PredictionDictionaryFixture.h"
#include "app/support/RecordedSpeech.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "partner/NeridaModTexts.h"
#include "partner/PartnerSpellerFacet.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/WindowInstance.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/frmInput.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>

namespace {

using LectavoMod::InputTypes;
using predicttest::PredictionDictionaryTest;

class WordInputTest : public PredictionDictionaryTest
{
protected:
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        // The dictionary files are written after the base set-up has given the program a profile
        // and before load() reads the folder, so that both stand in the chooser when a case
        // starts.
        makeDictionary(profile(QStringLiteral("Prediction/base.db")), { "basic" });
        makeDictionary(profile(QStringLiteral("Prediction/Animals.db")), { "cat" });
        load();
        facets::launch(main()).loading = false;
        // The responder answers each message in place of a user, so a refusal does not hold up the
        // case. Its checks therefore apply to every message shown, while the text is collected for
        // the case to compare.
        fw::setMessageDialogResponder(
            [this](const fw::MessageDialog &d, fw::DesktopWindow *parent) {
                messages << d.Message;
                EXPECT_EQ(d.IconType, fw::MessageDialog::IconTypes::Caution);
                EXPECT_EQ(d.ActionButton.Caption, QStringLiteral("OK"));
                EXPECT_EQ(d.Title, fw::programTitle()) << "no title of its own";
                EXPECT_EQ(parent, frmInput::existing()) << "over the input window";
                return fw::MessageDialog::Buttons::Action;
            });
    }
    void TearDown() override
    {
        fw::WindowInstance<frmInput>::reset();
        PredictionDictionaryTest::TearDown();
    }
    QString file(const QString &name) { return profile(QStringLiteral("Prediction/") + name); }
    // OK pressed with text typed into the field.
    frmInput &confirm(InputTypes mode, const QString &text)
    {
        // get() returns the window that is still open, if there is one. After a refusal the next
        // call therefore works in the same window, and only after a successful OK or a close in a
        // new one.
        frmInput &w = frmInput::get();
        w.inputType = mode;
        w.txtName.setText(text);
        w.btnOK.Press();
        return w;
    }
    static void enter(fw::DesktopUIControl &control)
    {
        const QPointF at(2, 2);
        // Qt delivers a sent event before sendEvent() returns, so what the hover causes directly
        // can be checked straight after this call.
        QEnterEvent e(at, at, control.widget()->mapToGlobal(at));
        QApplication::sendEvent(control.widget(), &e);
    }

    QStringList messages;
};

TEST_F(WordInputTest, ANewWindowIsLaidOutEmptyAndClosesOnCancelWithNothingChanged)
{
    // The window is made by get() and not by an opener, so it shows its own defaults: the title is
    // plain "New" and Import is hidden, although the mode is already the one for a new dictionary.
    frmInput &w = frmInput::get();
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Title(), QStringLiteral("New"));
    EXPECT_EQ(w.lblName.Text(), QStringLiteral("Name:"));
    EXPECT_TRUE(w.txtName.Text().isEmpty());
    EXPECT_EQ(w.inputType, InputTypes::NewPredictionDictionary);
    EXPECT_EQ(w.Width(), 415);
    EXPECT_EQ(w.Height(), 110);
    EXPECT_FALSE(w.Resizeable());
    EXPECT_TRUE(w.HasCloseButton());
    EXPECT_FALSE(w.btnOther.Visible());
    EXPECT_EQ(w.btnOK.Caption(), QStringLiteral("OK"));
    EXPECT_TRUE(w.btnOK.Default());
    EXPECT_EQ(w.btnCancel.Caption(), QStringLiteral("Cancel"));
    EXPECT_TRUE(w.btnCancel.Cancel());
    EXPECT_EQ(w.btnOther.Caption(), QStringLiteral("Import"));
    EXPECT_EQ(w.txtName.TabIndex(), 0);

    w.txtName.setText(QStringLiteral("Birds"));
    // The chooser's rows are noted before Cancel and compared after it, so that a name added
    // without a file would be noticed too.
    const QStringList before = rows();
    w.btnCancel.Press();
    EXPECT_EQ(frmInput::existing(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Birds.db"))));
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(frmInput::get().txtName.Text().isEmpty()) << "a fresh window after a close";
}

TEST_F(WordInputTest, TheWidthFitsALongLabelOnceAndNeverNarrows)
{
    struct Case
    {
        double measured;
        std::int64_t width;
    };
    // The width is the field's 215 plus the measured label in whole units plus 80, and never under
    // the present 415. So 120.99 counts as 120 and gives 415, 121 gives 416 and 200 gives 495,
    // while 0 would give 295 and is held at 415.
    for (const Case c : { Case { 0, 415 }, Case { 120, 415 }, Case { 120.5, 415 },
             Case { 120.99, 415 }, Case { 121, 416 }, Case { 200, 495 } }) {
        SCOPED_TRACE(c.measured);
        EXPECT_EQ(frmInput::fittedWidth(c.measured, 215, 415), c.width);
    }

    // Through the window: the label keeps its margins, the field and the buttons on the right
    // move by the growth, Import keeps its place.
    frmInput &w = frmInput::get();
    const QString label = QStringLiteral("A label far too long for its place:");
    w.lblName.setText(label);
    // The fraction is cut off here just as fittedWidth() cuts it, otherwise the expected width
    // could be one too large.
    const auto measured = std::int64_t(GlobalMod::GetStringWidth(label));
    // The label's unfitted width is 140, of which 20 is margin. Only a text measuring more than
    // 120 makes the window grow, and without growth the position checks below would pass
    // trivially.
    ASSERT_GT(measured + 20, 140) << "the case needs a label that does not fit";
    // The fitting is due at 100, so the clock stops one short of it and then takes the last step,
    // which pins the delay from both sides.
    clock().advance(99);
    EXPECT_EQ(w.Width(), 415) << "not before the timer";
    clock().advance(1);
    EXPECT_EQ(w.Width(), 215 + measured + 80);
    const std::int64_t growth = w.Width() - 415;
    EXPECT_EQ(w.lblName.Width(), measured + 20);
    EXPECT_EQ(w.txtName.Left(), 180 + growth);
    EXPECT_EQ(w.txtName.Width(), 215);
    EXPECT_EQ(w.btnOK.Left(), 203 + growth);
    EXPECT_EQ(w.btnCancel.Left(), 305 + growth);
    EXPECT_EQ(w.btnOther.Left(), 20);

    // Once per window: a later opener's label does not fit it again.
    w.lblName.setText(QStringLiteral("N:"));
    // A shorter label and far more than another 100 on the clock must leave the width alone. This
    // shows both that the fitting does not repeat and that the window does not shrink.
    clock().advance(500);
    EXPECT_EQ(w.Width(), 415 + growth);
}

TEST_F(WordInputTest, OnlyTheNewDictionaryOpenerGetsImport)
{
    struct Case
    {
        void (*open)();
        InputTypes mode;
        QString title;
        QString label;
        bool import;
    };
    const Case cases[] = {
        { frmInput::OpenForNewPredictionDictionary, InputTypes::NewPredictionDictionary,
            QStringLiteral("New Dictionary"), QStringLiteral("Name:"), true },
        { frmInput::OpenForPredictionWord, InputTypes::PredictionWord, QStringLiteral("New Word"),
            QStringLiteral("New Word:"), false },
        { frmInput::OpenForUserWordListWord, InputTypes::UserWordListWord,
            QStringLiteral("New Word"), QStringLiteral("New Word:"), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The opener is called as a plain function and returns while the window is open, so the
        // case can go on to inspect it. A modal opening would not return until the window closed.
        c.open();
        frmInput *w = frmInput::existing();
        ASSERT_NE(w, nullptr) << "the opener returns with the window open";
        EXPECT_FALSE(w->isShownModal());
        EXPECT_EQ(w->inputType, c.mode);
        EXPECT_EQ(w->Title(), c.title);
        EXPECT_EQ(w->lblName.Text(), c.label);
        EXPECT_FALSE(w->btnOther.Visible()) << "not at once";
        // Import appears only when the timer has run. The same wait in the other two modes shows
        // that it stays hidden there for good and is not merely late.
        clock().advance(100);
        EXPECT_EQ(w->btnOther.Visible(), c.import);
        // The window has to be closed before the next opener runs, or that one would meet a window
        // in which the timer has already run and Import may be showing.
        w->btnCancel.Press();
    }
}

TEST_F(WordInputTest, TheNewDictionarySegmentOpensTheWindowAndReportsIt)
{
    QStringList events;
    GlobalMod::state().canUseGA = true;
    GoogleAnalyticsMod::setEventPoster([&](const GoogleAnalyticsMod::UsageEvent &e) {
        events << e.name + u'|' + e.category + u'|' + e.feature;
    });
    facets::predictControls(main()).segAddRemovePrediction.PressSegment(0);
    // The poster holds a reference to the local list of events, so it is removed as soon as the
    // press is over and cannot outlive that list.
    GoogleAnalyticsMod::setEventPoster(nullptr);
    EXPECT_EQ(
        events, QStringList { QStringLiteral("NewPredictionDictionarySelected|Settings|NA") });
    frmInput *w = frmInput::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->inputType, InputTypes::NewPredictionDictionary);
    EXPECT_EQ(w->Title(), QStringLiteral("New Dictionary"));
}

TEST_F(WordInputTest, TheLabelIsSpokenOnHoverOnlyWhereCaptionsAreSpoken)
{
    QStringList speech;
    recordSpeech(main(), speech);
    struct Case
    {
        bool hoverShown, hoverOn, safariOnly, speaks;
    };
    // The first case is the only one that speaks. Each of the other three changes a single flag of
    // it: the hover box not shown, the box off, or speech kept to Safari. A failure thus points to
    // the condition that was dropped.
    for (const Case c : { Case { true, true, false, true }, Case { false, true, false, false },
             Case { true, false, false, false }, Case { true, true, true, false } }) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(c.hoverShown)
                         .arg(c.hoverOn)
                         .arg(c.safariOnly)
                         .toStdString());
        facets::speechControls(main()).chkHover.setVisible(c.hoverShown);
        facets::speechControls(main()).chkHover.setValue(c.hoverOn);
        facets::speechControls(main()).chkHoverSafari.setValue(c.safariOnly);
        // The list is cleared after the check boxes are set and before the window opens, so that
        // only speech from the opening and the hover is compared.
        speech.clear();
        frmInput::OpenForPredictionWord();
        enter(frmInput::get().lblName);
        EXPECT_EQ(speech,
            c.speaks
                ? QStringList { QStringLiteral("New Word:|5|true|frmInput.lblName.MouseEnter") }
                : QStringList {});
        frmInput::get().btnCancel.Press();
    }
}

TEST_F(WordInputTest, ControlVPastesAndControlCCopiesOnceInEitherCase)
{
    // The key code is the same for both rounds and only the text of the event differs, as it does
    // with Caps Lock on. A handler comparing the letter must accept both.
    for (const QString &letter : { QStringLiteral("v"), QStringLiteral("V") }) {
        SCOPED_TRACE(letter.toStdString());
        fw::Clipboard().setText(QStringLiteral("robin"));
        frmInput &w = frmInput::get();
        w.txtName.setText(QStringLiteral("a "));
        // The caret is put at the end, after "a ", with nothing selected. One paste gives "a
        // robin"; if both the window's handler and the field's own shortcut acted, it would be "a
        // robinrobin".
        w.txtName.setSelectionStart(2);
        w.txtName.setSelectionLength(0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, letter);
        QApplication::sendEvent(w.txtName.widget(), &press);
        EXPECT_EQ(w.txtName.Text(), QStringLiteral("a robin"));
        w.btnCancel.Press();
    }
    for (const QString &letter : { QStringLiteral("c"), QStringLiteral("C") }) {
        SCOPED_TRACE(letter.toStdString());
        fw::Clipboard().setText(QStringLiteral("before"));
        frmInput &w = frmInput::get();
        w.txtName.setText(QStringLiteral("blue tit"));
        // In "blue tit" position 5 with length 3 selects "tit". The clipboard starts with another
        // text, so a key press that copied nothing is noticed.
        w.txtName.setSelectionStart(5);
        w.txtName.setSelectionLength(3);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, letter);
        QApplication::sendEvent(w.txtName.widget(), &press);
        EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("tit"));
        EXPECT_EQ(w.txtName.Text(), QStringLiteral("blue tit")) << "copying leaves the field";
        w.btnCancel.Press();
    }
}

TEST_F(WordInputTest, ANewDictionaryIsMadeListedAndChosen)
{
    // The spaces and the tab around the name are trimmed before it is used, so the file, the row
    // and the chosen entry all read "Birds".
    frmInput &w = confirm(InputTypes::NewPredictionDictionary, QStringLiteral("  Birds \t"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w.isClosed());
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("Birds.db"))));
    EXPECT_TRUE(rows().contains(QStringLiteral("Birds")));
    EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(),
        QStringLiteral("Birds"));
    // The new dictionary must also be opened as the current one, not only listed. The check stops
    // the case here if there is none, because the next line reads through the pointer.
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("Birds.db"));

    // A name whose file name is 255 bytes long is still made.
    const QString longest(252, u'y');
    EXPECT_TRUE(confirm(InputTypes::NewPredictionDictionary, longest).isClosed());
    EXPECT_TRUE(QFileInfo::exists(file(longest + QStringLiteral(".db"))));
}

TEST_F(WordInputTest, RefusedDictionaryNamesKeepTheWindowOpenAndMakeNothing)
{
    struct Case
    {
        QString entry;
        QString message;
    };
    const QString noName = QStringLiteral("Please enter a filename!");
    const QString exists = QStringLiteral("This file already exists!");
    const QString notPlain = QStringLiteral(
        "A dictionary name cannot contain / or \\ and cannot start with a full stop.");
    const QString tooLong = QStringLiteral("This name is too long. Please choose a shorter one.");
    // Names are compared without regard to case, so "BASE" is taken by base.db. Length is counted
    // in UTF-8 bytes and not in letters: 126 times "å" at 2 bytes, one "x" and ".db" make 252 + 1
    // + 3 = 256, though the name has only 127 letters.
    const Case cases[] = {
        { QStringLiteral("   "), noName },
        { QStringLiteral(""), noName },
        { QStringLiteral("base"), exists },
        { QStringLiteral("BASE"), exists },
        { QStringLiteral("Animals"), exists },
        { QStringLiteral("animals"), exists },
        // Names that would put the file elsewhere than the "Prediction" folder, or hide it:
        // the message says what the name may not hold.
        { QStringLiteral("../Escaped"), notPlain },
        { QStringLiteral("sub/Birds"), notPlain },
        { QStringLiteral("back\\slash"), notPlain },
        { QStringLiteral(".."), notPlain },
        { QStringLiteral(".hidden"), notPlain },
        { QStringLiteral("tab\tinside"), notPlain },
        { QString(300, u'x'), tooLong },
        // The file name's bytes count, ".db" included: 256 are one too many.
        { QString(253, u'x'), tooLong },
        { QString(126, u'å') + u'x', tooLong },
    };
    // Both the "Prediction" folder and the one above it are listed beforehand, since a name such
    // as "../Escaped" would put its file in the upper one.
    const QStringList before = QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files);
    const QStringList parentBefore = QDir(profile(QString())).entryList(QDir::AllEntries);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        messages.clear();
        // No entry closes the window, so all of them go through the same one, and a refusal must
        // leave it ready for another try.
        frmInput &w = confirm(InputTypes::NewPredictionDictionary, c.entry);
        EXPECT_EQ(messages, QStringList { c.message });
        EXPECT_FALSE(w.isClosed());
        EXPECT_EQ(w.txtName.Text(), c.entry) << "the field keeps what was typed";
    }
    EXPECT_EQ(QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files), before);
    EXPECT_EQ(QDir(profile(QString())).entryList(QDir::AllEntries), parentBefore);
    EXPECT_FALSE(QFileInfo::exists(profile(QStringLiteral("Escaped.db"))));
}

TEST_F(WordInputTest, ADictionaryThatCannotBeMadeIsToldAndTheWindowStays)
{
    // A file stands where the "Prediction" folder was: nothing can be made in it.
    const QString folder = profile(QStringLiteral("Prediction"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    // Opening for writing creates the empty file. With a file of that name in the way the folder
    // cannot be made again, so the failure does not depend on the access rights of the account
    // running the tests.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    frmInput &w = confirm(InputTypes::NewPredictionDictionary, QStringLiteral("Birds"));
    EXPECT_EQ(messages, QStringList { QStringLiteral("The dictionary could not be created.") });
    EXPECT_FALSE(w.isClosed());
    EXPECT_EQ(w.txtName.Text(), QStringLiteral("Birds"));
}

TEST_F(WordInputTest, EmptyEntriesDoNothingButInTheCloseOnlyMode)
{
    for (const InputTypes mode : { InputTypes::PredictionWord, InputTypes::SpellingSuggestion,
             InputTypes::UserWordListWord, InputTypes::NewUserWordList }) {
        SCOPED_TRACE(int(mode));
        // The entry holds only white space and counts as empty once trimmed. In these modes that
        // is passed over without a message, unlike a dictionary name, whose absence is told.
        frmInput &w = confirm(mode, QStringLiteral(" \t "));
        EXPECT_FALSE(w.isClosed());
        EXPECT_TRUE(messages.isEmpty());
    }
    // The value 6 is cast to a mode that does not exist, and OK must then leave the window open.
    // The last check needs that same window, which the close-only mode closes even with an empty
    // field.
    EXPECT_TRUE(confirm(InputTypes(6), QStringLiteral("x")).isOpen()) << "no such mode";
    EXPECT_TRUE(confirm(InputTypes::CloseOnly, QString()).isClosed());
}

TEST_F(WordInputTest, UserWordListEntriesAreAddedUnlessTheyAreThere)
{
    const QString list = facets::partnerSpeller(main()).AddUserWordList(QStringLiteral("Colours"));
    // OK in the word mode has no list of its own to name; the word goes to the list whose ID is
    // current here, so this must be set first.
    facets::partnerSpeller(main()).currentUserWordListID = list;
    EXPECT_TRUE(confirm(InputTypes::UserWordListWord, QStringLiteral(" red ")).isClosed());
    EXPECT_EQ(facets::partnerSpeller(main()).GetUserWordListWords(list), QStringList { "red" });

    // The word is stored trimmed as "red", and a second entry differing only in case is refused.
    // The stored spelling stays that of the first.
    frmInput &again = confirm(InputTypes::UserWordListWord, QStringLiteral("RED"));
    EXPECT_EQ(messages, QStringList { QStringLiteral("Error: word already exists") });
    EXPECT_FALSE(again.isClosed());
    EXPECT_EQ(facets::partnerSpeller(main()).GetUserWordListWords(list), QStringList { "red" });
    // The refused window is still open and is closed by hand, so that the next entry starts in a
    // new window instead of carrying on in this one.
    again.Close();

    messages.clear();
    frmInput &taken = confirm(InputTypes::NewUserWordList, QStringLiteral("colours"));
    EXPECT_EQ(messages, QStringList { QStringLiteral("Error: word list already exists") });
    EXPECT_FALSE(taken.isClosed());
    taken.Close();
    EXPECT_TRUE(confirm(InputTypes::NewUserWordList, QStringLiteral("Shapes")).isClosed());
    EXPECT_TRUE(facets::partnerSpeller(main()).DoesUserWordListExist(QStringLiteral("shapes")));
}

TEST_F(WordInputTest, PictureOfTheWindow)
{
    frmInput::OpenForNewPredictionDictionary();
    frmInput &w = frmInput::get();
    w.txtName.setText(QStringLiteral("Birds"));
    // The picture is taken after the timer has run, because until then Import is hidden and would
    // be reported as missing from it.
    clock().advance(100);
    EXPECT_TRUE(w.btnOther.Visible());
    const QImage picture
        = testsupport::writeScreenshot(w.widget(), QStringLiteral("word-input-new-dictionary.png"));
    // Every control of the window stands inside it, drawn.
    EXPECT_EQ(testsupport::notShownInPicture(w.widget(),
                  { w.lblName.widget(), w.txtName.widget(), w.btnOK.widget(), w.btnCancel.widget(),
                      w.btnOther.widget() },
                  picture),
        std::vector<std::string>());
}

}  // namespace
