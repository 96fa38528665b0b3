#include "EngineAnswer.h"

#include "FormulaReaders.h"
#include "MathsSpeech.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace maths {

namespace {

std::string json(const char *member, const QString &text)
{
    nlohmann::json object;
    object[member] = text.toStdString();
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The formula's Base64 may be broken into lines; anything else outside the alphabet is damage.
QString decoded(const QString &base64)
{
    QByteArray bytes = base64.toLatin1();
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray()).replace(' ', QByteArray());
    if (bytes.size() > kMaxFormulaBytes * 4 / 3 + 4)
        throw FormulaError("The formula is longer than the engine reads");
    const auto result
        = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw FormulaError("The formula is not valid Base64");
    const QString text = QString::fromUtf8(*result);
    if (text.toUtf8() != *result)
        throw FormulaError("The formula is not valid UTF-8");
    return text;
}

}  // namespace

std::string answer(const QStringList &arguments)
{
    QString domain = QStringLiteral("mathspeak");
    QString locale = QStringLiteral("en");
    QString formula;
    bool isLatex = false;
    bool haveFormula = false;
    for (const QString &argument : arguments) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const QString value = equals < 0 ? QString() : argument.mid(equals + 1);
        if (name == QLatin1String("--domain")) {
            domain = value;
        } else if (name == QLatin1String("--locale")) {
            locale = value;
        } else if (name == QLatin1String("--mathML") || name == QLatin1String("--latex")) {
            formula = value;
            isLatex = name == QLatin1String("--latex");
            haveFormula = true;
        } else {
            return json("error", QStringLiteral("Unknown option: ") + name);
        }
    }
    if (domain != QLatin1String("mathspeak"))
        return json("error", QStringLiteral("Unknown domain: ") + domain);
    if (!haveFormula)
        return json("error", QStringLiteral("No formula: give --mathML= or --latex="));
    try {
        const QString text = decoded(formula);
        const Node tree = isLatex ? readLatex(text) : readMathML(text);
        return json("speech", speak(tree, languageOfLocale(locale)));
    } catch (const FormulaError &e) {
        return json("error", QString::fromStdString(e.what()));
    }
}

}  // namespace maths
