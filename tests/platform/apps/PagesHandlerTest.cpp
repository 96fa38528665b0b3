// The Pages model's answers to handlers of the shape the program's Pages library has (each body
// in a try block, inside Pages' front document), called through the program's script host: a
// failure leaves the properties as the last handler that answered left them.
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/macos/ScriptHost.h"
#include "support/Fixture.h"

namespace {

using docapps::PagesApplication;

QString handler(const QString &signature, const QStringList &body)
{
    const QString name = signature.left(signature.indexOf(QLatin1Char('(')));
    return (
        QStringList { QStringLiteral("on ") + signature, QStringLiteral("try"),
            QStringLiteral("tell application \"Pages\""), QStringLiteral("tell front document") }
        + body
        + QStringList { QStringLiteral("end tell"), QStringLiteral("end tell"),
            QStringLiteral("end try"), QStringLiteral("end ") + name })
        .join(QLatin1Char('\n'));
}

class PagesHandlerTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        pages = std::make_shared<PagesApplication>();
        macos::registerScriptableApplication(pages);
        const QStringList source {
            QStringLiteral("property strtext : \"\""),
            QStringLiteral("property wordtext : \"\""),
            QStringLiteral("property textisselected : false"),
            QStringLiteral("property selectionstartindex : 0"),
            QStringLiteral("property selectionendindex : 0"),
            handler(QStringLiteral("getwordfromindex(inputindex)"),
                { QStringLiteral("set wordtext to word inputindex of body text"),
                    QStringLiteral("return wordtext") }),
            handler(QStringLiteral("getalltextasis()"),
                { QStringLiteral("set strtext to body text as string"),
                    QStringLiteral("return strtext") }),
            handler(QStringLiteral("getselectedtextindices()"),
                { QStringLiteral("if textisselected then"),
                    QStringLiteral("  set strtext to my getselectedtext()"),
                    QStringLiteral("end if") }),
        };
        library = std::make_unique<macos::CompiledScriptSource>(source.join(QLatin1Char('\n')));
        for (const auto &p : library->properties())
            properties.insert(p.name.toLower(), p.initialValue);
    }
    void TearDown() override
    {
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
        LectavoTest::TearDown();
    }
    void call(const QString &name, const QVariantList &arguments = {})
    {
        library->call(name, arguments, properties);
    }
    QString prop(const char *name) const
    {
        return properties.value(QLatin1String(name)).toString();
    }

    std::shared_ptr<PagesApplication> pages;
    std::unique_ptr<macos::CompiledScriptSource> library;
    QHash<QString, QVariant> properties;
};

TEST_F(PagesHandlerTest, AWordNumberTheDocumentLacksLeavesTheLastWordRead)
{
    pages->open(QStringLiteral("Teh cat sat, on it."));
    struct Case
    {
        qlonglong n;
        const char *expected;
    };
    // Word numbers count from 1; 0 and numbers past the last word leave the word before.
    const Case cases[] = { { 1, "Teh" }, { 3, "sat," }, { 0, "sat," }, { 5, "it" }, { 6, "it" },
        { -1, "it" }, { 2, "cat" } };
    for (const Case &c : cases) {
        call(QStringLiteral("getwordfromindex"), { c.n });
        EXPECT_EQ(prop("wordtext"), QString::fromUtf8(c.expected)) << c.n;
    }
}

TEST_F(PagesHandlerTest, WithoutAFrontDocumentTheTextOfAnEarlierCallStays)
{
    pages->open(QStringLiteral("First document."));
    call(QStringLiteral("getalltextasis"));
    EXPECT_EQ(prop("strtext"), QStringLiteral("First document."));
    pages->hasDocument = false;
    call(QStringLiteral("getalltextasis"));
    EXPECT_EQ(prop("strtext"), QStringLiteral("First document."));
}

TEST_F(PagesHandlerTest, FindingTheSelectionsWordsLeavesTheDocumentAsItIs)
{
    pages->open(QStringLiteral("one two, three four five"));
    pages->body.format(4).colour = { 1, 2, 3 };
    const auto formats = pages->body.formats();
    pages->select(15, 24);
    call(QStringLiteral("getselectedtextindices"));
    EXPECT_EQ(prop("selectionstartindex"), QStringLiteral("4"));
    EXPECT_EQ(prop("selectionendindex"), QStringLiteral("5"));
    EXPECT_EQ(prop("strtext"), QStringLiteral("four five"));
    // No marker goes into the text to find the caret, so none can be left behind.
    EXPECT_EQ(pages->body.text(), QStringLiteral("one two, three four five"));
    EXPECT_TRUE(pages->body.formats() == formats);
    EXPECT_EQ(pages->clipboard, QStringLiteral("the user's clipboard"));
    EXPECT_EQ(pages->selectionStart, 15);
    EXPECT_EQ(pages->selectionEnd, 24);
}

}  // namespace
