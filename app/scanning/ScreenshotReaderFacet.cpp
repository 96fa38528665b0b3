#include "scanning/ScreenshotReaderFacet.h"

#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenCapture.h"
#include "scanning/frmScreenshotReader.h"

frmMain &ScreenshotReaderFacet::self()
{
    return static_cast<frmMain &>(*this);
}

void ScreenshotReaderFacet::connectScreenCapture()
{
    OcravoMod::showScreenCapture() = [] {
        // Showing is all: the window's release starts the scan, and its completion comes back
        // to the reader.
        frmScreenCapture::shared();
    };
}

void ScreenshotReaderFacet::ShowScreenshotReader()
{
    fw::guard("frmScreenshotReader.Show", [&] {
        // The word splitting takes the item being read from the reader's lists.
        self().screenshotReaderFeed = [] {
            const frmScreenshotReader *reader = frmScreenshotReader::existing();
            if (!reader)
                throw fw::NilObjectError(QStringLiteral("There is no screenshot reader"));
            ScreenshotReaderText text;
            text.sentenceItemArray = reader->sentenceItemArray;
            text.paragraphItemArray = reader->paragraphItemArray;
            text.currentTextItemIndex = reader->currentTextItemIndex;
            text.wordItemArray = reader->wordItemArray;
            return text;
        };
        frmScreenshotReader::shared();
    });
}

void ScreenshotReaderFacet::CloseScreenshotReader()
{
    fw::guard("frmScreenshotReader.Close", [&] {
        if (!OcravoMod::state().screenshotReaderWindowShowing)
            return;
        if (frmScreenshotReader *reader = frmScreenshotReader::existing())
            reader->Close();
        OcravoMod::state().screenshotReaderWindowShowing = false;
    });
}
