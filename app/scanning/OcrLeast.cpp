// The least of the OCR bridge that the settings loading needs: choosing the
// profile's scan language among the rows of the scan-language pop-up.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "scanning/OcrFacet.h"
#include "scanning/OcravoMod.h"

void OcrFacet::AddScanLanguages()
{
    fw::guard("frmMain.AddScanLanguages", [&] {
        frmMain &m = self();
        // The OCR application's language names are not shipped yet: the rows stay
        // as they are.
        std::int64_t index = -1;
        if (m.userPrefs) {
            const QVariantMap profile
                = m.userPrefs->dictionaryForKey(GlobalMod::state().appLanguage)
                      .value_or(QVariantMap());
            bool ok = false;
            const std::int64_t stored
                = profile.value(QStringLiteral("scanlanguage"), -1).toLongLong(&ok);
            if (ok)
                index = stored;
        }
        if (index == -1)
            index = 0;
        if (index >= 0 && index < m.cboOmnipageLanguage.RowCount()) {
            m.cboOmnipageLanguage.setSelectedRowIndex(static_cast<int>(index));
            OcravoMod::state().selectedLanguageIndex = index;
        }
    });
}
