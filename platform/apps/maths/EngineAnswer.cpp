/*
 * Turns a MathML or LaTeX formula into one line of JSON holding either its speech or an error. A
 * formula arrives in one of two ways: as Base64 on the command line, or as a stream of records,
 * each a header line followed by that many raw bytes. Both ways parse the same options and end in
 * answerFormula, which reads the formula into a tree and speaks it. Damaged formulas travel as
 * FormulaError and are turned into error answers here, so the caller gets JSON for them too.
 */
#include "EngineAnswer.h"

#include "FormulaReaders.h"
#include "MathsSpeech.h"

#include <QByteArray>

#include <algorithm>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

namespace maths {

namespace {

const char *const kTooLong = "The formula is longer than the engine reads";

std::string json(const char *member, const QString &text)
{
    // The dump is compact and escapes line breaks, so an answer stays on one line. Invalid UTF-8
    // is replaced, where the default handler would throw.
    nlohmann::json object;
    object[member] = text.toStdString();
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The formula's text from its UTF-8 bytes; anything that is not UTF-8 is damage.
QString fromUtf8(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // QString::fromUtf8 does not fail on bad bytes but substitutes replacement characters, so
    // damage shows only when the text is encoded back and compared.
    if (text.toUtf8() != bytes)
        throw FormulaError("The formula is not valid UTF-8");
    return text;
}

// The formula's Base64 may be broken into lines; anything else outside the alphabet is damage.
QString decoded(const QString &base64)
{
    QByteArray bytes = base64.toLatin1();
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray()).replace(' ', QByteArray());
    // Checked before decoding, with room for padding: a limit of 1000 bytes would allow 1337
    // characters, and 1000 bytes encode to 1336.
    if (bytes.size() > kMaxFormulaBytes * 4 / 3 + 4)
        throw FormulaError(kTooLong);
    const auto result
        = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw FormulaError("The formula is not valid Base64");
    return fromUtf8(*result);
}

struct Options
{
    QString domain = QStringLiteral("mathspeak");
    QString locale = QStringLiteral("en");
    QString formula;  // Base64
    bool isLatex = false;
    bool haveFormula = false;
    bool records = false;
    QString error;  // the answer to a command line that cannot be run
};

// Stops at the first unknown option; the checks across options run only once all have been read. A
// repeated option overrides the earlier one, and --mathML and --latex share one slot, so the last
// of them wins.
Options options(const QStringList &arguments)
{
    Options o;
    for (const QString &argument : arguments) {
        // Splits at the first equals sign only, since Base64 padding uses the same character:
        // --latex=YQ== gives the value YQ==.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const QString value = equals < 0 ? QString() : argument.mid(equals + 1);
        if (name == QLatin1String("--domain")) {
            o.domain = value;
        } else if (name == QLatin1String("--locale")) {
            o.locale = value;
        } else if (name == QLatin1String("--mathML") || name == QLatin1String("--latex")) {
            o.formula = value;
            o.isLatex = name == QLatin1String("--latex");
            o.haveFormula = true;
        } else if (name == QLatin1String("--input") && value == QLatin1String("records")) {
            o.records = true;
        } else {
            o.error = QStringLiteral("Unknown option: ") + name;
            return o;
        }
    }
    if (o.domain != QLatin1String("mathspeak"))
        o.error = QStringLiteral("Unknown domain: ") + o.domain;
    else if (o.records && o.haveFormula)
        o.error = QStringLiteral("Give the formula on the command line or as records, not both");
    else if (!o.records && !o.haveFormula)
        o.error = QStringLiteral("No formula: give --mathML= or --latex=");
    return o;
}

// A record's header line: the kind and the length. Longer than any header may be, it is
// damage, not a line still to come.
struct Header
{
    bool isLatex = false;
    std::uint64_t length = 0;
};

std::optional<Header> header(const std::string &line)
{
    const std::size_t space = line.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    const std::string kind = line.substr(0, space);
    const std::string digits = line.substr(space + 1);
    // Fifteen digits at most keep std::stoull from overflowing and let the length fit a signed
    // stream size. A sign or a second space fails the digit test.
    if ((kind != "mathml" && kind != "latex") || digits.empty() || digits.size() > 15
        || !std::all_of(digits.begin(), digits.end(), [](char c) {
               return c >= '0' && c <= '9';
           }))
        return std::nullopt;
    return Header { kind == "latex", std::stoull(digits) };
}

// Reads a line of at most limit bytes; nullopt at the end of the input or when it is longer.
std::optional<std::string> readLine(std::istream &in, std::size_t limit, bool &atEnd)
{
    std::string line;
    atEnd = false;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            atEnd = line.empty();
            return std::nullopt;
        }
        if (c == '\n')
            return line;
        if (line.size() == limit)
            return std::nullopt;
        line.push_back(char(c));
    }
}

}  // namespace

