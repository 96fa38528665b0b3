// The formatting and colour commands, until the document formatting is built: each logs its
// call and changes nothing.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"

// The font name goes into the log line as it was given; an empty one leaves two spaces in a row
// before "(no formatting)". The lines here begin with "frmMain.", not with this class's name, so
// search the log for that.
void FormattingFacet::SetFont(const QString &fontName)
{
    GlobalMod::DebugPrint(
        QStringLiteral("frmMain.SetFont ") + fontName + QStringLiteral(" (no formatting)"));
}

void FormattingFacet::IncreaseFont()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.IncreaseFont (no formatting)"));
}

void FormattingFacet::DecreaseFont()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.DecreaseFont (no formatting)"));
}

void FormattingFacet::IncreaseCharacterSpacing()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.IncreaseCharacterSpacing (no formatting)"));
}

void FormattingFacet::IncreaseLineSpacing()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.IncreaseLineSpacing (no formatting)"));
}

void FormattingFacet::IncreaseParagraphSpacing()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.IncreaseParagraphSpacing (no formatting)"));
}

// The colour is logged in its text form, put in place of %1, so the log shows which colour was
// asked for although no document receives it.
void FormattingFacet::FontColour(fw::Color colour)
{
    GlobalMod::DebugPrint(
        QStringLiteral("frmMain.FontColour %1 (no formatting)").arg(colour.toText()));
}

// Neither cPanel nor textColourType is touched, so a caller must not expect an open panel or a new
// target afterwards.
void FormattingFacet::ShowFontColour()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ShowFontColour (no formatting)"));
}

// Leaves highlightLocation as it was; whoever reads it next sees the value set before this call.
void FormattingFacet::ShowHighlightColour()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ShowHighlightColour (no formatting)"));
}

void FormattingFacet::ChangeHighlightBackColour()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ChangeHighlightBackColour (no formatting)"));
}

void FormattingFacet::ChangeHighlightTextColour()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ChangeHighlightTextColour (no formatting)"));
}

void FormattingFacet::ChangePredictBackColour()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ChangePredictBackColour (no formatting)"));
}

void FormattingFacet::ChangePredictTextColour()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ChangePredictTextColour (no formatting)"));
}
