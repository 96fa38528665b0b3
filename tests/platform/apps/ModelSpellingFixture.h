// The fixture of the document models' spelling tests: the program's script host, and one
// model of App registered with it, checking with the installed Hunspell dictionaries and a
// personal word folder of the case's own.
#pragma once

#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/ScriptHost.h"
#include "support/Fixture.h"

#include <memory>

namespace testapps {

template <typename App> class ModelSpellingTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        model = std::make_shared<App>();
        model->spelling.setChecker(std::make_shared<macos::NSSpellCheckerMBS>(
            macos::NSSpellCheckerMBS::Folders { { QStringLiteral("/usr/share/hunspell") },
                QString(), path(QStringLiteral("Spelling")) }));
        macos::registerScriptableApplication(model);
    }
    void TearDown() override
    {
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
        LectavoTest::TearDown();
    }
    std::shared_ptr<App> model;
};

}  // namespace testapps