// Catches what the readers and the speaker throw as FormulaError. Errors in decoding the bytes
// arise before this call, so callers catch those themselves.
std::string answerFormula(const QString &text, bool isLatex, Language language)
{
    try {
        const Node tree = isLatex ? readLatex(text) : readMathML(text);
        return json("speech", speak(tree, language));
    } catch (const FormulaError &e) {
        return json("error", QString::fromStdString(e.what()));
    }
}

std::string answer(const QStringList &arguments)
{
    const Options o = options(arguments);
    if (!o.error.isEmpty())
        return json("error", o.error);
    if (o.records)
        return json("error", QStringLiteral("The formulas of records come on standard input"));
    QString text;
    try {
        text = decoded(o.formula);
    } catch (const FormulaError &e) {
        return json("error", QString::fromStdString(e.what()));
    }
    return answerFormula(text, o.isLatex, languageOfLocale(o.locale));
}

// Matches the one spelling that options() accepts for records. Other mistakes on the command line
// are left for answerRecords to report.
bool readsRecords(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--input=records"));
}

// Returns 0 only if every record was spoken. A bad formula whose bytes were all consumed sets the
// status to 1 and reading goes on at the next header; a bad header or a short body ends the run,
// because the start of the next record is no longer known.
int answerRecords(const QStringList &arguments, std::istream &in, std::ostream &out)
{
    const auto say = [&out](const std::string &line) {
        out << line << '\n';
        // Flushed after each answer, so that a program waiting for it before sending the next
        // record is not left hanging.
        out.flush();
    };
    const Options o = options(arguments);
    if (!o.error.isEmpty()) {
        say(json("error", o.error));
        return 1;
    }
    const Language language = languageOfLocale(o.locale);
    int status = 0;
    for (;;) {
        bool atEnd = false;
        // The longest valid header has 22 bytes, "mathml", a space and 15 digits, so 32 is enough.
        const std::optional<std::string> line = readLine(in, 32, atEnd);
        if (atEnd)
            return status;
        const std::optional<Header> h = line ? header(*line) : std::nullopt;
        if (!h) {
            say(json("error", QStringLiteral("The input is not a formula record")));
            return 1;
        }
        if (h->length > std::uint64_t(kMaxFormulaBytes)) {
            // Skipped unread, so that a huge formula costs no memory.
            in.ignore(std::streamsize(h->length));
            if (std::uint64_t(in.gcount()) != h->length) {
                say(json("error", QStringLiteral("The input ends inside a formula")));
                return 1;
            }
            say(json("error", QString::fromLatin1(kTooLong)));
            status = 1;
            continue;
        }
        QByteArray bytes(qsizetype(h->length), Qt::Uninitialized);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        // The buffer starts uninitialised, so a short read must not go further. A length of 0
        // passes and hands on an empty formula.
        if (in.gcount() != std::streamsize(bytes.size())) {
            say(json("error", QStringLiteral("The input ends inside a formula")));
            return 1;
        }
        std::string answered;
        try {
            // fromUtf8 runs before answerFormula is entered, so its error needs the catch here.
            answered = answerFormula(fromUtf8(bytes), h->isLatex, language);
        } catch (const FormulaError &e) {
            answered = json("error", QString::fromStdString(e.what()));
        }
        // Success is read off the answer's start, which relies on json() writing a single member
        // without spaces.
        if (answered.rfind(R"({"speech")", 0) != 0)
            status = 1;
        say(answered);
    }
}

}  // namespace maths
