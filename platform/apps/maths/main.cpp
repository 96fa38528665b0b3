// The maths speech engine: reads the formula of its command line (Base64 MathML or LaTeX) in the
// language of --locale and prints one JSON object, {"speech": …} or {"error": …}.
#include "EngineAnswer.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    std::string out;
    try {
        out = maths::answer(arguments);
    } catch (const std::exception &) {
        // Only exhausted memory gets here; the answer must still be JSON.
        out = R"({"error":"The engine failed"})";
    }
    std::fputs(out.c_str(), stdout);
    std::fputc('\n', stdout);
    return out.rfind(R"({"speech")", 0) == 0 ? 0 : 1;
}
