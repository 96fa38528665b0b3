/*
 * Keeps the partner module's single state object and looks up three interface texts by key, each
 * with its English default.
 */
#include "partner/NeridaMod.h"

#include "core/AppTexts.h"

namespace NeridaMod {

State &state()
{
    // Made at the first call; later calls return the same object.
    static State current;
    return current;
}

void resetState()
{
    // Assigns over the object, so references from state() stay valid; the grammar results become
    // an empty list, not nullopt.
    state() = State {};
}

QString strNRDictionary(const QString &language)
{
    return texts::lookup("NeridaMod.strNRDictionary", "Dictionary", language);
}

QString strNRStartupWizard(const QString &language)
{
    return texts::lookup("NeridaMod.strNRStartupWizard", "Startup Wizard", language);
}

QString strNRWritingTemplates(const QString &language)
{
    return texts::lookup("NeridaMod.strNRWritingTemplates", "Writing templates", language);
}

}  // namespace NeridaMod
