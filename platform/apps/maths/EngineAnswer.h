// The engine's whole work for one command line: the arguments in, the one JSON object it
// prints out ({"speech": …} or {"error": …}). Apart from main so that tests run it in-process.
#pragma once

#include <QStringList>

#include <string>

namespace maths {

// arguments: the command line without the program's name.
std::string answer(const QStringList &arguments);

}  // namespace maths
