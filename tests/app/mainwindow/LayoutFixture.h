// The fixture of the main window's layout tests: a fresh App of a chosen edition, started, so
// that its main window exists with every control and nothing loaded yet; English (UK) texts
// unless a test asks for another interface language before it starts the App.
#pragma once

#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Localization.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace layouttest {

// Failure messages show texts as texts.
inline std::string text(const QString &s)
{
    return s.toStdString();
}

class LayoutTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Texts measure the same on every machine unless a test asks for the real fonts.
        fw::TextMetrics::setFixed(true);
    }

    // Starts the program's App as edition, its texts in language.
    void start(LectavoType edition = static_cast<LectavoType>(LECTAVO_EDITION),
        const QString &language = QStringLiteral("en-GB"))
    {
        fw::setInterfaceLanguage(language);
        App::Options options;
        options.edition = edition;
        startApp(options);
    }
};

}  // namespace layouttest
