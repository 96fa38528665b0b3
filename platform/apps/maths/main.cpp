// The maths speech engine: reads its formulas, Base64 MathML or LaTeX on the command line or
// records on standard input (--input=records), in the language of --locale, and prints one
// JSON object a formula, {"speech": …} or {"error": …}.
#include "EngineAnswer.h"

#include <cstdio>
#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    if (maths::readsRecords(arguments)) {
        std::ios::sync_with_stdio(false);
        try {
            return maths::answerRecords(arguments, std::cin, std::cout);
        } catch (const std::exception &) {
            // Only exhausted memory gets here; the answer must still be JSON.
            std::cout << R"({"error":"The engine failed"})" << std::endl;
            return 1;
        }
    }
    std::string out;
    try {
        out = maths::answer(arguments);
    } catch (const std::exception &) {
        out = R"({"error":"The engine failed"})";
    }
    std::fputs(out.c_str(), stdout);
    std::fputc('\n', stdout);
    return out.rfind(R"({"speech")", 0) == 0 ? 0 : 1;
}
